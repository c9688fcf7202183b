/*
 * Checks a colour code in which each grid cell has its own colour, so that a sampled pixel tells
 * which cell it came from. Cells are encoded, disturbed by small shifts, whole-level shifts or
 * mixing with a neighbour, and decoded again; the result must be the right cell or nothing. The
 * last two tests cover the full picture built on that code: where cells, detail block, strip and
 * moving square lie, and how the square's position follows from the time.
 */
#include "demo-game/DemoPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Clamping comes before the narrowing cast, so 250 + 10 gives 255 instead of wrapping round to 4.
DemoRgb shifted(DemoRgb c, int dr, int dg, int db) {
    auto clamp = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    return {clamp(c.r + dr), clamp(c.g + dg), clamp(c.b + db)};
}

// Mixes two colours with rounding to the nearest value; adding total / 2 does the rounding. For 10
// and 20 at weight 6 of 16: (10 * 10 + 20 * 6 + 8) / 16 = 14, where the exact mix is 13.75. Weight
// 0 gives a, weight total gives b.
DemoRgb blend(DemoRgb a, DemoRgb b, int weightOfB, int total) {
    auto mix = [&](int x, int y) {
        return static_cast<uint8_t>((x * (total - weightOfB) + y * weightOfB + total / 2) / total);
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

TEST(DemoPattern, EveryCellDecodesToItselfAndWraps) {
    for (int row = 0; row < kDemoCodedCells; ++row) {
        for (int col = 0; col < kDemoCodedCells; ++col) {
            const auto cell = decodeColor(encodeCell(col, row));
            ASSERT_TRUE(cell.has_value()) << col << "," << row;
            ASSERT_EQ(*cell, (DemoCell{col, row}));
        }
    }
    // Indices repeat with period kDemoCodedCells in both directions. Row -1 must land on the last
    // row, which a plain C++ % would not do, as it leaves -1 negative.
    EXPECT_EQ(encodeCell(kDemoCodedCells + 5, 3), encodeCell(5, 3));
    EXPECT_EQ(encodeCell(2, -1), encodeCell(2, kDemoCodedCells - 1));
}

TEST(DemoPattern, SmallColourErrorsStillDecodeToTheCell) {
    for (int row = 0; row < kDemoCodedCells; ++row) {
        for (int col = 0; col < kDemoCodedCells; ++col) {
            const DemoRgb exact = encodeCell(col, row);
            // Tries every combination of errors up to the tolerance, (2 * tolerance + 1) cubed per
            // cell. Near 0 and 255 shifted() clamps, so some combinations repeat there. An empty
            // result compares unequal to a cell, so a failed decode fails the test too.
            for (int dr = -kDemoColourTolerance; dr <= kDemoColourTolerance; ++dr)
                for (int dg = -kDemoColourTolerance; dg <= kDemoColourTolerance; ++dg)
                    for (int db = -kDemoColourTolerance; db <= kDemoColourTolerance; ++db)
                        ASSERT_EQ(decodeColor(shifted(exact, dr, dg, db)), (DemoCell{col, row}))
                            << col << "," << row << " off by " << dr << "," << dg << "," << db;
        }
    }
}

// A channel one whole level off is what a neighbour's colour looks like; it must not pass as
// some other cell.
TEST(DemoPattern, OneLevelOffInAnyChannelIsRejected) {
    for (int row = 0; row < kDemoCodedCells; ++row) {
        for (int col = 0; col < kDemoCodedCells; ++col) {
            const DemoRgb exact = encodeCell(col, row);
            for (int channel = 0; channel < 3; ++channel) {
                for (int step : {-kDemoLevelStep, kDemoLevelStep}) {
                    const int d[3] = {channel == 0 ? step : 0, channel == 1 ? step : 0, channel == 2 ? step : 0};
                    const int moved[3] = {exact.r + d[0], exact.g + d[1], exact.b + d[2]};
                    // A move past 0 or 255 would be clamped to less than a whole level and could
                    // rightly decode as the original cell, so it is left out.
                    if (moved[channel] < 0 || moved[channel] > 255) continue;
                    ASSERT_FALSE(decodeColor(shifted(exact, d[0], d[1], d[2])).has_value())
                        << col << "," << row << " channel " << channel << " " << step;
                }
            }
        }
    }
}

// Samples at a boundary mix two cells; they must read as one of them or as nothing, never as a
// third cell far away (the 32-cell turns are where a plain ramp would wrap).
TEST(DemoPattern, BlendsOfNeighboursNeverDecodeAsAThirdCell) {
    constexpr int kTotal = 16;
    for (int row = 0; row < kDemoCodedCells; ++row) {
        for (int col = 0; col < kDemoCodedCells; ++col) {
            const DemoCell here{col, row};
            struct Neighbour {
                DemoCell cell;
                bool applies;
            };
            // The right and lower neighbours are enough: the weights run from one cell to the
            // other, so the left and upper pairs are met from the other side. At the last column
            // or row the next cell would wrap to index 0 and not equal col + 1 or row + 1, hence
            // the applies flags. Row 31 with 32 is one of the skipped pairs.
            const Neighbour neighbours[] = {
                {{col + 1, row}, col + 1 < kDemoCodedCells},
                // Blue moves eight levels between bands of 32 rows; only centres are safe there.
                {{col, row + 1}, row + 1 < kDemoCodedCells && (row + 1) % 32 != 0},
            };
            for (const Neighbour& n : neighbours) {
                if (!n.applies) continue;
                for (int w = 0; w <= kTotal; ++w) {
                    const auto got =
                        decodeColor(blend(encodeCell(col, row), encodeCell(n.cell.col, n.cell.row), w, kTotal));
                    // Decoding to nothing is a valid answer for a mixed colour, so just a
                    // successful decode is checked.
                    if (got) {
                        ASSERT_TRUE(*got == here || *got == n.cell)
                            << col << "," << row << " with " << n.cell.col << "," << n.cell.row << " at " << w
                            << "/16 read as " << got->col << "," << got->row;
                    }
                }
            }
        }
    }
}

TEST(DemoPattern, ColoursOutsideTheCodeDecodeAsNothing) {
    // Includes black and white, so blank areas of a picture cannot be taken for cells.
    for (int v = 0; v < 256; ++v) {
        const auto g = static_cast<uint8_t>(v);
        EXPECT_FALSE(decodeColor({g, g, g}).has_value()) << "grey " << v;
    }
    const DemoRgb others[] = {kDemoStripColour, kDemoSquareColour, {255, 0, 0},   {0, 255, 0},
                              {0, 0, 255},      {255, 255, 0},     {0, 255, 255}, {255, 128, 0}};
    for (const DemoRgb& c : others) {
        EXPECT_FALSE(decodeColor(c).has_value()) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(DemoPattern, PixelLayout) {
    constexpr int W = 1280, H = 720, square = 100;
    const uint8_t dark = kDemoDetailDark, light = kDemoDetailLight;
    struct Case {
        int x, y;
        std::optional<DemoCell> cell;  // set: a coded cell; otherwise the colour below
        DemoRgb colour;
    };
    // The points sit in pairs on either side of each border. A cell is 16 pixels wide and high, so
    // x = 15 is column 0, x = 16 is column 1, and (600, 703 or less) has column 600 / 16 = 37. The
    // detail block fills the top right corner, with stripes above row 64 and a checkerboard from
    // there on; below it the cells resume. The strip covers the bottom rows and the square is
    // drawn over it.
    const Case cases[] = {
        {0, 0, DemoCell{0, 0}, {}},
        {15, 15, DemoCell{0, 0}, {}},
        {16, 0, DemoCell{1, 0}, {}},
        {W - kDemoDetailSize - 1, 0, DemoCell{71, 0}, {}},
        {W - kDemoDetailSize, 0, std::nullopt, {dark, dark, dark}},       // stripes start dark
        {W - kDemoDetailSize + 1, 5, std::nullopt, {light, light, light}},
        {W - kDemoDetailSize, 64, std::nullopt, {dark, dark, dark}},      // checkerboard
        {W - kDemoDetailSize + 1, 64, std::nullopt, {light, light, light}},
        {W - kDemoDetailSize, 65, std::nullopt, {light, light, light}},
        {W - 1, kDemoDetailSize, DemoCell{79, 8}, {}},
        {600, H - kDemoStripHeight - 1, DemoCell{37, 43}, {}},
        {600, H - kDemoStripHeight, std::nullopt, kDemoStripColour},
        {square - 1, H - 1, std::nullopt, kDemoStripColour},
        {square, H - 1, std::nullopt, kDemoSquareColour},
        {square + kDemoSquareSize - 1, H - kDemoStripHeight, std::nullopt, kDemoSquareColour},
        {square + kDemoSquareSize, H - 1, std::nullopt, kDemoStripColour},
    };
    for (const Case& c : cases) {
        const DemoRgb got = demoPixel(c.x, c.y, W, H, square);
        if (c.cell) {
            // Both sides are optionals, so a pixel that decodes to nothing fails here.
            EXPECT_EQ(decodeColor(got), c.cell) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(got, c.colour) << c.x << "," << c.y;
        }
    }
}

TEST(DemoPattern, SquareSweepsTheStripAndStartsOver) {
    struct Case {
        uint64_t ms;
        int width, left;
    };
    // The rows fit 240 pixels a second with fractions cut off: 5270 ms gives 1264.8, so 1264, and
    // 5271 ms gives 1265.04, so 1265. Lefts 0..1264 are 1265 positions, which makes 1265 start
    // over at 0. A client no wider than the square has a single position, 0.
    const Case cases[] = {
        {0, 1280, 0},
        {1000, 1280, kDemoSquareSpeed},
        {5270, 1280, 1264},  // 1264 px: the square's right edge at the client's right edge
        {5271, 1280, 0},
        {1000, kDemoSquareSize, 0},  // no room to move
        {1000, 8, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(animationSquareLeft(c.ms, c.width), c.left) << c.ms << " ms at width " << c.width;
    }
}

}  // namespace

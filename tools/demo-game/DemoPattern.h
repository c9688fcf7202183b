#pragma once

// The picture the demo game draws, chosen so that a screenshot tells which client pixel
// landed where, even after magnification or a slight blur.
//
// Coded cells. The client area is tiled with 16 x 16 cells; the cell at client pixel (x, y)
// is (col, row) = (x / 16, y / 16), taken modulo 128 (so a cell is unique within 2048 x 2048
// pixels). Each channel carries a level 0..31 in steps of 8, at its own offset:
//     red = 8 * rLevel + 1,  green = 8 * gLevel + 4,  blue = 8 * bLevel + 7.
// With col = 32 * colHigh + colLow and row = 32 * rowHigh + rowLow (High 0..3, Low 0..31):
//     rLevel = colLow when colHigh is even, else 31 - colLow
//     gLevel = rowLow when rowHigh is even, else 31 - rowLow
//     bLevel = 2 * (colHigh + 4 * rowHigh) + parity,  parity chosen so that
//              rLevel + gLevel + bLevel is even.
// The low parts run back and forth, so side-by-side cells differ by one level in one channel
// (red, or blue across a 32-column boundary) and a blend of the two decodes as one of them or
// as nothing. Cells one above the other differ by one green level, except across a 32-row
// boundary where blue moves eight levels: sample near cell centres, which the scaling filters
// leave untouched (their reach is well under the 8 pixels to the next cell).
//
// Decoding accepts a channel within 2 of a level (tolerance for filtering and blur), then
// requires the even level sum. So:
//   - every channel off by at most 2 still decodes to the right cell;
//   - a channel off by one whole level (a neighbour's value) fails the parity check;
//   - no grey (r = g = b) decodes, because the three offsets' tolerance windows are disjoint
//     modulo 8: black, white, the detail block, the strip and most cursor drawings read
//     as "no cell".
//
// Other regions (not coded, never decode):
//   - detail block: the top-right 128 x 128 client pixels (clipped to the client area); its
//     upper 64 rows are one-pixel vertical stripes, its lower 64 rows a one-pixel
//     checkerboard, both in the greys 64 and 192, so a sharpening scaler's overshoot shows
//     as values outside [64, 192] where a bilinear one stays inside;
//   - animation strip: the bottom 16 client rows, dark grey 32, with a 16 x 16 magenta square
//     (255, 0, 255) whose left edge is animationSquareLeft.

#include <cstdint>
#include <optional>

struct DemoRgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const DemoRgb&, const DemoRgb&) = default;
};

struct DemoCell {
    int col = 0, row = 0;
    friend bool operator==(const DemoCell&, const DemoCell&) = default;
};

inline constexpr int kDemoCellSize = 16;
inline constexpr int kDemoCodedCells = 128;  // per axis; cells repeat after this many
inline constexpr int kDemoColourTolerance = 2;
inline constexpr int kDemoDetailSize = 128;
inline constexpr int kDemoStripHeight = 16;
inline constexpr int kDemoSquareSize = 16;
inline constexpr int kDemoSquareSpeed = 240;  // pixels per second
inline constexpr DemoRgb kDemoStripColour{32, 32, 32};
inline constexpr DemoRgb kDemoSquareColour{255, 0, 255};
inline constexpr uint8_t kDemoDetailDark = 64;
inline constexpr uint8_t kDemoDetailLight = 192;

inline constexpr int kDemoLevels = 32;
inline constexpr int kDemoLevelStep = 8;
inline constexpr int kDemoRedOffset = 1, kDemoGreenOffset = 4, kDemoBlueOffset = 7;

constexpr int demoSnake(int low, int high) { return (high % 2 == 0) ? low : kDemoLevels - 1 - low; }

constexpr uint8_t demoChannel(int level, int offset) {
    return static_cast<uint8_t>(kDemoLevelStep * level + offset);
}

// The level whose value lies within the tolerance of v, if any.
constexpr std::optional<int> demoLevelOf(int v, int offset) {
    const int shifted = v - offset + kDemoLevelStep / 2;
    if (shifted < 0) return std::nullopt;
    const int k = shifted / kDemoLevelStep;
    if (k >= kDemoLevels) return std::nullopt;
    const int error = v - (kDemoLevelStep * k + offset);
    if (error < -kDemoColourTolerance || error > kDemoColourTolerance) return std::nullopt;
    return k;
}

constexpr int demoWrapCell(int n) { return ((n % kDemoCodedCells) + kDemoCodedCells) % kDemoCodedCells; }

constexpr DemoRgb encodeCell(int col, int row) {
    col = demoWrapCell(col);
    row = demoWrapCell(row);
    const int colHigh = col / kDemoLevels, rowHigh = row / kDemoLevels;
    const int rLevel = demoSnake(col % kDemoLevels, colHigh);
    const int gLevel = demoSnake(row % kDemoLevels, rowHigh);
    const int parity = (rLevel + gLevel) % 2;
    const int bLevel = 2 * (colHigh + 4 * rowHigh) + parity;
    return {demoChannel(rLevel, kDemoRedOffset), demoChannel(gLevel, kDemoGreenOffset),
            demoChannel(bLevel, kDemoBlueOffset)};
}

constexpr std::optional<DemoCell> decodeColor(DemoRgb rgb) {
    const auto rLevel = demoLevelOf(rgb.r, kDemoRedOffset);
    const auto gLevel = demoLevelOf(rgb.g, kDemoGreenOffset);
    const auto bLevel = demoLevelOf(rgb.b, kDemoBlueOffset);
    if (!rLevel || !gLevel || !bLevel) return std::nullopt;
    if ((*rLevel + *gLevel + *bLevel) % 2 != 0) return std::nullopt;
    const int data = *bLevel / 2;
    const int colHigh = data % 4, rowHigh = data / 4;
    return DemoCell{kDemoLevels * colHigh + demoSnake(*rLevel, colHigh),
                    kDemoLevels * rowHigh + demoSnake(*gLevel, rowHigh)};
}

// Left edge of the animated square after elapsedMs: it sweeps the strip left to right and
// starts over, at kDemoSquareSpeed.
constexpr int animationSquareLeft(uint64_t elapsedMs, int clientWidth) {
    const int track = clientWidth - kDemoSquareSize;
    if (track <= 0) return 0;
    return static_cast<int>((elapsedMs * kDemoSquareSpeed / 1000) % static_cast<uint64_t>(track + 1));
}

// The colour of client pixel (x, y) in a client area of width x height.
constexpr DemoRgb demoPixel(int x, int y, int width, int height, int squareLeft) {
    if (y >= height - kDemoStripHeight) {
        const bool inSquare = x >= squareLeft && x < squareLeft + kDemoSquareSize;
        return inSquare ? kDemoSquareColour : kDemoStripColour;
    }
    if (x >= width - kDemoDetailSize && y < kDemoDetailSize) {
        const int dx = x - (width - kDemoDetailSize);
        const bool light = (y < kDemoDetailSize / 2) ? (dx % 2 == 1) : ((dx + y) % 2 == 1);
        const uint8_t v = light ? kDemoDetailLight : kDemoDetailDark;
        return {v, v, v};
    }
    return encodeCell(x / kDemoCellSize, y / kDemoCellSize);
}

/*
 * Turns field texts into a cursor style and a style into a bitmap, and compares both with values
 * worked out by hand. The tests share just two colours and the style() builder, so they can run in
 * any order. Pixels are read back with at(column, row), where the backdrop, the black or white
 * rings and the fill can be told apart by colour.
 */
#include "ui/CursorPreview.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t kBack = 0x123456;
// The default fill as the bitmap stores it, 0xRRGGBB: green 0.54 * 255 = 137.7 rounds to 0x8A and
// blue 0.12 * 255 = 30.6 rounds to 0x1F.
constexpr uint32_t kFill = 0xFF8A1F;

// Leaves red, green and blue at the struct's own defaults, so a test expecting kFill also depends
// on those defaults.
CursorPreviewStyle style(float scale, int mode, float width) {
    CursorPreviewStyle s;
    s.scale = scale;
    s.outlineMode = mode;
    s.outlineWidth = width;
    return s;
}

TEST(CursorPreview, BitmapCoversTheScaledArrowPlusTwoPixels) {
    // The sizes fit ceil(18 * scale) + 2 by ceil(28 * scale) + 2. At 0.6 that is 10.8 and 16.8,
    // rounded up to 11 and 17, so 13 x 19.
    const struct {
        float scale;
        int width, height;
    } cases[] = {{0.6f, 13, 19}, {1.0f, 20, 30}, {1.5f, 29, 44}, {4.0f, 74, 114}};
    for (const auto& c : cases) {
        const CursorBitmap bitmap = rasterizeCursor(style(c.scale, 1, 2.5f), kBack);
        EXPECT_EQ(bitmap.width, c.width) << c.scale;
        EXPECT_EQ(bitmap.height, c.height) << c.scale;
        EXPECT_EQ(bitmap.pixels.size(), static_cast<size_t>(c.width * c.height)) << c.scale;
    }
}

TEST(CursorPreview, InsideTestAndTheTipAndNotch) {
    // A pixel is judged at its centre, so column 0 lies 0.5 from the left edge. That is within the
    // 2.5-pixel ring, hence black there, while the fill begins further in.
    const CursorBitmap bitmap = rasterizeCursor(style(1.0f, 1, 2.5f), kBack);
    EXPECT_EQ(bitmap.at(0, 0), kBack);         // the arrow is under half a pixel wide there
    EXPECT_EQ(bitmap.at(0, 1), 0x000000u);     // inside, 0.5 from the left edge
    EXPECT_EQ(bitmap.at(10, 25), kBack);       // between the two tail points
    EXPECT_EQ(bitmap.at(19, 10), kBack);       // right of the arrow
    EXPECT_EQ(bitmap.at(5, 18), kFill);        // deep inside
    EXPECT_EQ(bitmap.at(0, 29), kBack);        // below the tail
}

TEST(CursorPreview, RingsAreMeasuredInScreenPixels) {
    // Row 14 at scale 1: the left edge is the nearest one for the first five columns, at
    // distances 0.5, 1.5, 2.5, 3.5 and 4.5.
    const struct {
        // Modes 1 and 2 draw one ring, black or white; 3 and 4 draw two, the first named colour
        // outermost: black then white, or white then black. Each ring is 2 wide, so distances 0.5
        // and 1.5 fall in the outer one, 2.5 and 3.5 in the inner one, and 4.5 is fill. Mode 0 and
        // the unknown mode 7 draw no ring.
        int mode;
        uint32_t columns[5];
    } cases[] = {
        {0, {kFill, kFill, kFill, kFill, kFill}},
        {1, {0x000000, 0x000000, kFill, kFill, kFill}},
        {2, {0xFFFFFF, 0xFFFFFF, kFill, kFill, kFill}},
        {3, {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, kFill}},
        {4, {0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, kFill}},
        {7, {kFill, kFill, kFill, kFill, kFill}},
    };
    for (const auto& c : cases) {
        const CursorBitmap bitmap = rasterizeCursor(style(1.0f, c.mode, 2.0f), kBack);
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(bitmap.at(column, 14), c.columns[column]) << "mode " << c.mode << " column " << column;
    }
    // At scale 2 the same ring width covers the same number of screen pixels.
    const CursorBitmap doubled = rasterizeCursor(style(2.0f, 1, 2.0f), kBack);
    // Column 1 is 1.5 from the edge and column 2 is 2.5, on either side of the width of 2. A ring
    // that grew with the scale would be 4 wide and would still cover column 2.
    EXPECT_EQ(doubled.at(1, 28), 0x000000u);
    EXPECT_EQ(doubled.at(2, 28), kFill);
}

TEST(CursorPreview, StyleFromTheFieldsFallsBackAndClamps) {
    // Surrounding space and lower-case digits are accepted. Five digits, or six letters that are
    // not hex digits, give the default colour. Sizes are held to 0.6..4 and widths to 0.5..8, so
    // "0.1" becomes 0.6 and "12" becomes 8, while unreadable text gives 1.5 and 2.5.
    const struct {
        const wchar_t* color;
        const wchar_t* size;
        const wchar_t* width;
        float red, green, blue, scale, outline;
    } cases[] = {
        {L" #00e5ff", L"2", L"3", 0.0f, 229 / 255.0f, 1.0f, 2.0f, 3.0f},
        {L"#00E5F", L"abc", L"", 1.0f, 0.54f, 0.12f, 1.5f, 2.5f},
        {L"#39FF14", L"0.1", L"12", 57 / 255.0f, 1.0f, 20 / 255.0f, 0.6f, 8.0f},
        {L"#\u0440\u0440\u0440\u0440\u0440\u0440", L"9", L"0", 1.0f, 0.54f, 0.12f, 4.0f, 0.5f},
    };
    for (const auto& c : cases) {
        const CursorPreviewStyle s = previewStyleFromFields(c.color, c.size, c.width, 3);
        EXPECT_FLOAT_EQ(s.red, c.red) << c.color;
        EXPECT_FLOAT_EQ(s.green, c.green) << c.color;
        EXPECT_FLOAT_EQ(s.blue, c.blue) << c.color;
        EXPECT_FLOAT_EQ(s.scale, c.scale) << c.size;
        EXPECT_FLOAT_EQ(s.outlineWidth, c.outline) << c.width;
        EXPECT_EQ(s.outlineMode, 3);
    }
}

// What people type into Size and Width that is no finite number: the preview draws the default
// size, and a bitmap is never sized from an unchecked scale.
TEST(CursorPreview, TextThatIsNoFiniteNumberDrawsTheDefaultSize) {
    // "1e40" is a valid number but exceeds the largest float, about 3.4e38, so it counts as not
    // finite. "-0" is finite and is therefore clamped to the minimum instead of replaced by the
    // default.
    const struct {
        const wchar_t* text;
        float scale, width;
        int bitmapWidth;
    } cases[] = {{L"nan", 1.5f, 2.5f, 29}, {L"inf", 1.5f, 2.5f, 29}, {L"-inf", 1.5f, 2.5f, 29},
                 {L"1e40", 1.5f, 2.5f, 29}, {L"", 1.5f, 2.5f, 29},   {L"-0", 0.6f, 0.5f, 13}};
    for (const auto& c : cases) {
        const CursorPreviewStyle s = previewStyleFromFields(L"#FF8A1F", c.text, c.text, 1);
        EXPECT_EQ(s.scale, c.scale) << c.text;
        EXPECT_EQ(s.outlineWidth, c.width) << c.text;
        EXPECT_EQ(rasterizeCursor(s, kBack).width, c.bitmapWidth) << c.text;
    }
    // Here the scale bypasses the field parser, so the rasterizer's own limits apply: NaN and
    // anything below the range draw at 0.6, anything above at 4. Without them, infinity or 1e30
    // would decide the size of the pixel buffer.
    const struct {
        float scale;
        int width, height;
    } unchecked[] = {{NAN, 13, 19}, {INFINITY, 74, 114}, {-INFINITY, 13, 19}, {1e30f, 74, 114}, {-5.0f, 13, 19}};
    for (const auto& u : unchecked) {
        const CursorBitmap bitmap = rasterizeCursor(style(u.scale, 1, 2.5f), kBack);
        EXPECT_EQ(bitmap.width, u.width) << u.scale;
        EXPECT_EQ(bitmap.height, u.height) << u.scale;
        EXPECT_EQ(bitmap.pixels.size(), static_cast<size_t>(u.width * u.height)) << u.scale;
    }
}

TEST(CursorPreview, SwatchTextsAreUpperCase) {
    const wchar_t* expected[8] = {L"#FF8A1F", L"#39FF14", L"#00E5FF", L"#FF2DD2",
                                  L"#FFE01A", L"#FF3B30", L"#FFFFFF", L"#000000"};
    // The index is the swatch's position, so reordering the colours breaks this test. Entry 0 is
    // the same colour as kFill.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(swatchColorText(i), expected[i]) << i;
}

}  // namespace

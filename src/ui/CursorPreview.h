#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The arrow cursor and its outline rings drawn in software, pixel for pixel by the same rule as
// the overlay's cursor shader, for the Cursor page's preview.

struct CursorPreviewStyle {
    float red = 1.0f;
    float green = 0.54f;
    float blue = 0.12f;
    float scale = 1.5f;
    int outlineMode = 1;
    float outlineWidth = 2.5f;
};

// Top-down 0x00RRGGBB pixels, `width` per row.
struct CursorBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int column, int row) const { return pixels[static_cast<size_t>(row) * width + column]; }
};

// Every pixel is the fill colour, a ring colour or `background` (0x00RRGGBB); no blending. The
// scale is taken into the cursorScale range first (NaN to its lower bound); the bitmap is the
// arrow's box at that scale and two pixels more in width and height.
CursorBitmap rasterizeCursor(const CursorPreviewStyle& style, uint32_t background);

// The style the page's fields describe; a field that does not read falls back to the default.
CursorPreviewStyle previewStyleFromFields(const std::wstring& colorText, const std::wstring& sizeText,
                                          const std::wstring& outlineWidthText, int outlineMode);

// Dark, medium and light panel behind the preview's cursors.
constexpr std::array<uint32_t, 3> kPreviewBackgrounds = {0x12141C, 0x5C768A, 0xEEECE4};

// The colours of swatches 0..7.
constexpr std::array<uint32_t, 8> kSwatchColors = {0xFF8A1F, 0x39FF14, 0x00E5FF, 0xFF2DD2,
                                                   0xFFE01A, 0xFF3B30, 0xFFFFFF, 0x000000};
std::wstring swatchColorText(int index);

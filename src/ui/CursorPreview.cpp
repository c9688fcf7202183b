/*
 * Draws the arrow cursor into a memory bitmap and turns the Cursor page's field texts into the
 * style it is drawn with. A style goes through the scale check, then each pixel centre is mapped
 * back into the arrow's own units, tested against the five-cornered outline and coloured by its
 * distance from the nearest edge. Nothing is kept between calls.
 */
#include "ui/CursorPreview.h"

#include "render/OverlayConstants.h"
#include "settings/SettingsRanges.h"
#include "ui/ColorText.h"
#include "ui/SettingsForm.h"

#include <algorithm>
#include <cmath>

namespace {

struct Point {
    double x;
    double y;
};

Point arrowCorner(int i) { return {kArrowOutline[i].x, kArrowOutline[i].y}; }

// Even-odd test: counts the edges crossed by a ray from q towards larger x, and an odd count means
// inside. Comparing both ends with the same strict > counts a corner shared by two edges
// consistently, and it skips horizontal edges, so the division by b.y - a.y never meets zero.
bool insideArrow(Point q) {
    bool inside = false;
    for (int i = 0; i < 5; ++i) {
        const Point a = arrowCorner(i);
        const Point b = arrowCorner((i + 1) % 5);
        if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (b.x - a.x) * (q.y - a.y) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

double distanceToOutline(Point q) {
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const Point a = arrowCorner(i);
        const Point b = arrowCorner((i + 1) % 5);
        const double ex = b.x - a.x;
        const double ey = b.y - a.y;
        // The position along the edge of the point nearest to q, 0 at a and 1 at b. Without the
        // clamp the distance would be to the endless line through the edge.
        const double t = std::clamp(((q.x - a.x) * ex + (q.y - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        best = std::min(best, std::hypot(q.x - a.x - t * ex, q.y - a.y - t * ey));
    }
    return best;
}

// Rounds half up: 0.54 gives 138.2, cut to 138. The value has to lie in 0..1, since a larger one
// would spill into the neighbouring channel when the bytes are packed.
uint32_t channelByte(float value) { return static_cast<uint32_t>(std::trunc(value * 255.0f + 0.5f)); }

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// The bitmap is sized from the scale, so no value may pass unchecked.
float checkedScale(float scale) { return clampSetting(&MagnifierSettings::cursorScale, scale); }

}  // namespace

CursorBitmap rasterizeCursor(const CursorPreviewStyle& style, uint32_t background) {
    const float scale = checkedScale(style.scale);
    CursorBitmap bitmap;
    bitmap.width = static_cast<int>(std::ceil(scale * kArrowSize.x)) + 2;
    bitmap.height = static_cast<int>(std::ceil(scale * kArrowSize.y)) + 2;
    bitmap.pixels.assign(static_cast<size_t>(bitmap.width) * bitmap.height, background);
    const uint32_t fill = (channelByte(style.red) << 16) | (channelByte(style.green) << 8) | channelByte(style.blue);
    const double w = style.outlineWidth;
    for (int r = 0; r < bitmap.height; ++r) {
        for (int c = 0; c < bitmap.width; ++c) {
            // The centre of the pixel in unscaled arrow units: at scale 1.5, column 0 is sampled
            // at 0.5 / 1.5 = 0.33.
            const Point q{(c + 0.5) / scale, (r + 0.5) / scale};
            if (!insideArrow(q)) continue;
            // Rings are measured in screen pixels, so their width does not grow with the scale.
            const double d = distanceToOutline(q) * scale;
            // With mode 3 and a width of 2.5, a pixel 2 inside the edge is black, one 4 inside is
            // white and one 6 inside has the fill colour. Other modes than 1..4 leave the plain
            // fill.
            uint32_t colour = fill;
            switch (style.outlineMode) {
            case 1: colour = d < w ? kBlack : fill; break;
            case 2: colour = d < w ? kWhite : fill; break;
            case 3: colour = d < w ? kBlack : d < 2 * w ? kWhite : fill; break;
            case 4: colour = d < w ? kWhite : d < 2 * w ? kBlack : fill; break;
            default: break;
            }
            bitmap.pixels[static_cast<size_t>(r) * bitmap.width + c] = colour;
        }
    }
    return bitmap;
}

CursorPreviewStyle previewStyleFromFields(const std::wstring& colorText, const std::wstring& sizeText,
                                          const std::wstring& outlineWidthText, int outlineMode) {
    CursorPreviewStyle style;
    // Loaded with the default colour first, because a text that does not parse leaves the channels
    // as they are.
    ColorChannels color{style.red, style.green, style.blue};
    parseColorField(colorText, color);
    style.red = color.red;
    style.green = color.green;
    style.blue = color.blue;
    style.scale = checkedScale(readNumberField(sizeText, style.scale));
    style.outlineWidth =
        clampSetting(&MagnifierSettings::cursorOutlinePx, readNumberField(outlineWidthText, style.outlineWidth));
    style.outlineMode = outlineMode;
    return style;
}

std::wstring swatchColorText(int index) {
    // The index is not checked here and has to be 0..7.
    const uint32_t rgb = kSwatchColors[static_cast<size_t>(index)];
    const ColorChannels color{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f};
    const std::string text = formatColorText(color);
    return std::wstring(text.begin(), text.end());
}

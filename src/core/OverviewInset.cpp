/*
 * Places a small picture of the whole frame in a top corner of the overlay, picks the corner that
 * keeps clear of the arrow, and marks the visible part inside the picture. insetLayout fixes the
 * rectangles, and viewRectInInset maps the view's 0 to 1 coordinates onto the picture it is given.
 */
#include "core/OverviewInset.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kInsetWidthDivisor = 5;

PixelRect grown(const PixelRect& rect, float by) {
    const auto b = static_cast<int32_t>(by);
    return {rect.left - b, rect.top - b, rect.right + b, rect.bottom + b};
}

// Whether the arrow's box [tip, tip + size] meets `rect`.
bool arrowMeets(FloatPair tip, FloatPair size, const PixelRect& rect) {
    // The right and bottom edges of `rect` lie outside it, hence the strict comparison there; an
    // arrow box that just reaches the left or top edge already meets it.
    return tip.x < static_cast<float>(rect.right) && tip.x + size.x >= static_cast<float>(rect.left) &&
           tip.y < static_cast<float>(rect.bottom) && tip.y + size.y >= static_cast<float>(rect.top);
}

int32_t insetPixel(int32_t origin, int32_t extent, float t) {
    // Origin 100, extent 512 and t 0.25 give pixel 228.
    const double at = std::round(static_cast<double>(origin) + static_cast<double>(t) * extent);
    return static_cast<int32_t>(std::clamp(at, static_cast<double>(origin), static_cast<double>(origin + extent)));
}

}  // namespace

std::optional<InsetLayout> insetLayout(uint32_t overlayW, uint32_t overlayH, uint32_t srcW, uint32_t srcH,
                                       InsetCorner corner) {
    if (overlayW == 0 || overlayH == 0 || srcW == 0 || srcH == 0) return std::nullopt;
    const int64_t around = 2 * (kInsetEdgePx + kInsetFramePx);
    const int64_t roomH = static_cast<int64_t>(overlayH) - around;
    // An overlay 2560 wide with a 2560x1440 source gives a picture of 512x288.
    int64_t width = static_cast<int64_t>(std::lround(static_cast<double>(overlayW) / kInsetWidthDivisor));
    int64_t height = static_cast<int64_t>(std::lround(static_cast<double>(width) * srcH / srcW));
    // A tall source would run past the overlay's height, so the height is cut to the room and the
    // width follows from it to keep the proportions.
    if (height > roomH) {
        height = roomH;
        width = static_cast<int64_t>(std::lround(static_cast<double>(height) * srcW / srcH));
    }
    if (width < 1 || height < 1 || width + around > static_cast<int64_t>(overlayW)) return std::nullopt;
    const int32_t w = static_cast<int32_t>(width);
    const int32_t h = static_cast<int32_t>(height);
    const int32_t top = kInsetEdgePx + kInsetFramePx;
    const int32_t left = corner == InsetCorner::TopLeft ? kInsetEdgePx + kInsetFramePx
                                                        : static_cast<int32_t>(overlayW) - kInsetEdgePx - kInsetFramePx - w;
    InsetLayout layout;
    layout.picture = {left, top, left + w, top + h};
    layout.frame = grown(layout.picture, kInsetFramePx);
    return layout;
}

InsetCorner nextInsetCorner(InsetCorner current, FloatPair tip, FloatPair arrowSize, const PixelRect& home) {
    // Written as negated comparisons so that a tip that is not a number takes this branch as well
    // as a negative one.
    if (!(tip.x >= 0.0f) || !(tip.y >= 0.0f)) return InsetCorner::TopRight;
    // Once moved to the left, the inset returns only after the arrow leaves a zone with twice the
    // margin; a single margin would make it flip back and forth at the edge.
    const float margin = current == InsetCorner::TopLeft ? 2.0f * kInsetArrowMarginPx : kInsetArrowMarginPx;
    return arrowMeets(tip, arrowSize, grown(home, margin)) ? InsetCorner::TopLeft : InsetCorner::TopRight;
}

PixelRect viewRectInInset(const PixelRect& picture, const UvRect& uv) {
    const int32_t w = picture.width();
    const int32_t h = picture.height();
    // Not a number reads as the whole frame: the rectangle never vanishes for a bad view.
    const auto part = [](float value, float fallback) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback; };
    PixelRect view{insetPixel(picture.left, w, part(uv.uMin, 0.0f)), insetPixel(picture.top, h, part(uv.vMin, 0.0f)),
                   insetPixel(picture.left, w, part(uv.uMax, 1.0f)), insetPixel(picture.top, h, part(uv.vMax, 1.0f))};
    // Swapped bounds, such as uMin 0.8 with uMax 0.2, collapse to zero width at the left edge
    // instead of a negative one.
    view.right = std::max(view.right, view.left);
    view.bottom = std::max(view.bottom, view.top);
    return view;
}

/*
 * Decides whether the latest frame can supply the wanted view, the view drawn last, or neither.
 * Each candidate's UV range is turned into source pixels, widened by the scaler's reach and tested
 * against the frame's fresh area. When the last view is used, the arrow is carried over to it
 * through the picture point it covers.
 */
#include "core/DrawnView.h"

#include <algorithm>
#include <cmath>

namespace {

// The source pixels [first, end) an axis of the view reads, clipped to the frame.
struct Span {
    int64_t first = 0;
    int64_t end = 0;
};

// Widened first, clamped after, so reach past the frame's edge asks for nothing: 0.25 to 0.5 of
// 1000 pixels with reach 2 gives [248, 502), while a low of 0 stays 0.
Span readSpan(float low, float high, uint32_t extent, uint32_t reach) {
    const double size = static_cast<double>(extent);
    const double first = std::floor(static_cast<double>(low) * size) - reach;
    const double end = std::ceil(static_cast<double>(high) * size) + reach;
    return {static_cast<int64_t>(std::clamp(first, 0.0, size)), static_cast<int64_t>(std::clamp(end, 0.0, size))};
}

bool finite(const UvRect& uv) {
    return std::isfinite(uv.uMin) && std::isfinite(uv.vMin) && std::isfinite(uv.uMax) && std::isfinite(uv.vMax);
}

}  // namespace

bool viewWithin(const UvRect& uv, uint32_t width, uint32_t height, uint32_t reachPx, const RECT& area) {
    // Must come before readSpan: a NaN passes through std::clamp, and casting it to int64_t is
    // undefined.
    if (!finite(uv)) return false;
    const Span x = readSpan(uv.uMin, uv.uMax, width, reachPx);
    const Span y = readSpan(uv.vMin, uv.vMax, height, reachPx);
    if (x.end <= x.first || y.end <= y.first) return true;  // wholly outside the frame
    return x.first >= area.left && x.end <= area.right && y.first >= area.top && y.end <= area.bottom;
}

FloatPair pointInView(FloatPair point, FloatPair overlaySize, const UvRect& from, const UvRect& to) {
    const FloatPair none{-1.0f, -1.0f};
    if (point.x < 0.0f || point.y < 0.0f || overlaySize.x < 1.0f || overlaySize.y < 1.0f) return none;
    const float toU = to.uMax - to.uMin;
    const float toV = to.vMax - to.vMin;
    if (!(toU > 0.0f) || !(toV > 0.0f)) return none;
    // On a 1000-pixel axis, x 600 over 0 to 0.5 is u 0.3, which over 0.25 to 0.75 lands at 100.
    const float u = from.uMin + point.x / overlaySize.x * (from.uMax - from.uMin);
    const float v = from.vMin + point.y / overlaySize.y * (from.vMax - from.vMin);
    const FloatPair moved{(u - to.uMin) / toU * overlaySize.x, (v - to.vMin) / toV * overlaySize.y};
    // Written as a negated range test so that a NaN is refused too.
    if (!(moved.x >= 0.0f && moved.x <= overlaySize.x - 1.0f && moved.y >= 0.0f && moved.y <= overlaySize.y - 1.0f))
        return none;
    return moved;
}

ViewChoice chooseDrawnView(const ViewChoiceInput& in) {
    ViewChoice choice;
    // A frame from before the copier last slept is old all over.
    const bool current = in.fresh.wake == in.wake;
    const auto fresh = [&](const UvRect& view) {
        return viewWithin(in.wholeFrameNeeded ? UvRect{} : view, in.width, in.height, in.reachPx, in.fresh.area);
    };
    if (current && fresh(in.wanted)) {
        choice.view = DrawnView::Wanted;
        choice.uv = in.wanted;
        choice.cursor = in.cursor;
        return choice;
    }
    // Set even when the last view can stand in, since the wanted one still needs its copy.
    choice.copyWanted = true;
    if (current && in.lastDrawn && fresh(*in.lastDrawn)) {
        choice.view = DrawnView::LastDrawn;
        choice.uv = *in.lastDrawn;
        choice.cursor = pointInView(in.cursor, in.overlaySize, in.wanted, *in.lastDrawn);
    }
    return choice;
}

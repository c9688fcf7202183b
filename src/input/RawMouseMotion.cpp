#include "input/RawMouseMotion.h"

#include "core/Ticks.h"

#include <windows.h>

namespace {

constexpr int64_t kAbsoluteRange = 65535;

// An absolute coordinate as a pixel of an area of the given size, rounded to the nearest.
int32_t absoluteToPixel(int32_t coordinate, int32_t size) {
    const int64_t scaled = static_cast<int64_t>(coordinate) * size;
    return static_cast<int32_t>((scaled >= 0 ? scaled + kAbsoluteRange / 2 : scaled - kAbsoluteRange / 2) /
                                kAbsoluteRange);
}

}  // namespace

RawMouseDelta RawMouseMotion::take(const RawMouseRecord& record, const RawMouseAreas& areas) {
    if (record.buttons != 0) return {};
    if ((record.flags & MOUSE_MOVE_ABSOLUTE) == 0) {
        // The absolute device moved by other means: its last position no longer stands. Another
        // mouse, or a record of buttons alone, leaves it standing.
        if (record.device == device_ && (record.lastX != 0 || record.lastY != 0)) haveAbsolute_ = false;
        return {record.lastX, record.lastY};
    }
    const bool virtualDesktop = (record.flags & MOUSE_VIRTUAL_DESKTOP) != 0;
    const int32_t x = absoluteToPixel(record.lastX, virtualDesktop ? areas.desktopWidth : areas.primaryWidth);
    const int32_t y = absoluteToPixel(record.lastY, virtualDesktop ? areas.desktopHeight : areas.primaryHeight);
    // Differences of rounded positions, never sums of rounded differences: no drift over many
    // small steps.
    RawMouseDelta delta;
    if (haveAbsolute_ && device_ == record.device && virtualDesktop_ == virtualDesktop) delta = {x - x_, y - y_};
    haveAbsolute_ = true;
    device_ = record.device;
    virtualDesktop_ = virtualDesktop;
    x_ = x;
    y_ = y;
    return delta;
}

bool isFarMove(RawMouseDelta move) {
    return move.dx >= kFarMotion || move.dx <= -kFarMotion || move.dy >= kFarMotion || move.dy <= -kFarMotion;
}

bool pointerLeftBehind(RawMouseDelta motion, const CursorWarp& lastFarWarp, uint32_t now) {
    if (!lastFarWarp.made || ticksSince(now, lastFarWarp.time) >= kLeftBehindMs || !isFarMove(motion)) return false;
    const int64_t along = static_cast<int64_t>(motion.dx) * lastFarWarp.move.dx +
                          static_cast<int64_t>(motion.dy) * lastFarWarp.move.dy;
    return along < 0;
}

#pragma once

#include <cstdint>

// One raw mouse record as WM_INPUT gives it (RAWMOUSE's usFlags, lLastX and lLastY), with the
// device that sent it.
struct RawMouseRecord {
    uintptr_t device = 0;
    uint16_t flags = 0;  // MOUSE_MOVE_ABSOLUTE, MOUSE_VIRTUAL_DESKTOP
    int32_t lastX = 0;
    int32_t lastY = 0;
};

// The sizes in pixels that absolute coordinates (0..65535) span: the primary monitor, or the
// whole virtual desktop for a record with MOUSE_VIRTUAL_DESKTOP.
struct RawMouseAreas {
    int32_t primaryWidth = 0;
    int32_t primaryHeight = 0;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
};

struct RawMouseDelta {
    int32_t dx = 0;
    int32_t dy = 0;
};

// Movement from raw mouse records. A relative record (an ordinary mouse) is its own movement.
// Remote desktops, pen tablets and virtual machines send absolute positions instead: one moves
// by its difference from the previous absolute record of its device, in pixels of the area it
// spans. The first absolute record, and the first after that device moved relatively, after
// another device's absolute record or in the other area, gives no movement, so that a switch
// between kinds never jumps.
class RawMouseMotion {
public:
    RawMouseDelta take(const RawMouseRecord& record, const RawMouseAreas& areas);

private:
    bool haveAbsolute_ = false;
    uintptr_t device_ = 0;
    bool virtualDesktop_ = false;
    int32_t x_ = 0;  // the last absolute position, in pixels of its area
    int32_t y_ = 0;
};

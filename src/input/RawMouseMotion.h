#pragma once

#include <cstdint>

// One raw mouse record as WM_INPUT gives it (RAWMOUSE's usFlags, lLastX, lLastY and
// usButtonFlags), with the device that sent it.
struct RawMouseRecord {
    uintptr_t device = 0;
    uint16_t flags = 0;  // MOUSE_MOVE_ABSOLUTE, MOUSE_VIRTUAL_DESKTOP
    int32_t lastX = 0;
    int32_t lastY = 0;
    uint16_t buttons = 0;  // RI_MOUSE_* transitions, the wheels included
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
// A record that carries buttons or a wheel gives no movement either. Under Wine such a record
// comes from the X server's button event, and its motion is the X pointer's distance from the
// cursor: after the program warped the pinned cursor (to follow the game window to another
// monitor) the pointer may be left behind, and the game cursor would jump up to a monitor's width
// with no hand on the mouse. On Windows the motion of such a record is real, but it is one
// report's worth (1-8 ms of the hand) at each button, which a player does not notice; an
// absolute device loses nothing, its next record counts from the last position taken.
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

// The program's last far warp of the cursor: its move, and when (GetTickCount).
struct CursorWarp {
    RawMouseDelta move;
    uint32_t time = 0;
    bool made = false;
};

// Under Wine the X pointer may also stay where the cursor was before a far warp (the game window
// moved to another monitor), and a record of motion alone then reports the way back to it. No
// hand moves this far in one record; one that does so against the last far warp, within
// kLeftBehindMs of it, is the pointer left behind and moves nothing. The mouse keeps every record
// at other times, and every record that moves less than kFarMotion on both axes.
constexpr int32_t kFarMotion = 256;
constexpr uint32_t kLeftBehindMs = 250;
bool isFarMove(RawMouseDelta move);
bool pointerLeftBehind(RawMouseDelta motion, const CursorWarp& lastFarWarp, uint32_t now);

#pragma once

#include <windows.h>

#include <d3d11.h>

#include <cstdint>
#include <optional>

// What the window manager reported about the target window when a frame arrived, in physical
// screen pixels. An absent value means the call that reads it failed.
struct CropGeometry {
    bool windowExists = false;             // IsWindow
    std::optional<POINT> clientOrigin;     // ClientToScreen of client point (0, 0)
    std::optional<RECT> clientRect;        // GetClientRect
    bool monitorOrigin = false;            // the frame shows the monitor (desktop duplication)
    std::optional<RECT> monitorRect;       // rcMonitor of the target monitor
    std::optional<RECT> extendedFrameBounds;  // DWMWA_EXTENDED_FRAME_BOUNDS
    std::optional<RECT> windowRect;        // GetWindowRect
};

// Where the client area lies in a frame; when it cannot be located, the whole frame with
// valid false.
struct CropResult {
    bool valid = false;
    D3D11_BOX box{0, 0, 0, 0, 0, 1};
    // The part of the client area the box holds, in client coordinates, where the frame cuts the
    // area off; empty when the box holds all of it, or is not valid.
    RECT clientPart{0, 0, 0, 0};
};

// The client area of the target inside a captured frame of frameWidth x frameHeight pixels:
// relative to the frame's origin (the monitor for desktop duplication, otherwise the window's
// visible frame), clamped at the origin and clipped to the frame.
CropResult cropBox(const CropGeometry& geometry, uint32_t frameWidth, uint32_t frameHeight);

#pragma once

#include "core/FloatPair.h"

#include <windows.h>

#include <cstdint>
#include <optional>

// Size of the captured frame in pixels; 0 x 0 until the first frame arrives.
struct SourceSize {
    uint32_t width = 0;
    uint32_t height = 0;

    bool known() const { return width != 0 && height != 0; }
};

// The visible part of the frame in texture coordinates. It reaches outside 0..1 on an axis where
// the overlay, keeping the aspect ratio, shows more than the whole frame.
struct UvRect {
    float uMin = 0.0f;
    float vMin = 0.0f;
    float uMax = 1.0f;
    float vMax = 1.0f;
};

// The numbers the view is made of. Spaces: source pixels of the captured frame, texture
// coordinates (fractions of the frame), overlay client pixels, screen pixels.
struct ViewState {
    float zoom = 2.0f;
    FloatPair viewCenter;                    // source pixels; (0, 0) means not placed yet
    SourceSize sourceSize;
    UvRect uvRect;
    FloatPair overlaySize{1.0f, 1.0f};       // overlay client size, each at least 1
    FloatPair gameClientSize{1.0f, 1.0f};    // game client size, each at least 1
    POINT gameClientOrigin{0, 0};            // game client area's top-left on the screen
    // The part of the client area the frame shows, client pixels; empty when it shows all of it
    // (a monitor's duplication cuts off what lies beyond that monitor).
    RECT frameClientPart{0, 0, 0, 0};
    bool rememberedCenterValid = false;
    FloatPair rememberedCenter{0.5f, 0.5f};  // fractions of the frame, used at the next placement
    FloatPair visualCursor{-1.0f, -1.0f};    // drawn cursor, overlay pixels; (-1, -1) when off the view
    // Pixel-exact zoom: whole overlay pixels per source pixel on both axes, and the visible part
    // starting on a whole source pixel; 0 while the zoom is free.
    int exactScale = 0;
};

// Overlay pixels per source pixel; (1, 1) without a frame. Without stretchToMonitor both axes
// share the smaller scale, so the picture keeps its aspect ratio.
FloatPair fitScale(const ViewState& view, bool stretchToMonitor);

// Size of the visible part in source pixels at the current zoom (at the whole scale, with
// stretching left out, under pixel-exact zoom).
FloatPair visibleSourceSize(const ViewState& view, bool stretchToMonitor);

// Keeps the visible part inside a width x height frame on each axis where it is smaller than the
// frame and centres it on each axis where it is not. Nothing for a zero size.
void clampViewCenter(ViewState& view, uint32_t width, uint32_t height, bool stretchToMonitor);

// Recomputes uvRect from the centre, the zoom and the measured sizes; nothing without a frame.
// Under pixel-exact zoom its top-left lies on a whole source pixel. Callers refresh the geometry
// (measureGeometry) first.
void updateUvRect(ViewState& view, bool stretchToMonitor);

// Centre for a new magnifying spell: the remembered centre once, else the middle when the centre
// was never placed, else the centre stays; then clamped. Nothing for a zero size.
void placeViewCenter(ViewState& view, uint32_t width, uint32_t height, bool stretchToMonitor);

// A frame of another size arrived: stores the size and moves the centre with the frame (or places
// it when there was no earlier size to scale from).
void adaptToSourceSize(ViewState& view, uint32_t width, uint32_t height, bool stretchToMonitor);

// Where the frame lies on the screen: the game's client area, or the part of it the frame shows.
struct FrameOnScreen {
    POINT origin{0, 0};
    FloatPair size{1.0f, 1.0f};
};
FrameOnScreen frameOnScreen(const ViewState& view);

// Where a screen point inside the frame's part of the game's client area lands on the overlay; nothing when it lies
// outside the visible part or the geometry is degenerate.
std::optional<FloatPair> gameToOverlay(const ViewState& view, POINT point);

// The game cursor kept inside the frame's part of the game's client area, so that the arrow is
// always drawn where a click lands; unchanged while that area is unknown.
POINT clampGameCursor(const ViewState& view, POINT cursor);

// Centres the view on the game cursor (clamping the cursor into the game area first), recomputes
// uvRect and visualCursor. Nothing unless the cursor is anchored and a frame is known. Returns
// whether the centre or the drawn cursor moved, i.e. whether the view needs a redraw. Callers
// refresh the geometry first.
bool centerOnGameCursor(ViewState& view, POINT& gameCursor, bool cursorAnchored, bool stretchToMonitor);

// What measureGeometry reads from the windows.
struct MeasuredGeometry {
    RECT overlayClient{0, 0, 0, 0};  // empty without an overlay window
    bool gameMeasured = false;       // false: no game window, or it could not be measured
    RECT gameClient{0, 0, 0, 0};
    POINT gameClientOrigin{0, 0};
};

// Stores measured sizes, each raised to at least 1; the game's values keep their last state
// when the game window was not measured.
void applyGeometry(ViewState& view, const MeasuredGeometry& measured);

// Reads the overlay's and the game's client areas (either window may be null) and applies them.
void measureGeometry(ViewState& view, HWND overlayWindow, HWND gameWindow);

/*
 * Converts between screen, source, texture and overlay coordinates to decide which part of the
 * frame is visible and where the cursor is drawn on it. Measured window sizes go into the
 * ViewState first; scale and zoom then give the visible size, which limits the centre, and the
 * centre and visible size together give uvRect. The functions share the ViewState passed in, so
 * the order of calls matters: gameToOverlay reads the uvRect stored last, and a centre changed
 * without updateUvRect leaves that rectangle out of date.
 */
#include "core/ViewModel.h"

#include "core/ExactScale.h"

#include <algorithm>

namespace {

// Where the visible part is at least as large as the frame it is centred; otherwise its centre
// stays far enough from both edges that the visible part lies inside the frame.
float clampAxis(float centre, float visible, float extent) {
    if (visible >= extent) return extent / 2.0f;
    // With 800 of 1600 pixels visible the centre may lie in 400..1200, so 1500 becomes 1200.
    const float half = visible / 2.0f;
    if (centre < half) return half;
    return std::min(extent - half, centre);
}

// A client-rectangle extent, raised to 1 (sizes are divisors everywhere).
float extentOf(LONG low, LONG high) {
    // Subtracted in 64 bits, as the difference of two LONGs can overflow a LONG.
    const int64_t extent = static_cast<int64_t>(high) - low;
    return extent < 1 ? 1.0f : static_cast<float>(extent);
}

// A game-area screen coordinate as a source-pixel coordinate.
float sourceCoordinate(LONG screen, LONG origin, float clientExtent, uint32_t sourceExtent) {
    const float client = std::max(clientExtent, 1.0f);
    // The last pixel is client - 1, so the result stays below sourceExtent: offset 799 of 800 on a
    // 1600 wide frame gives 1598.
    const float offset = std::clamp(static_cast<float>(static_cast<int64_t>(screen) - origin), 0.0f, client - 1.0f);
    return static_cast<float>(sourceExtent) * offset / client;
}

LONG clampCoordinate(LONG value, LONG origin, float clientExtent) {
    // The last pixel inside the area: origin 100 and extent 800 give 899.
    const int64_t last = static_cast<int64_t>(origin) + static_cast<int64_t>(clientExtent) - 1;
    return static_cast<LONG>(std::clamp<int64_t>(value, origin, last));
}

}  // namespace

FloatPair fitScale(const ViewState& view, bool stretchToMonitor) {
    if (!view.sourceSize.known()) return {1.0f, 1.0f};
    FloatPair scale{view.overlaySize.x / static_cast<float>(view.sourceSize.width),
                    view.overlaySize.y / static_cast<float>(view.sourceSize.height)};
    if (!stretchToMonitor) {
        // A 1280x960 frame on a 2560x1440 overlay has scales 2 and 1.5; sharing 1.5 makes the
        // picture 1920x1440, which fits both ways.
        const float common = std::min(scale.x, scale.y);
        scale = {common, common};
    }
    return scale;
}

FloatPair visibleSourceSize(const ViewState& view, bool stretchToMonitor) {
    // The exact scale replaces both the fitted scale and the zoom, so neither is read here.
    if (view.exactScale > 0) {
        const float scale = static_cast<float>(view.exactScale);
        return {view.overlaySize.x / scale, view.overlaySize.y / scale};
    }
    const FloatPair scale = fitScale(view, stretchToMonitor);
    FloatPair visible{view.overlaySize.x / (scale.x * view.zoom), view.overlaySize.y / (scale.y * view.zoom)};
    if (view.sourceSize.known()) {
        // On an axis that uses its own scale the quotient above is the frame size / zoom, but
        // rounded (1920 / (1920 / 1600) is 1599.9999). Taken directly it is exact, so zoom 1
        // shows exactly the whole frame rather than a sliver less that lets the centre wander.
        const float width = static_cast<float>(view.sourceSize.width);
        const float height = static_cast<float>(view.sourceSize.height);
        // The same division as in fitScale, so exact equality is a sound test. With a shared scale
        // the axis that set the minimum matches, while the other keeps its larger quotient unless
        // both scales are equal.
        if (scale.x == view.overlaySize.x / width) visible.x = width / view.zoom;
        if (scale.y == view.overlaySize.y / height) visible.y = height / view.zoom;
    }
    return visible;
}

void clampViewCenter(ViewState& view, uint32_t width, uint32_t height, bool stretchToMonitor) {
    if (width == 0 || height == 0) return;
    const FloatPair visible = visibleSourceSize(view, stretchToMonitor);
    view.viewCenter.x = clampAxis(view.viewCenter.x, visible.x, static_cast<float>(width));
    view.viewCenter.y = clampAxis(view.viewCenter.y, visible.y, static_cast<float>(height));
}

void updateUvRect(ViewState& view, bool stretchToMonitor) {
    if (!view.sourceSize.known()) return;
    const FloatPair visible = visibleSourceSize(view, stretchToMonitor);
    const float width = static_cast<float>(view.sourceSize.width);
    const float height = static_cast<float>(view.sourceSize.height);
    float left = view.viewCenter.x - visible.x / 2.0f;
    float top = view.viewCenter.y - visible.y / 2.0f;
    if (view.exactScale > 0) {
        // Snapping can shift the origin, so the right and bottom edges below are computed from the
        // snapped value and the visible size stays the same.
        left = snappedOrigin(left, visible.x, width);
        top = snappedOrigin(top, visible.y, height);
    }
    // For a 1280 wide frame with 1706.67 pixels visible, centred at 640, left is -213.33 and u
    // runs from about -0.167 to 1.167.
    view.uvRect = {left / width, top / height, (left + visible.x) / width, (top + visible.y) / height};
}

void placeViewCenter(ViewState& view, uint32_t width, uint32_t height, bool stretchToMonitor) {
    // Returning before the flag is cleared keeps the remembered centre for the first real size.
    if (width == 0 || height == 0) return;
    if (view.rememberedCenterValid) {
        view.rememberedCenterValid = false;
        view.viewCenter = {static_cast<float>(width) * view.rememberedCenter.x,
                           static_cast<float>(height) * view.rememberedCenter.y};
    } else if (view.viewCenter.x <= 0.0f && view.viewCenter.y <= 0.0f) {
        view.viewCenter = {static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f};
    }
    clampViewCenter(view, width, height, stretchToMonitor);
}

void adaptToSourceSize(ViewState& view, uint32_t width, uint32_t height, bool stretchToMonitor) {
    const SourceSize old = view.sourceSize;
    // Stored before the centre is clamped, because visibleSourceSize reads the size from the view
    // and not from the arguments.
    view.sourceSize = {width, height};
    // Scaling needs a nonzero old size as divisor: a centre at 800 of 1600 moves to 960 of 1920. A
    // remembered centre still waiting takes precedence.
    if (!view.rememberedCenterValid && old.known()) {
        // The same picture at another pixel count: keep the centre on the same spot of it.
        view.viewCenter.x = view.viewCenter.x * static_cast<float>(width) / static_cast<float>(old.width);
        view.viewCenter.y = view.viewCenter.y * static_cast<float>(height) / static_cast<float>(old.height);
        clampViewCenter(view, width, height, stretchToMonitor);
    } else {
        placeViewCenter(view, width, height, stretchToMonitor);
    }
}

FrameOnScreen frameOnScreen(const ViewState& view) {
    const RECT& part = view.frameClientPart;
    if (part.right <= part.left || part.bottom <= part.top) return {view.gameClientOrigin, view.gameClientSize};
    // The part is relative to the client area, so its left and top are added to the client origin.
    return {POINT{view.gameClientOrigin.x + part.left, view.gameClientOrigin.y + part.top},
            FloatPair{extentOf(part.left, part.right), extentOf(part.top, part.bottom)}};
}

std::optional<FloatPair> gameToOverlay(const ViewState& view, POINT point) {
    const FrameOnScreen frame = frameOnScreen(view);
    const FloatPair& client = frame.size;
    const FloatPair& overlay = view.overlaySize;
    // These sizes are divisors or upper bounds below; an overlay of at least 1 keeps each clamp's
    // range valid.
    if (client.x < 1.0f || client.y < 1.0f || overlay.x < 1.0f || overlay.y < 1.0f) return std::nullopt;
    const UvRect& uv = view.uvRect;
    const float uSpan = uv.uMax - uv.uMin;
    const float vSpan = uv.vMax - uv.vMin;
    if (uSpan <= 0.0f || vSpan <= 0.0f) return std::nullopt;

    // A point's fraction across the frame's part of the client area is its texture coordinate.
    const float u = static_cast<float>(static_cast<int64_t>(point.x) - frame.origin.x) / client.x;
    const float v = static_cast<float>(static_cast<int64_t>(point.y) - frame.origin.y) / client.y;
    if (u < uv.uMin || u > uv.uMax || v < uv.vMin || v > uv.vMax) return std::nullopt;

    // With u running from 0.25 to 0.75 on a 1920 wide overlay, 0.5 lands on 960. The far edge
    // counts as visible and would land on 1920, so it is pulled back to 1919.
    return FloatPair{std::clamp((u - uv.uMin) / uSpan * overlay.x, 0.0f, overlay.x - 1.0f),
                     std::clamp((v - uv.vMin) / vSpan * overlay.y, 0.0f, overlay.y - 1.0f)};
}

POINT clampGameCursor(const ViewState& view, POINT cursor) {
    const FrameOnScreen frame = frameOnScreen(view);
    const FloatPair& client = frame.size;
    if (client.x < 1.0f || client.y < 1.0f) return cursor;
    return {clampCoordinate(cursor.x, frame.origin.x, client.x), clampCoordinate(cursor.y, frame.origin.y, client.y)};
}

bool centerOnGameCursor(ViewState& view, POINT& gameCursor, bool cursorAnchored, bool stretchToMonitor) {
    if (!cursorAnchored || !view.sourceSize.known()) return false;
    const FloatPair oldCenter = view.viewCenter;
    const FloatPair oldVisual = view.visualCursor;

    // The clamped position is also written back to the caller's cursor.
    gameCursor = clampGameCursor(view, gameCursor);
    const FrameOnScreen frame = frameOnScreen(view);
    view.viewCenter = {sourceCoordinate(gameCursor.x, frame.origin.x, frame.size.x, view.sourceSize.width),
                       sourceCoordinate(gameCursor.y, frame.origin.y, frame.size.y, view.sourceSize.height)};
    // The order is fixed: the clamped centre feeds uvRect, and gameToOverlay needs the new uvRect.
    // Near a frame edge the centre stops and the drawn cursor leaves the middle of the overlay
    // instead.
    clampViewCenter(view, view.sourceSize.width, view.sourceSize.height, stretchToMonitor);
    updateUvRect(view, stretchToMonitor);
    view.visualCursor = gameToOverlay(view, gameCursor).value_or(FloatPair{-1.0f, -1.0f});

    // Both are compared, since at a frame edge the cursor can move while the centre stands still.
    return view.viewCenter != oldCenter || view.visualCursor != oldVisual;
}

void applyGeometry(ViewState& view, const MeasuredGeometry& measured) {
    view.overlaySize = {extentOf(measured.overlayClient.left, measured.overlayClient.right),
                        extentOf(measured.overlayClient.top, measured.overlayClient.bottom)};
    // The overlay size is already stored by now, so it is updated even without a measured game
    // window.
    if (!measured.gameMeasured) return;
    view.gameClientSize = {extentOf(measured.gameClient.left, measured.gameClient.right),
                           extentOf(measured.gameClient.top, measured.gameClient.bottom)};
    view.gameClientOrigin = measured.gameClientOrigin;
}

void measureGeometry(ViewState& view, HWND overlayWindow, HWND gameWindow) {
    MeasuredGeometry measured;
    if (overlayWindow != nullptr && !GetClientRect(overlayWindow, &measured.overlayClient)) {
        measured.overlayClient = {0, 0, 0, 0};
    }
    // A game window that vanished since it was tracked cannot be measured; its last geometry
    // is a better guess than an unwritten rectangle.
    if (gameWindow != nullptr) {
        POINT origin{0, 0};
        // Size and origin count only together; if either call fails, applyGeometry keeps both old
        // values.
        measured.gameMeasured =
            GetClientRect(gameWindow, &measured.gameClient) != FALSE && ClientToScreen(gameWindow, &origin) != FALSE;
        measured.gameClientOrigin = origin;
    }
    applyGeometry(view, measured);
}

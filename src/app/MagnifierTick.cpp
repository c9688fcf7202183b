#include "app/MagnifierApp.h"

#include "core/FrameClock.h"
#include "core/Ticks.h"
#include "target/GameFinder.h"
#include "text/Log.h"

namespace {

// QS_ALLINPUT | QS_TOUCH | QS_POINTER: any input wakes the loop early.
constexpr DWORD kWakeMask = 0x1CFF;
constexpr DWORD kMagnifyingWaitMs = 1;
constexpr DWORD kIdleWaitMs = 16;
constexpr uint32_t kAutoSwitchOnIntervalMs = 800;
constexpr int32_t kAutoSwitchOnAttempts = 4;
constexpr uint32_t kTopmostIntervalMs = 500;

}  // namespace

int MagnifierApp::run() {
    MSG message{};
    for (;;) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
            TranslateMessage(&message);
            DispatchMessageW(&message);
            continue;
        }
        tick();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, zoomOn ? kMagnifyingWaitMs : kIdleWaitMs, kWakeMask);
    }
}

void MagnifierApp::tick() {
    notice.expire();
    trackGame();
    autoSwitchOnStep();

    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    frameTime = frameSeconds(lastQpc, now.QuadPart, qpcFrequency);
    lastQpc = now.QuadPart;

    if (!zoomOn || playMode || paused) return;

    updateUvRect(view, settings.stretchToMonitor);

    // Any window of ours that takes the foreground hands it back to the game.
    if (game.window) {
        HWND foreground = GetForegroundWindow();
        DWORD owner = 0;
        if (foreground && foreground != game.window) GetWindowThreadProcessId(foreground, &owner);
        if (owner == GetCurrentProcessId()) SetForegroundWindow(game.window);
    }

    const uint32_t tickNow = GetTickCount();
    if (ticksSince(tickNow, lastTopmostTick) > kTopmostIntervalMs) {
        overlay.keepTopmost();
        // A notice shown while magnifying stays readable above the overlay.
        notice.keepOnTop();
        lastTopmostTick = tickNow;
    }
    renderStep();
}

void MagnifierApp::autoSwitchOnStep() {
    if (!autoEnablePending || zoomOn || !game.window) return;
    const uint32_t now = GetTickCount();
    if (ticksSince(now, lastAutoEnableTick) < kAutoSwitchOnIntervalMs) return;
    lastAutoEnableTick = now;
    // A window that cannot be captured now is not a failed attempt.
    if (game.mode == WindowMode::ExclusiveSuspected || !isWindowUsable(game.window)) return;
    switchOn();
    if (zoomOn) {
        autoEnablePending = false;
    } else if (++autoEnableFailures >= kAutoSwitchOnAttempts) {
        autoEnablePending = false;
        Log::warn(L"Автовключение лупы не удалось, жди Alt+Q");
    }
}

void MagnifierApp::renderStep() {
    if (!zoomOn || !captureRunning) return;
    const uint32_t now = GetTickCount();
    const bool boosting = static_cast<int32_t>(renderBoostUntil - now) > 0;
    capture.requestFrames();
    // Backends that deliver frames on their own thread count them there; the polled ones only
    // inside latestFrame, so they must be asked every time.
    if (view.sourceSize.known() && !capture.framesArriveOnPoll() &&
        capture.frameCount() == lastRenderedFrameCount && !viewDirty && !boosting)
        return;

    Microsoft::WRL::ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!capture.latestFrame(texture, width, height) || !texture) return;

    const bool stretch = settings.stretchToMonitor;
    if (width != view.sourceSize.width || height != view.sourceSize.height) {
        adaptToSourceSize(view, width, height, stretch);
        viewDirty = true;
        Log::info(L"Source size %ux%u, view center %.1f,%.1f zoom %.1f", width, height, view.viewCenter.x,
                  view.viewCenter.y, view.zoom);
    }
    if (view.sourceSize.known()) {
        measureGeometry(view, overlay.window(), game.window);
        updateUvRect(view, stretch);
        capture.setViewArea({view.uvRect.uMin, view.uvRect.vMin, view.uvRect.uMax, view.uvRect.vMax});
    }

    const uint64_t frames = capture.frameCount();
    if (frames == lastRenderedFrameCount && !viewDirty && !boosting) return;
    const FloatPair cursor = zoomOn && !playMode ? view.visualCursor : FloatPair{-1.0f, -1.0f};
    const UvRect& uv = view.uvRect;
    renderer.drawFrame(texture.Get(), width, height, uv.uMin, uv.vMin, uv.uMax, uv.vMax, cursor.x, cursor.y,
                       settings.scalerMode, settings.sharpness);
    lastRenderedFrameCount = frames;
    viewDirty = false;
    ++framesDrawn;
    if (framesDrawn == 1 || framesDrawn % 300 == 0 || logNextFrame) {
        logNextFrame = false;
        Log::info(L"Rendered zoom frames=%llu src=%ux%u zoom=%.1f uv=%.3f,%.3f-%.3f,%.3f center=%.1f,%.1f "
                  L"overlay=%.0fx%.0f swap=%ux%u client=%.0fx%.0f stretch=%d",
                  static_cast<unsigned long long>(framesDrawn), width, height, view.zoom, uv.uMin, uv.vMin,
                  uv.uMax, uv.vMax, view.viewCenter.x, view.viewCenter.y, view.overlaySize.x,
                  view.overlaySize.y, renderer.swapWidth(), renderer.swapHeight(), view.gameClientSize.x,
                  view.gameClientSize.y, stretch ? 1 : 0);
    }
}

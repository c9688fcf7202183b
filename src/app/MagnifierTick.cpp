#include "app/MagnifierApp.h"

#include "capture/GdiBackend.h"
#include "core/DrawnView.h"
#include "core/FrameClock.h"
#include "core/FrameTiming.h"
#include "core/LoopWait.h"
#include "core/Ticks.h"
#include "target/GameFinder.h"
#include "text/Log.h"

#include <cmath>
#include <cwchar>

namespace {

// QS_ALLINPUT | QS_TOUCH | QS_POINTER: any input wakes the loop early.
constexpr DWORD kWakeMask = 0x1CFF;
// While a click is on its way to the game its events are spaced and confirmed in milliseconds.
constexpr DWORD kClickWaitMs = 1;
// While magnifying with nothing to draw: the tracked window and the focus are looked at at least
// this often even when no frame and no input comes (a still game whose capture stores nothing).
constexpr DWORD kMagnifyingLookMs = 100;
// The hotkey poll's interval while off: the poll catches a press the hook missed (a game that turns
// application hotkeys off, a hook the system removed), and a press is held far longer than 50 ms.
constexpr uint32_t kHotkeyPollMs = 50;
constexpr uint32_t kAutoSwitchOnIntervalMs = 800;
constexpr int32_t kAutoSwitchOnAttempts = 4;
constexpr uint32_t kTopmostIntervalMs = 500;
constexpr uint32_t kGraphicsRetryMs = 1000;

// Holds a flag up for as long as it lives.
class RaisedFlag {
public:
    explicit RaisedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RaisedFlag() { flag_ = false; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

int MagnifierApp::run() {
    MSG message{};
    LARGE_INTEGER woke{};
    QueryPerformanceCounter(&woke);
    bool queueMayHoldMessages = true;
    for (;;) {
        if (queueMayHoldMessages && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
            if (message.message == WM_TIMER && message.hwnd == messageWindow && message.wParam == kModalTickTimer) {
                disarmModalTick();
                continue;
            }
            // A click or key in a window of ours may start such a loop; the message window's own
            // raw input and hotkeys start none (its tray message arms in its handler).
            if (message.hwnd != messageWindow) armModalTick();
            if (settingsWindow.handleDialogMessage(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
            continue;
        }
        tick();
        // Everything but the wait is the main thread's work for the frames it presents.
        const double busyMs = millisecondsSince(woke.QuadPart, qpcFrequency);
        if (zoomOn) frameTiming.addBusy(busyMs);
        if (benchLog) {
            if (const std::optional<ClickCostSummary> cost = cursorSteering.tickDone(busyMs))
                Log::info(L"Bench click main=%.2f ms longest tick=%.2f ms over %u ticks, %u frames presented",
                          cost->workMs, cost->longestTickMs, cost->ticks, cost->framesPresented);
        }
        // Under Wine each empty PeekMessage asks the server (40 to 160 us). While magnifying, a wait
        // that looks at what is in the queue, not only at what is new, and ends for a time-out or
        // one of the events says that nothing is there to look at.
        const bool magnifying = zoomOn;
        HANDLE events[2] = {};
        DWORD eventCount = 0;
        const DWORD waitMs = nextWait(events, eventCount);
        const DWORD waited = MsgWaitForMultipleObjectsEx(eventCount, eventCount ? events : nullptr, waitMs,
                                                         kWakeMask, magnifying ? MWMO_INPUTAVAILABLE : 0);
        queueMayHoldMessages = !magnifying || !(waited == WAIT_TIMEOUT || waited < WAIT_OBJECT_0 + eventCount);
        QueryPerformanceCounter(&woke);
    }
}

// The loop sleeps until the next thing falls due. While off: messages (the hook's hotkeys among
// them), the poll, the tracker's timers and whatever else of the tick is pending. While on: the
// hook's input, the copier's frames and, while something waits for it, the frame clock, which
// wakes once a refresh interval.
DWORD MagnifierApp::nextWait(HANDLE (&events)[2], DWORD& eventCount) const {
    eventCount = 0;
    if (zoomOn) {
        if (const HANDLE input = inputHooks.inputEvent()) events[eventCount++] = input;
        const bool drawing = !playMode && !paused && captureRunning;
        if (const HANDLE frames = capture.frameStoredEvent(); drawing && frames) events[eventCount++] = frames;
        if (cursorSteering.clicksInFlight()) return kClickWaitMs;
        if (!frameClockNeeded()) return kMagnifyingLookMs;
        const int64_t untilSlotUs = usUntilNextSlot(nowMicroseconds(), frameIntervalUs);
        return static_cast<DWORD>((untilSlotUs + 999) / 1000);
    }
    const uint32_t now = GetTickCount();
    const DueTick dues[] = {gameTracker.nextCheckDue(), configCheckDue(), notice.dueAt(), autoSwitchOnDue(),
                            graphicsLost ? DueTick{lastGraphicsAttemptTick + kGraphicsRetryMs} : std::nullopt};
    return msUntilEarliest(now, dues, kHotkeyPollMs);
}

// Whether the next refresh interval has work for the tick: a view or a frame still to draw, a view
// that moves by itself, a pad to read, frames that come only from a look at the capture, or the
// focus to watch while nothing is drawn. Otherwise the copier's frames and the input wake the loop.
bool MagnifierApp::frameClockNeeded() const {
    if (playMode || paused || !captureRunning || capture.framesArriveOnPoll()) return true;
    const bool boosting = static_cast<int32_t>(renderBoostUntil - GetTickCount()) > 0;
    return zoom.viewDirty() || boosting || zoom.animating() || zoom.panning() || inputHooks.gamepadConnected() ||
           capture.frameCount() != lastRenderedFrameCount;
}

DueTick MagnifierApp::autoSwitchOnDue() const {
    if (!autoEnablePending || zoomOn || !game.window) return std::nullopt;
    return lastAutoEnableTick + kAutoSwitchOnIntervalMs;
}

void MagnifierApp::armModalTick() {
    if (modalTickArmed) return;
    modalTickArmed = SetTimer(messageWindow, kModalTickTimer, kModalTickMs, nullptr) != 0;
}

void MagnifierApp::disarmModalTick() {
    if (!modalTickArmed) return;
    KillTimer(messageWindow, kModalTickTimer);
    modalTickArmed = false;
}

// Only a system modal loop ticks here: the tick itself and a switch-on's wait for its first frame
// pump messages too, and a tick inside either would run into the middle of it.
void MagnifierApp::tickInModalLoop() {
    if (tickRunning || switchingOn) return;
    const RaisedFlag modal(inModalLoop);
    tick();
}

// One tick in the order each phase needs the one before: what arrived, the tracked game, the mode,
// then, while magnifying, the view, the cursor and the picture.
void MagnifierApp::tick() {
    const RaisedFlag running(tickRunning);
    inputPhase();
    trackGame();
    modePhase();
    if (!zoomOn) {
        // Nothing may pile up for the next spell.
        drainInput();
        return;
    }
    if (playMode || paused) {
        drainInput();
        cursorSteering.unclipCursor();
        cursorSteering.restoreSystemCursor(game.window != nullptr);
        return;
    }
    viewPhase();
    cursorPhase();
    renderPhase();
}

// The hotkeys and tray choices the message procedures recorded, the hook's reports and the
// config file edited outside.
void MagnifierApp::inputPhase() {
    applyCommands();
    notice.expire();
    // Only the magnifier's input reads it; switching off clears it, and switch-on sets it again.
    if (zoomOn) inputHooks.setGameFocused(gameHasFocus());
    // What the poll finds arrives as a message, recorded for the next tick like the others.
    inputHooks.pollHotkeys();
    watchConfigFile();
}

// The mode, and the time since the last tick (taken after the mode: a resume starts it afresh).
void MagnifierApp::modePhase() {
    autoSwitchOnStep();
    if (graphicsLost && ticksSince(GetTickCount(), lastGraphicsAttemptTick) >= kGraphicsRetryMs) {
        lastGraphicsAttemptTick = GetTickCount();
        graphicsLost = !recreateGraphics();
    }
    watchFocus();
    if (const TrayFacts facts = trayFacts(); !(facts == shownTrayFacts)) {
        shownTrayFacts = facts;
        settingsWindow.setTrayTip(trayTipText(facts));
    }
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    frameTime = frameSeconds(lastQpc, now.QuadPart, qpcFrequency);
    lastQpc = now.QuadPart;
}

void MagnifierApp::viewPhase() {
    pan(frameTime);
    advanceZoomAnimation();
    updateUvRect(zoom.view(), settings.stretchToMonitor);
}

void MagnifierApp::cursorPhase() {
    // Any window of ours that takes the foreground hands it back to the game, except the
    // settings window while it is open, and a menu or dialog of ours, which would close.
    if (game.window && !settingsWindow.isVisible() && !inModalLoop) {
        const HWND foreground = GetForegroundWindow();
        if (foreground && foreground != game.window && processIdOf(foreground) == GetCurrentProcessId())
            SetForegroundWindow(game.window);
    }
    cursorTickStep();
}

void MagnifierApp::renderPhase() {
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

ViewArea MagnifierApp::copiedViewArea() const {
    // The inset shows the whole frame, so the whole frame is copied while it shows.
    if (settings.overview) return ViewArea{0.0f, 0.0f, 1.0f, 1.0f};
    const UvRect& uv = zoom.view().uvRect;
    return ViewArea{uv.uMin, uv.vMin, uv.uMax, uv.vMax};
}

void MagnifierApp::renderStep() {
    if (!zoomOn) return;
    keepCaptureAlive();
    if (!zoomOn || !captureRunning) return;
    const uint32_t now = GetTickCount();
    const bool boosting = static_cast<int32_t>(renderBoostUntil - now) > 0;
    capture.requestFrames();
    ViewState& view = zoom.view();
    // Backends that deliver frames on their own thread count them there; the polled ones only
    // inside latestFrame, so they must be asked every time.
    if (view.sourceSize.known() && !capture.framesArriveOnPoll() &&
        capture.frameCount() == lastRenderedFrameCount && !zoom.viewDirty() && !boosting)
        return;

    Microsoft::WRL::ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0;
    uint32_t height = 0;
    FrameFreshness fresh;
    RECT clientPart{0, 0, 0, 0};
    if (!capture.latestFrame(texture, width, height, &fresh, &clientPart) || !texture) return;

    const bool stretch = settings.stretchToMonitor;
    // A client area partly off the duplicated monitor: the frame shows only what is on it.
    if (!EqualRect(&clientPart, &view.frameClientPart)) {
        view.frameClientPart = clientPart;
        if (zoomOn) cursorSteering.remapWhenAnchored();
        zoom.markViewDirty();
    }
    if (width != view.sourceSize.width || height != view.sourceSize.height) {
        adaptToSourceSize(view, width, height, stretch);
        if (zoomOn) cursorSteering.remapWhenAnchored();
        cursorSteering.markGeometryStale();
        zoom.markViewDirty();
        drawnUv.reset();
        zoom.logSourceSize();
    }
    if (view.sourceSize.known()) {
        cursorSteering.refreshGeometry(cursorScene());
        zoom.syncExactScale(false);
        updateUvRect(view, stretch);
        capture.setViewArea(copiedViewArea());
    }

    const uint64_t frames = capture.frameCount();
    if (frames == lastRenderedFrameCount && !zoom.viewDirty() && !boosting) return;

    // A view beyond the part of the frame that is new waits for a copy that holds it.
    ViewChoiceInput choiceInput;
    choiceInput.fresh = fresh;
    choiceInput.wake = capture.wakeGeneration();
    choiceInput.width = width;
    choiceInput.height = height;
    choiceInput.wanted = view.uvRect;
    choiceInput.lastDrawn = drawnUv;
    choiceInput.cursor = zoomOn && !playMode ? view.visualCursor : FloatPair{-1.0f, -1.0f};
    choiceInput.overlaySize = view.overlaySize;
    choiceInput.reachPx = scalerReachPx(settings.scalerMode, (view.uvRect.uMax - view.uvRect.uMin) * width,
                                        (view.uvRect.vMax - view.uvRect.vMin) * height, renderer.swapWidth(),
                                        renderer.swapHeight());
    choiceInput.wholeFrameNeeded = settings.overview;
    const ViewChoice choice = chooseDrawnView(choiceInput);
    if (choice.copyWanted) capture.requestCopyNow();
    const bool wanted = choice.view == DrawnView::Wanted;
    if (benchLog) noteViewStall(wanted);
    // The last view again only for a newer picture of it.
    if (choice.view == DrawnView::None || (!wanted && frames == lastRenderedFrameCount && !boosting)) return;
    // At most one frame a refresh interval, in the boost too: the monitor would show no more.
    const int64_t slot = frameSlot(nowMicroseconds(), frameIntervalUs);
    if (slot == presentedSlot) return;
    const UvRect& uv = choice.uv;
    const std::optional<InsetDraw> inset =
        settings.overview ? zoom.overviewInset(renderer.swapWidth(), renderer.swapHeight(), width, height, uv,
                                               choice.cursor, cursorExtent(renderer.cursorStyle()))
                          : std::nullopt;
    const bool presented =
        renderer.drawFrame(texture.Get(), width, height, uv.uMin, uv.vMin, uv.uMax, uv.vMax, choice.cursor.x,
                           choice.cursor.y, settings.scalerMode, settings.sharpness, inset ? &*inset : nullptr);
    if (renderer.deviceLost()) {
        texture.Reset();
        recoverFromDeviceLoss();
        return;
    }
    if (presented) presentedSlot = slot;
    // Hidden until now, the overlay shows this spell's picture from its first moment.
    if (overlayShowPending && wanted && presented) showOverlay();
    cursorSteering.framePresented();
    lastRenderedFrameCount = frames;
    drawnUv = uv;
    // The view stays to be drawn until it is.
    if (wanted) zoom.viewDrawn();
    ++framesDrawn;
    // Frames forced by the boost window come whatever changed and would hide the steady cost.
    if (boosting) {
        frameTiming.reset();
    } else if (const std::optional<TimingSummary> timing = frameTiming.framePresented()) {
        Log::info(L"Main thread per presented frame: median %.2f ms p99 %.2f ms over %u frames", timing->medianMs,
                  timing->p99Ms, timing->frames);
    }
    if (wanted) zoom.logZoomStepFrame(uv, cursorSteering.gameCursor());
    // A zoom step's view is the one at its target, so its line waits for the end of the move.
    const bool viewShown = wanted && !zoom.animating();
    if (framesDrawn == 1 || framesDrawn % 300 == 0 || (logNextFrame && viewShown)) {
        if (viewShown) logNextFrame = false;
        wchar_t exact[64] = L"";
        if (view.exactScale > 0)
            std::swprintf(exact, 64, L" exact=%d origin=%ld,%ld", view.exactScale,
                          std::lround(uv.uMin * static_cast<float>(width)), std::lround(uv.vMin * static_cast<float>(height)));
        Log::info(L"Rendered zoom frames=%llu src=%ux%u zoom=%.1f uv=%.3f,%.3f-%.3f,%.3f center=%.1f,%.1f "
                  L"overlay=%.0fx%.0f swap=%ux%u client=%.0fx%.0f stretch=%d%s",
                  static_cast<unsigned long long>(framesDrawn), width, height, view.zoom, uv.uMin, uv.vMin,
                  uv.uMax, uv.vMax, view.viewCenter.x, view.viewCenter.y, view.overlaySize.x,
                  view.overlaySize.y, renderer.swapWidth(), renderer.swapHeight(), view.gameClientSize.x,
                  view.gameClientSize.y, stretch ? 1 : 0, exact);
    }
}

// Ticks whose view could not be drawn from the latest copy, and how long each run of them lasted.
void MagnifierApp::noteViewStall(bool wantedDrawable) {
    if (!wantedDrawable) {
        if (viewStallTicks++ == 0) viewStallSince = nowMs();
        return;
    }
    if (viewStallTicks == 0) return;
    Log::info(L"Bench view stalled %u ticks over %.1f ms", viewStallTicks, nowMs() - viewStallSince);
    viewStallTicks = 0;
}

void MagnifierApp::showOverlayWithNextFrame() {
    overlay.placeOnMonitor(game.monitor);
    overlayShowPending = true;
    frameIntervalUs = refreshIntervalUs(monitorRefreshHz(game.monitor));
    // What the last spell presented holds up no frame of this one.
    presentedSlot = -1;
}

void MagnifierApp::showOverlay() {
    overlayShowPending = false;
    overlay.show();
    if (holdShownOverlayMs == 0) return;
    Log::info(L"Overlay held %u ms", holdShownOverlayMs);
    Sleep(holdShownOverlayMs);
}


void MagnifierApp::recoverFromDeviceLoss() {
    // The overlay must not stay over the game with a picture that can no longer change.
    switchOff();
    rebuildGraphics();
}

void MagnifierApp::rebuildGraphics() {
    capture.stop();
    captureRunning = false;
    lastGraphicsAttemptTick = GetTickCount();
    graphicsLost = !recreateGraphics();
}

bool MagnifierApp::recreateGraphics() {
    // Everything made on the old device goes first, last made first.
    renderer.release();
    capture.release();
    graphics.release();
    if (!graphics.create() || !capture.init(graphics.device(), graphics.context())) {
        Log::error(L"Direct3D device not recreated, trying again in 1 s");
        return false;
    }
    capture.setDuplicationAllowed(overlay.excludedFromCapture());
    if (!renderer.init(graphics.device(), graphics.context(), graphics.factory(), overlay.window())) {
        Log::error(L"Direct3D device not recreated, trying again in 1 s");
        return false;
    }
    applyCursorStyle();
    Log::info(L"Direct3D device, capture session and renderer recreated");
    return true;
}

/*
 * Moves the magnifier in and out of play mode and pause, and decides when the game counts as
 * focused. Each change goes through changeMode, which can refuse an event; the toggles and the
 * resume go on only when it applied. watchFocus runs in every tick's modePhase, gives
 * watchFocusStep a snapshot and keeps the returned state for the next tick.
 */
#include "app/MagnifierApp.h"

#include "core/FocusWatch.h"
#include "target/GameFinder.h"
#include "text/Log.h"
#include "text/UiText.h"

namespace {

constexpr uint32_t kPlayModeNoticeMs = 1800;
constexpr uint32_t kResumeBoostMs = 1000;

}  // namespace

bool MagnifierApp::gameHasFocus() const {
    if (!game.window) return false;
    const HWND foreground = GetForegroundWindow();
    if (foreground == game.window) return true;
    // A dialog or a second window of the game counts as the game.
    if (foreground && game.processId != 0 && processIdOf(foreground) == game.processId) return true;
    // Windows can report no foreground window while activation moves between windows; while
    // magnifying with the settings closed, that gap still counts as focus.
    return zoomOn && !settingsWindow.isVisible() && !foreground;
}

void MagnifierApp::togglePlayMode() {
    const ModeStep step = changeMode(ModeEvent::PlayModeHotkey);
    if (!step.applies) {
        notice.show(game.monitor, uiText(kUiTextSwitchOnFirst), kPlayModeNoticeMs);
        return;
    }
    // changeMode has already released the cursor and hidden the overlay, so only the report is
    // left.
    if (step.leavesView) {
        notice.show(game.monitor, uiText(kUiTextPlayModeOn), kPlayModeNoticeMs);
        Log::info(L"Play mode on: overlay hidden, cursor released");
    } else {
        // This only marks the overlay as pending; renderStep shows it once the wanted view has
        // been presented.
        showOverlayWithNextFrame();
        cursorSteering.anchorCursor(cursorScene(), gameHasFocus());
        notice.show(game.monitor, uiText(kUiTextPlayModeOff), kPlayModeNoticeMs);
        Log::info(L"Play mode off: cursor map on");
    }
    logFocus(L"play-mode");
}

void MagnifierApp::togglePause() {
    if (paused) {
        pauseHeld = false;
        resumeMagnifier();
        return;
    }
    if (!changeMode(ModeEvent::FocusAway).applies) {
        notice.show(game.monitor, uiText(kUiTextSwitchOnFirst), kPlayModeNoticeMs);
        return;
    }
    pauseHeld = true;
    Log::info(L"Лупа на паузе: выбрано в меню трея");
    logFocus(L"pause");
}

void MagnifierApp::watchFocus() {
    // A hold ends with its pause, however that ended, so it cannot carry over into a later one.
    if (!paused) pauseHeld = false;
    FocusWatchInput in;
    in.onWithGame = zoomOn && !playMode && game.window;
    in.applies = in.onWithGame && settings.stretchWindowed && game.mode == WindowMode::Windowed;
    in.held = pauseHeld;
    in.paused = paused;
    in.pausedForSettings = pausedForSettings;
    in.now = GetTickCount();
    in.focusAwaySince = focusAwaySince;
    if (in.onWithGame) {
        const HWND foreground = GetForegroundWindow();
        in.foreground = classifyForeground({foreground != nullptr, foreground == game.window, processIdOf(foreground)},
                                           game.processId, GetCurrentProcessId(), settingsWindow.isVisible());
    }
    const FocusWatchStep step = watchFocusStep(in);
    focusAwaySince = step.focusAwaySince;
    pausedForSettings = step.pausedForSettings;
    switch (step.action) {
    case FocusAction::Pause:
        if (changeMode(ModeEvent::FocusAway).applies) Log::info(L"Лупа приостановлена: на переднем плане другое окно");
        break;
    case FocusAction::PauseForSettings:
        if (changeMode(ModeEvent::FocusAway).applies) Log::info(L"Лупа на паузе: на переднем плане окно настроек");
        break;
    case FocusAction::Resume: resumeMagnifier(); break;
    case FocusAction::ClearPause: changeMode(ModeEvent::PauseCleared); break;
    case FocusAction::None: break;
    }
}

void MagnifierApp::resumeMagnifier() {
    if (!changeMode(ModeEvent::FocusBack).applies) return;
    showOverlayWithNextFrame();
    renderer.ensureSize();
    cursorSteering.measureWindows(cursorScene());
    zoom.markViewDirty();
    lastRenderedFrameCount = 0;
    // Within this window renderStep draws even without a new frame: resumed at tick 5000, it does
    // so until 6000.
    renderBoostUntil = GetTickCount() + kResumeBoostMs;
    cursorSteering.anchorCursor(cursorScene(), gameHasFocus());
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    // modePhase measures frameTime right after watchFocus, so the first pan after a resume covers
    // only the time since this point.
    lastQpc = now.QuadPart;
    Log::info(L"Лупа возобновлена: фокус вернулся в игру");
}

#include "app/MagnifierApp.h"

#include "target/GameFinder.h"
#include "text/Log.h"
#include "text/UiText.h"

#include <cwchar>
#include <utility>

namespace {

constexpr uint32_t kGameNotFoundNoticeMs = 2500;
constexpr uint32_t kNoLiveFrameNoticeMs = 4000;
constexpr uint32_t kGraphicsLostNoticeMs = 4000;
constexpr uint32_t kZoomNoticeMs = 1000;
constexpr uint32_t kSwitchOnBoostMs = 3000;

}  // namespace

ModeStep MagnifierApp::changeMode(ModeEvent event) {
    const ModeStep step = nextMode(mode, event);
    if (!step.applies) return step;
    if (step.leavesView) {
        // Every way out of the steered view: the game gets its buttons' ups, the user the cursor.
        cursorSteering.releaseCursor(cursorScene());
        overlay.hide();
    }
    mode = step.mode;
    if (step.leavesView || mode == MagnifierMode::Off) overlayShowPending = false;
    inputHooks.setSteering(steersView(mode));
    return step;
}

void MagnifierApp::switchOn() {
    // Hotkeys dispatched while the capture waits for its first frame must not start a second
    // switch-on inside this one.
    if (!changeMode(ModeEvent::SwitchOnStarted).applies) return;
    switchOnSteps();
    if (switchingOn) changeMode(ModeEvent::SwitchOnFailed);
}

void MagnifierApp::switchOnSteps() {
    if (!isLiveWindow(game.window)) {
        notice.show(game.monitor, uiText(kUiTextGameNotFound), kGameNotFoundNoticeMs);
        return;
    }
    // A device lost while the magnifier was off shows only when asked; made anew here, this
    // press still switches on.
    const HRESULT removed = graphics.removedReason();
    if (!graphicsLost && FAILED(removed)) {
        Log::error(L"Direct3D device lost before switch-on, reason 0x%08X", static_cast<unsigned>(removed));
        rebuildGraphics();
    }
    // Without a renderer the overlay would cover the game with nothing drawn.
    if (graphicsLost) {
        notice.show(game.monitor, uiText(kUiTextGraphicsRestoring), kGraphicsLostNoticeMs);
        return;
    }
    // The capture may have died while the magnifier was off (a lock screen, a UAC prompt).
    if (captureRunning && !capture.running()) {
        Log::warn(L"Захват остановился, пока лупа была выключена (backend=%s), запускаю заново", capture.backendName());
        captureRunning = false;
    }
    placeSwitchOnView();
    if (!captureRunning) {
        gameTracker.reclassifyGame();
        startCapture();
        if (!switchingOn) return;
        if (!isLiveWindow(game.window)) {
            notice.show(game.monitor, uiText(kUiTextGameNotFound), kGameNotFoundNoticeMs);
            return;
        }
        if (!captureRunning) {
            notice.show(game.monitor, uiText(kUiTextNoLiveFrame), kNoLiveFrameNoticeMs);
            return;
        }
        // The first frame's size places this spell's view before anything is drawn.
        adoptSwitchOnFrameSize();
    } else {
        // A copier that slept since the last spell still holds that spell's picture (asking for
        // the frame wakes it): the overlay waits for a new one.
        Microsoft::WRL::ComPtr<ID3D11Texture2D> texture;
        uint32_t width = 0;
        uint32_t height = 0;
        FrameFreshness fresh;
        const auto current = [this](uint32_t, uint32_t, const FrameFreshness& frame) {
            return frame.wake == capture.wakeGeneration();
        };
        if (capture.latestFrame(texture, width, height, &fresh) && !current(width, height, fresh)) {
            const FrameWait wait = waitForFrame(current);
            if (wait == FrameWait::Quitting || !switchingOn) return;
            if (wait == FrameWait::Abandoned) {
                notice.show(game.monitor, uiText(kUiTextGameNotFound), kGameNotFoundNoticeMs);
                return;
            }
        }
        adoptSwitchOnFrameSize();
    }
    const bool stretch = settings.stretchToMonitor;
    showOverlayWithNextFrame();
    renderer.ensureSize();
    cursorSteering.measureWindows(cursorScene());
    zoom.syncExactScale(true);
    ViewState& view = zoom.view();
    if (view.sourceSize.known()) updateUvRect(view, stretch);

    zoom.markViewDirty();
    drawnUv.reset();
    lastRenderedFrameCount = 0;
    renderBoostUntil = GetTickCount() + kSwitchOnBoostMs;
    logNextFrame = true;
    changeMode(ModeEvent::SwitchOnDone);

    inputHooks.setActive(true);
    inputHooks.setGameWindow(game.window);
    cursorSteering.anchorCursor(cursorScene(), gameHasFocus(), cursorSteering.takeSwitchOnPoint());

    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    lastQpc = now.QuadPart;
    logFocus(L"zoom-on");
    showZoomNotice();
    Log::info(L"Zoom on %.1fx center=%.1f,%.1f", view.zoom, view.viewCenter.x, view.viewCenter.y);
}

// The zoom and view this spell opens with.
void MagnifierApp::placeSwitchOnView() {
    // A stretched windowed game opens on the whole game window over the whole monitor.
    zoom.placeSwitchOnView(settings.stretchWindowed && game.mode == WindowMode::Windowed);
    cursorSteering.forgetSwitchOnPoint();
    if (zoom.view().sourceSize.known()) placeSwitchOnCenter();
}

// Where the spell's view and its game cursor start, so that the first frame shows what stays:
// the game cursor starts at the real cursor and the view around it. The remembered view is the
// view only until the cursor map engages (another window was in front at the switch-on). Named
// to a running capture before its copier wakes, the first copy after the sleep takes only that
// view's part.
void MagnifierApp::placeSwitchOnCenter() {
    const bool stretch = settings.stretchToMonitor;
    overlay.placeOnMonitor(game.monitor);
    cursorSteering.measureWindows(cursorScene());
    zoom.syncExactScale(true);
    ViewState& view = zoom.view();
    placeViewCenter(view, view.sourceSize.width, view.sourceSize.height, stretch);
    updateUvRect(view, stretch);
    if (gameHasFocus()) cursorSteering.centerOnSwitchOnPoint(view, stretch);
    if (captureRunning) capture.setViewArea(copiedViewArea());
}

// The frame the switch-on waited for has another size than the view knows (the first frame of the
// run, or the game resized while off).
void MagnifierApp::adoptSwitchOnFrameSize() {
    Microsoft::WRL::ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!capture.latestFrame(texture, width, height) || !texture) return;
    ViewState& view = zoom.view();
    if (width == view.sourceSize.width && height == view.sourceSize.height) return;
    // A remembered centre not used yet is placed below.
    if (view.sourceSize.known() && !view.rememberedCenterValid)
        adaptToSourceSize(view, width, height, settings.stretchToMonitor);
    else
        view.sourceSize = {width, height};
    placeSwitchOnCenter();
    zoom.logSourceSize();
}

void MagnifierApp::switchOff() {
    autoEnablePending = false;
    if (switchingOn) {
        // Pressed, or the game lost, while the switch-on waits for its frame: it ends there,
        // having shown nothing and taken neither the cursor nor the mouse yet.
        changeMode(ModeEvent::SwitchOff);
        Log::info(L"Switch-on ended before its first frame");
        return;
    }
    if (!zoomOn) return;
    zoom.rememberZoom();
    changeMode(ModeEvent::SwitchOff);
    inputHooks.setActive(false);
    saveView();
    logFocus(L"zoom-off");
    Log::info(L"Zoom off, remembered %.1fx center=%.1f,%.1f", zoom.rememberedZoom(), zoom.view().viewCenter.x,
              zoom.view().viewCenter.y);
}

void MagnifierApp::offHotkey() {
    if (paused) return;
    if (!zoomOn || !settings.stretchWindowed || !game.window || game.mode != WindowMode::Windowed) {
        switchOff();
        return;
    }
    if (playMode) {
        togglePlayMode();
        return;
    }
    // Stretched windowed game: back to the whole-window view instead of switching off.
    zoom.showWholeWindow();
    cursorSteering.centerViewOnGameCursor(zoom.view(), settings.stretchToMonitor);
    logNextFrame = true;
    showZoomNotice();
    Log::info(L"Alt+W: возврат к %.1fx (окно растянуто)", zoom.view().zoom);
}

// The view memory goes into the record whenever a spell ends; into config.json only with
// rememberView.
void MagnifierApp::saveView() {
    const bool kept = zoom.saveView();
    settingsWindow.followSettings();
    if (!kept) return;
    saveSettings();
    Log::info(L"Сохранён вид: zoom=%.1f centerUV=%.3f,%.3f", settings.lastZoom, settings.lastCenterU,
              settings.lastCenterV);
}

void MagnifierApp::showZoomNotice() {
    // During a step the zoom it goes to, not where the move is.
    wchar_t text[32];
    std::swprintf(text, 32, L"%.1fx", static_cast<double>(zoom.rememberedZoom()));
    notice.show(game.monitor, text, kZoomNoticeMs);
}

void MagnifierApp::logFocus(const wchar_t* tag) {
    HWND foreground = GetForegroundWindow();
    wchar_t title[256] = {};
    if (foreground) GetWindowTextW(foreground, title, 256);
    const bool overlayForeground = foreground && foreground == overlay.window();
    Log::info(L"Focus[%s]: fg=%p '%s' gameFg=%d overlayFg=%d zoom=%.1f on=%d", tag, static_cast<void*>(foreground),
              title, foreground && foreground == game.window ? 1 : 0, overlayForeground ? 1 : 0, zoom.view().zoom,
              zoomOn ? 1 : 0);
    if (overlayForeground) Log::error(L"Оверлей стал foreground — это запрещено");
}

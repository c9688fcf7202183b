#include "app/MagnifierApp.h"

#include "core/ExactScale.h"
#include "core/ZoomSteps.h"
#include "settings/SettingsWriter.h"
#include "target/GameFinder.h"
#include "text/Log.h"
#include "text/UiText.h"

#include <algorithm>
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
    if (!game.window || !isLiveWindow(game.window)) {
        notice.show(game.monitor, uiText(77), kGameNotFoundNoticeMs);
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
        notice.show(game.monitor, uiText(86), kGraphicsLostNoticeMs);
        return;
    }
    // The capture may have died while the magnifier was off (a lock screen, a UAC prompt).
    if (captureRunning && !capture.running()) {
        Log::warn(L"Захват остановился, пока лупа была выключена (backend=%s), запускаю заново", capture.backendName());
        captureRunning = false;
    }
    placeSwitchOnView();
    if (!captureRunning) {
        reclassifyGame();
        startCapture();
        if (!switchingOn) return;
        if (!isLiveWindow(game.window)) {
            notice.show(game.monitor, uiText(77), kGameNotFoundNoticeMs);
            return;
        }
        if (!captureRunning) {
            notice.show(game.monitor, uiText(78), kNoLiveFrameNoticeMs);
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
                notice.show(game.monitor, uiText(77), kGameNotFoundNoticeMs);
                return;
            }
        }
        adoptSwitchOnFrameSize();
    }
    const bool stretch = settings.stretchToMonitor;
    showOverlayWithNextFrame();
    renderer.ensureSize();
    cursorSteering.measureWindows(cursorScene());
    syncExactScale(true);
    if (view.sourceSize.known()) updateUvRect(view, stretch);

    viewDirty = true;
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
    if (settings.stretchWindowed && game.mode == WindowMode::Windowed) {
        // The whole game window over the whole monitor, whatever the last spell ended at.
        rememberedZoom = settings.zoomMin;
        view.rememberedCenterValid = false;
        view.viewCenter = {0.0f, 0.0f};
    }
    // Switch-on is instant, whatever a step of the last spell left.
    endZoomAnimation();
    view.zoom = rememberedZoom;
    view.exactScale = 0;
    cursorSteering.forgetSwitchOnPoint();
    if (view.sourceSize.known()) placeSwitchOnCenter();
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
    syncExactScale(true);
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
    if (width == view.sourceSize.width && height == view.sourceSize.height) return;
    // A remembered centre not used yet is placed below.
    if (view.sourceSize.known() && !view.rememberedCenterValid)
        adaptToSourceSize(view, width, height, settings.stretchToMonitor);
    else
        view.sourceSize = {width, height};
    placeSwitchOnCenter();
    logSourceSize();
}

void MagnifierApp::logSourceSize() const {
    Log::info(L"Source size %ux%u, view center %.1f,%.1f zoom %.1f", view.sourceSize.width, view.sourceSize.height,
              view.viewCenter.x, view.viewCenter.y, view.zoom);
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
    endZoomAnimation();
    rememberedZoom = view.zoom;
    changeMode(ModeEvent::SwitchOff);
    inputHooks.setActive(false);
    saveView();
    logFocus(L"zoom-off");
    Log::info(L"Zoom off, remembered %.1fx center=%.1f,%.1f", rememberedZoom, view.viewCenter.x,
              view.viewCenter.y);
}

void MagnifierApp::zoomIn() {
    if (!zoomOn) {
        switchOn();
        return;
    }
    if (paused) return;
    stepZoom(+1);
    Log::info(L"Zoom in -> %.1fx", rememberedZoom);
}

void MagnifierApp::zoomOut() {
    if (!zoomOn || paused) return;
    stepZoom(-1);
    Log::info(L"Zoom out -> %.1fx", rememberedZoom);
}

void MagnifierApp::stepZoom(int direction) {
    if (view.exactScale > 0) {
        // Whole scales only, so no eased values in between.
        const float fit = fitScale(view, false).x;
        const ExactScaleRange range = exactScaleRange(fit, settings.zoomMin, settings.zoomMax);
        view.exactScale = steppedExactScale(view.exactScale, direction, range);
        view.zoom = rememberedZoom = static_cast<float>(view.exactScale) / fit;
    } else {
        // Steps pressed during a move go on from where that move ends.
        const float from = zoomAnimation.moving() ? zoomAnimation.target() : view.zoom;
        rememberedZoom = steppedZoom(from, direction, settings.zoomStep, settings.zoomMin, settings.zoomMax);
        zoomSampledAt = nowMs();
        zoomAnimation.start(view.zoom, rememberedZoom, zoomSampledAt, settings.zoomAnimationMs);
        logZoomStepFrames = zoomAnimation.moving();
        view.zoom = zoomAnimation.zoomAt(zoomSampledAt);
    }
    viewDirty = true;
    logNextFrame = true;
    showZoomNotice();
}

void MagnifierApp::advanceZoomAnimation() {
    if (!zoomAnimation.moving()) return;
    zoomSampledAt = nowMs();
    view.zoom = zoomAnimation.zoomAt(zoomSampledAt);
    if (view.sourceSize.known())
        clampViewCenter(view, view.sourceSize.width, view.sourceSize.height, settings.stretchToMonitor);
    // Drawn every tick of the move, a still picture too.
    viewDirty = true;
}

void MagnifierApp::endZoomAnimation() {
    if (!zoomAnimation.moving()) return;
    // A step's target is the remembered zoom (brought into new limits when settings changed).
    view.zoom = rememberedZoom;
    zoomAnimation.finish();
}

void MagnifierApp::syncExactScale(bool fromZoom) {
    if (!settings.pixelExactZoom) {
        view.exactScale = 0;
        return;
    }
    if (!view.sourceSize.known()) return;
    const float fit = fitScale(view, false).x;
    const ExactScaleRange range = exactScaleRange(fit, settings.zoomMin, settings.zoomMax);
    const int scale = fromZoom || view.exactScale == 0 ? exactScaleFor(fit, view.zoom, range)
                                                       : std::clamp(view.exactScale, range.low, range.high);
    if (scale != view.exactScale) viewDirty = true;
    view.exactScale = scale;
    view.zoom = rememberedZoom = static_cast<float>(scale) / fit;
}

double MagnifierApp::nowMs() const {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return qpcFrequency > 0 ? static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(qpcFrequency) : 0.0;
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
    const bool stretch = settings.stretchToMonitor;
    zoomAnimation.finish();
    view.zoom = rememberedZoom = settings.zoomMin;
    syncExactScale(true);
    if (view.sourceSize.known()) {
        view.viewCenter = {static_cast<float>(view.sourceSize.width) / 2.0f,
                           static_cast<float>(view.sourceSize.height) / 2.0f};
        clampViewCenter(view, view.sourceSize.width, view.sourceSize.height, stretch);
        updateUvRect(view, stretch);
        cursorSteering.centerViewOnGameCursor(view, stretch);
    }
    viewDirty = true;
    logNextFrame = true;
    showZoomNotice();
    Log::info(L"Alt+W: возврат к %.1fx (окно растянуто)", view.zoom);
}

void MagnifierApp::toggleOverview() {
    settings.overview = !settings.overview;
    Log::info(settings.overview ? L"Overview on" : L"Overview off");
    loggedInsetPicture.reset();
    viewDirty = true;
    settingsWindow.followSettings();
    if (!configPath.empty()) writeSettings(configPath, settings);
}

void MagnifierApp::saveView() {
    const SourceSize& size = view.sourceSize;
    if (size.known() && view.viewCenter.x > 0.0f && view.viewCenter.y > 0.0f) {
        settings.lastCenterU = std::clamp(view.viewCenter.x / static_cast<float>(size.width), 0.0f, 1.0f);
        settings.lastCenterV = std::clamp(view.viewCenter.y / static_cast<float>(size.height), 0.0f, 1.0f);
    }
    settings.lastZoom = rememberedZoom;
    settingsWindow.followSettings();
    if (!settings.rememberView) return;
    if (!configPath.empty()) writeSettings(configPath, settings);
    Log::info(L"Сохранён вид: zoom=%.1f centerUV=%.3f,%.3f", settings.lastZoom, settings.lastCenterU,
              settings.lastCenterV);
}

void MagnifierApp::showZoomNotice() {
    // During a step the zoom it goes to, not where the move is.
    wchar_t text[32];
    std::swprintf(text, 32, L"%.1fx", static_cast<double>(rememberedZoom));
    notice.show(game.monitor, text, kZoomNoticeMs);
}

void MagnifierApp::logFocus(const wchar_t* tag) {
    HWND foreground = GetForegroundWindow();
    wchar_t title[256] = {};
    if (foreground) GetWindowTextW(foreground, title, 256);
    const bool overlayForeground = foreground && foreground == overlay.window();
    Log::info(L"Focus[%s]: fg=%p '%s' gameFg=%d overlayFg=%d zoom=%.1f on=%d", tag, static_cast<void*>(foreground),
              title, foreground && foreground == game.window ? 1 : 0, overlayForeground ? 1 : 0, view.zoom,
              zoomOn ? 1 : 0);
    if (overlayForeground) Log::error(L"Оверлей стал foreground — это запрещено");
}

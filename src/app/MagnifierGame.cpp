#include "app/MagnifierApp.h"

#include "core/CaptureLifecycle.h"
#include "core/Ticks.h"
#include "input/PostedInput.h"
#include "settings/GameProfiles.h"
#include "target/GameFinder.h"
#include "text/Log.h"
#include "text/UiText.h"

namespace {

constexpr uint32_t kCaptureNoticeMs = 6000;
constexpr uint32_t kFirstFrameWaitMs = 1500;
// How often a wait for a frame polls the capture when no frame wakes it.
constexpr DWORD kFramePollMs = 20;
constexpr uint32_t kProfileNoticeMs = 2500;

}  // namespace

void MagnifierApp::trackGame() {
    GameChange change = gameTracker.update(GetTickCount(), zoomOn);
    if (change.lost) {
        dropGame();
        // Another window of the target may be there already.
        change = gameTracker.update(GetTickCount(), zoomOn);
    }
    if (change.found.window) {
        // The first game of the run leaves the hotkeys' bar alone: nothing was switched from.
        const bool profileChanged = change.profile != activeProfile_;
        const bool switchedGame = profileChanged && gameAdoptedBefore;
        if (profileChanged) changeProfile(change.profile);
        adoptGame(std::move(change.found));
        gameAdoptedBefore = true;
        if (profileCount(profileRecord) > 1) announceProfile(switchedGame);
    } else if (change.checked) {
        onGameChecked(change);
    }
}

void MagnifierApp::onGameChecked(const GameChange& change) {
    // The client area can change without the window's rectangle (a style change).
    cursorSteering.markGeometryStale();
    // The overlay follows the game to another monitor or a changed layout.
    if (zoomOn && (change.monitorChanged || change.moved || change.resized)) overlay.placeOnMonitor(game.monitor);
    if (change.monitorChanged) capture.followMonitor(game.monitor);

    ExclusiveInput input;
    input.exclusive = game.mode == WindowMode::ExclusiveSuspected;
    input.zoomOn = zoomOn;
    input.captureRunning = captureRunning;
    input.noticeShown = captureNoticeShown;
    input.noticePending = exclusiveNoticePending;
    // The shell is asked only while a notice could be waiting for it.
    input.fullscreenActive = (input.exclusive || exclusiveNoticePending) && isExclusiveFullscreenActive();
    const ExclusiveStep step = exclusiveStep(input);
    if (step.switchOff) {
        Log::warn(L"Игра перешла в exclusive fullscreen: лупа выключена");
        switchOff();
    }
    if (step.stopCapture) {
        capture.stop();
        captureRunning = false;
    }
    captureNoticeShown = step.noticeShown;
    exclusiveNoticePending = step.noticePending;
    if (step.noticeDropped) Log::info(L"Подсказка про exclusive fullscreen снята: игра вышла из exclusive fullscreen");
    if (step.showNotice) notice.show(game.monitor, uiText(kUiTextExclusiveFullscreen), kCaptureNoticeMs);
}

void MagnifierApp::keepCaptureAlive() {
    switch (watchCapture(captureWatch, captureRunning, capture.running(), GetTickCount())) {
    case CaptureWatchAction::None: return;
    case CaptureWatchAction::Stop:
        Log::warn(L"Захват остановился (backend=%s), перезапуск через 1 с", capture.backendName());
        capture.stop();
        captureRunning = false;
        return;
    case CaptureWatchAction::Restart:
        startCapture();
        if (captureRunning) {
            zoom.markViewDirty();
            return;
        }
        // startCapture has shown why; the overlay must not stay over a picture that no longer moves.
        Log::warn(L"Захват не перезапустился, лупа выключена");
        switchOff();
        return;
    }
}

void MagnifierApp::dropExclusiveNotice() {
    if (!exclusiveNoticePending) return;
    exclusiveNoticePending = false;
    Log::info(L"Подсказка про exclusive fullscreen снята: окно игры сменилось");
}

void MagnifierApp::adoptGame(WindowCandidate candidate) {
    // A notice still waiting belongs to the window tracked before.
    dropExclusiveNotice();
    gameTracker.adopt(std::move(candidate), activeProfile_);
    inputHooks.setGameWindow(game.window);
    const RECT& r = game.windowRect;
    Log::info(L"Найдено окно игры: hwnd=%p pid=%u process='%s' title='%s' mode=%s rect=%d,%d %dx%d",
              static_cast<void*>(game.window), static_cast<unsigned>(game.processId), game.processName.c_str(),
              game.title.c_str(), windowModeName(game.mode), static_cast<int>(r.left), static_cast<int>(r.top),
              static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));

    if (wantsAutoSwitchOn(autoStartRequested, settings.keepZoomOn, settings.stretchWindowed, game.mode)) {
        requestAutoSwitchOn();
        autoStartRequested = false;
    }
    if (game.mode == WindowMode::ExclusiveSuspected) {
        captureRunning = false;
        captureNoticeShown = true;
        notice.show(game.monitor, uiText(kUiTextExclusiveFullscreen), kCaptureNoticeMs);
    }
    logFocus(L"game-found");
    settingsWindow.setStatus(statusText());
}

void MagnifierApp::changeProfile(size_t profile) {
    // Its own switch-off keeps the view of the game left in that game's profile.
    if (zoomOn || switchingOn) switchOff();
    autoEnablePending = false;
    if (game.window) {
        // Its keys' real ups go to the game that took the front.
        postKeyUps(game.window, inputHooks.keysHeldPastHook());
        releaseGame();
    }
    storeProfileSettings(profileRecord, activeProfile_, settings);
    activeProfile_ = profile;
    settings = profileSettings(profileRecord, activeProfile_);
    zoom.applyViewMemory();
    zoom.adoptZoomLimits();
    applyCursorStyle();
    // The hook thread keeps its own copy of the pan keys and the input mode.
    restartInputHooks();
    // The player may be typing in the window: the form follows and keeps what is not saved yet.
    settingsWindow.followSettings();
}

void MagnifierApp::announceProfile(bool switchedGame) {
    const std::wstring name = profileDisplayName(settings);
    Log::info(L"Профиль: %s, окно '%s' (%s), scaler=%d zoom=%.1f", name.c_str(), game.title.c_str(),
              game.processName.c_str(), static_cast<int>(settings.scalerMode),
              static_cast<double>(zoom.rememberedZoom()));
    if (switchedGame) notice.show(game.monitor, formatUiText(kUiTextProfileChanged, name.c_str()), kProfileNoticeMs);
}

void MagnifierApp::requestAutoSwitchOn() {
    autoEnablePending = true;
    lastAutoEnableTick = 0;
    autoEnableFailures = 0;
}

void MagnifierApp::dropGame() {
    releaseGame();
    Log::warn(L"Окно игры потеряно");
    settingsWindow.setStatus(statusText());
}

void MagnifierApp::releaseGame() {
    if (zoomOn || switchingOn) switchOff();
    capture.stop();
    captureRunning = false;
    dropExclusiveNotice();
    gameTracker.forget();
    inputHooks.setGameWindow(nullptr);
}

MagnifierApp::FrameWait MagnifierApp::waitForFrame(
    const std::function<bool(uint32_t, uint32_t, const FrameFreshness&)>& usable) {
    const uint32_t t0 = GetTickCount();
    const bool forSwitchOn = switchingOn;
    const HWND window = game.window;
    const auto abandoned = [&] { return forSwitchOn && (!switchingOn || game.window != window || !IsWindow(window)); };
    while (ticksSince(GetTickCount(), t0) < kFirstFrameWaitMs) {
        if (abandoned()) return FrameWait::Abandoned;
        Microsoft::WRL::ComPtr<ID3D11Texture2D> texture;
        uint32_t width = 0;
        uint32_t height = 0;
        FrameFreshness fresh;
        if (capture.latestFrame(texture, width, height, &fresh) && texture && usable(width, height, fresh))
            return FrameWait::Arrived;
        // What was recorded before the wait began comes now, as if it had arrived during it.
        if (!commands.empty()) {
            applyCommands();
            continue;
        }
        // Woken by the frame's arrival; the time-out is for frames that come only from the poll
        // inside latestFrame (desktop duplication).
        const HANDLE stored = capture.frameStoredEvent();
        MsgWaitForMultipleObjects(stored ? 1 : 0, &stored, FALSE, kFramePollMs, QS_ALLINPUT | QS_TOUCH | QS_POINTER);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Leave the quit for the main loop, which ends on it.
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return FrameWait::Quitting;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return FrameWait::TimedOut;
}

void MagnifierApp::startCapture() {
    capture.stop();
    captureRunning = false;
    overlay.placeOnMonitor(game.monitor);
    renderer.ensureSize();
    cursorSteering.markGeometryStale();

    if (game.mode == WindowMode::ExclusiveSuspected) {
        captureNoticeShown = true;
        Log::warn(L"Exclusive fullscreen: захват окна не запускаю, иначе игра свернётся");
        notice.show(game.monitor, uiText(kUiTextExclusiveFullscreen), kCaptureNoticeMs);
        return;
    }
    if (!capture.start(game.window, game.monitor)) {
        notice.show(game.monitor, uiText(kUiTextCaptureFailed), kCaptureNoticeMs);
        captureNoticeShown = true;
        return;
    }

    const FrameWait wait = waitForFrame([](uint32_t width, uint32_t height, const FrameFreshness&) {
        if (width < 200 || height < 200) return false;
        Log::info(L"First frame %ux%u", width, height);
        return true;
    });
    if (wait == FrameWait::Quitting) {
        capture.stop();
        return;
    }
    if (wait == FrameWait::Abandoned) {
        // Unless a switch-on started meanwhile has made the capture its own.
        if (!captureRunning) capture.stop();
        return;
    }
    const bool gotFrame = wait == FrameWait::Arrived;
    if (!gotFrame) {
        Log::warn(L"Первый кадр не пришёл за 1.5 с, backend=%s mode=%s", capture.backendName(),
                  windowModeName(game.mode));
        if (game.mode != WindowMode::Windowed) {
            capture.stop();
            captureRunning = false;
            notice.show(game.monitor, uiText(kUiTextFrameNotVisible), kCaptureNoticeMs);
            captureNoticeShown = true;
            return;
        }
    }
    if (!isWindowUsable(game.window)) {
        Log::warn(L"После старта захвата окно игры схлопнулось");
        capture.stop();
        captureRunning = false;
        captureNoticeShown = true;
        notice.show(game.monitor, uiText(kUiTextCaptureMinimized), kCaptureNoticeMs);
        return;
    }
    captureRunning = true;
    captureNoticeShown = false;
    lastRenderedFrameCount = 0;
    inputHooks.setGameWindow(game.window);
    Log::info(L"Capture ready backend=%s mode=%s hwnd=%p title='%s'", capture.backendName(),
              windowModeName(game.mode), static_cast<void*>(game.window), game.title.c_str());
}

#pragma once

#include "app/CommandLine.h"
#include "app/SettingsClient.h"
#include "capture/CaptureSession.h"
#include "capture/GraphicsDevice.h"
#include "core/CaptureLifecycle.h"
#include "core/CursorSteering.h"
#include "core/FrameTiming.h"
#include "core/GameTracker.h"
#include "core/LoopWait.h"
#include "core/MagnifierMode.h"
#include "core/SystemCursors.h"
#include "core/ZoomController.h"
#include "input/InputHooks.h"
#include "input/RawMouseMotion.h"
#include "render/NoticeWindow.h"
#include "render/OverlayRenderer.h"
#include "render/OverlayWindow.h"
#include "settings/ConfigFileWatch.h"
#include "settings/MagnifierSettings.h"
#include "target/WindowMatch.h"
#include "ui/SettingsWindow.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The one application object: owns every component and the magnifier's state for the whole run.
// start, run and shutDown are called in that order by the process entry; shutDown also after a
// failed or partial start.
class MagnifierApp final : public SettingsClient {
public:
    MagnifierApp();
    ~MagnifierApp() override;
    MagnifierApp(const MagnifierApp&) = delete;
    MagnifierApp& operator=(const MagnifierApp&) = delete;

    bool start(HINSTANCE instance, const StartOptions& options);
    // The main loop; returns the exit code carried by WM_QUIT.
    int run();
    void shutDown();

    // SettingsClient
    MagnifierSettings currentSettings() const override;
    size_t activeProfile() const override { return activeProfile_; }
    bool applySettings(const MagnifierSettings& incoming) override;
    bool applyProfiles(const MagnifierSettings& incoming, size_t active) override;
    void requestExit() override;
    void setHotkeyCaptureActive(bool active) override;
    std::wstring statusText() const override;
    TrayFacts trayFacts() const override;
    void trayAction(TrayAction action) override;

    // The process-wide crash filter that start installs: gives the desktop its mouse, keys and
    // cursor back, then asks the filter that was there before.
    static LONG WINAPI unhandledExceptionFilter(EXCEPTION_POINTERS* exception);

private:
    // Runs the capture lifecycle's steps on a real device and window without the whole start-up.
    friend class MagnifierAppProbe;

    void tick();
    // The tick's phases, in its order; the tracking phase is trackGame.
    void inputPhase();
    void modePhase();
    void viewPhase();
    void cursorPhase();
    void renderPhase();
    void tickInModalLoop();
    // How long the main loop may sleep after a tick, and the events that end the sleep early.
    DWORD nextWait(HANDLE (&events)[2], DWORD& eventCount) const;
    bool frameClockNeeded() const;
    void autoSwitchOnStep();
    DueTick autoSwitchOnDue() const;
    void renderStep();
    // The overlay comes up on the game's monitor with the first frame of its view presented, never
    // with what the swap chain kept from the last spell.
    void showOverlayWithNextFrame();
    void showOverlay();
    void noteViewStall(bool wantedDrawable);
    ViewArea copiedViewArea() const;
    bool createMessageWindow();
    void destroyMessageWindow();
    void applyCursorStyle();
    void showHotkeyNotice();
    void setUpSettingsWindow();

    // Applying settings
    // A new record: `active` is where the profile the program runs with is in it, none (past the
    // end) when that profile is gone and the first one takes its place with its own view memory.
    void adoptSettings(const MagnifierSettings& incoming, size_t active);
    void reregisterHotkeys();
    void retarget();
    // One target per profile; the command line's title replaces them all with one.
    std::vector<GameTarget> gameTargets() const;
    // Another profile's game was found: that profile's values, live and without a save, the
    // magnifier switched off for the game left (which keeps its own view) and that game dropped.
    void changeProfile(size_t profile);
    // The log line, and when the player went over to another profile's game the notice, that say
    // which profile took the game.
    void announceProfile(bool switchedGame);
    // config.json edited while the program runs: read and applied, not written back.
    void startConfigWatch();
    void watchConfigFile();
    DueTick configCheckDue() const;
    void applyOutsideSettings(const MagnifierSettings& incoming);
    bool saveAppliedSettings();
    // The one write of config.json for a value a component changed: where saves go, never into
    // a file that could not be read.
    bool saveSettings();
    void restartInputHooks();
    void refreshViewAfterSettings();

    // Message window: hotkeys
    bool registerHotkeys();
    void unregisterHotkeys();
    void onRawInput(LPARAM lParam);
    // A hotkey or a tray choice, recorded by the message procedures and applied by the tick.
    struct AppCommand {
        enum class Kind { Hotkey, Tray };
        Kind kind = Kind::Hotkey;
        int value = 0;  // the hotkey id, or the TrayAction
    };
    void recordCommand(AppCommand command);
    void applyCommands();
    void applyCommand(AppCommand command);
    void applyTrayAction(TrayAction action);

    // Switching on and off, the zoom hotkeys
    ModeStep changeMode(ModeEvent event);
    void switchOn();
    void switchOnSteps();
    void placeSwitchOnView();
    void placeSwitchOnCenter();
    void adoptSwitchOnFrameSize();
    void switchOff();
    void zoomIn();
    void zoomOut();
    void advanceZoomAnimation();
    double nowMs() const;
    void offHotkey();
    void toggleOverview();
    void saveView();
    void showZoomNotice();
    void logFocus(const wchar_t* tag);

    // Play mode and focus
    bool gameHasFocus() const;
    void togglePlayMode();
    // The tray's pause: held until chosen again, whatever stands in front meanwhile.
    void togglePause();
    void watchFocus();
    void resumeMagnifier();

    // Cursor steering
    // The view, the windows and the settings the cursor is steered through now.
    CursorScene cursorScene();
    void cursorTickStep();
    void drainInput();

    // Pan motion and pan speed
    void pan(float dt);
    void changePanSpeed(int direction);

    // Game tracking
    void trackGame();
    // The tracked window checked in full: the overlay and the capture follow it, and its mode
    // decides about the exclusive full-screen notice.
    void onGameChecked(const GameChange& change);
    void adoptGame(WindowCandidate candidate);
    void dropGame();
    // The tracked game let go of: the magnifier off, its capture stopped, the hooks told.
    void releaseGame();
    // Gives up an exclusive full-screen notice that still waits for the shell, with a log line.
    void dropExclusiveNotice();
    void requestAutoSwitchOn();
    void startCapture();
    enum class FrameWait { Arrived, TimedOut, Quitting, Abandoned };
    // Waits up to the first-frame time for a frame that `usable` takes (size and freshness),
    // keeping messages flowing. A switch-on's wait is abandoned as soon as the switch-on was
    // ended meanwhile (an off, a new target) or its game window is gone.
    FrameWait waitForFrame(const std::function<bool(uint32_t, uint32_t, const FrameFreshness&)>& usable);
    void keepCaptureAlive();
    void recoverFromDeviceLoss();
    void rebuildGraphics();
    bool recreateGraphics();
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // A dialog, a menu or a window being dragged runs a loop of its own that dispatches this
    // timer of the message window. Such a loop starts only inside the handling of a message, so
    // the timer is set before each one is handled and killed once the main loop, which ticks by
    // itself, sees it again: a timer left running would wake the idle loop for nothing. About once
    // a refresh interval, as the main loop ticks while magnifying.
    static constexpr UINT_PTR kModalTickTimer = 1;
    static constexpr UINT kModalTickMs = 16;
    void armModalTick();
    void disarmModalTick();

    HINSTANCE instance = nullptr;
    // Recorded since the last tick, in arrival order.
    std::deque<AppCommand> commands;
    bool autoStartRequested = false;
    std::wstring titleOverride;
    // The active profile's values with the global ones: what the program runs with.
    MagnifierSettings settings;
    // Every profile as config.json keeps them; the active one's place holds its values as of the
    // last save, which stores `settings` back into it.
    MagnifierSettings profileRecord;
    size_t activeProfile_ = 0;
    // A game has been tracked in this run.
    bool gameAdoptedBefore = false;
    HWND messageWindow = nullptr;
    GameTracker gameTracker;
    // The tracked window; only the tracker changes it.
    const GameWindow& game = gameTracker.game();
    GraphicsDevice graphics;
    CaptureSession capture;
    OverlayWindow overlay;
    OverlayRenderer renderer;
    NoticeWindow notice;
    SettingsWindow settingsWindow;

    InputHooks inputHooks;
    // Main thread: raw mouse records to movement (absolute pointers move by differences).
    RawMouseMotion rawMouseMotion;
    // The system cursor shapes, replaced by a blank one while the program steers its own.
    SystemCursors systemCursors;

    // Changed only through changeMode; the flags below are questions about it.
    MagnifierMode mode = MagnifierMode::Off;
    const ModeFlag<magnifierOn> zoomOn{mode};
    const ModeFlag<inPlayMode> playMode{mode};
    const ModeFlag<isPaused> paused{mode};
    // A switch-on is waiting for its first frame; hotkeys that arrive meanwhile must not nest.
    const ModeFlag<isSwitchingOn> switchingOn{mode};
    // The tick is on the stack; and it runs from a system modal loop rather than the main loop.
    bool tickRunning = false;
    bool inModalLoop = false;
    bool modalTickArmed = false;
    uint32_t focusAwaySince = 0;
    // The pause began with the settings window in front, and hiding that window ends it.
    bool pausedForSettings = false;
    // The pause was chosen in the tray menu: only choosing it again ends it (or leaving the
    // magnifier); cleared whenever the mode is no longer paused.
    bool pauseHeld = false;
    // What the tray icon's tip was last made from.
    TrayFacts shownTrayFacts;
    CursorSteering cursorSteering{inputHooks, systemCursors};

    // The view, its zoom and pan, the remembered view and the overview inset.
    ZoomController zoom{settings};
    // The view the last frame was drawn with; none until the first frame of a spell or size.
    std::optional<UvRect> drawnUv;
    uint32_t renderBoostUntil = 0;
    // The frame clock: the game monitor's refresh interval, and the one last presented in.
    int64_t frameIntervalUs = 16666;
    int64_t presentedSlot = -1;
    bool logNextFrame = false;
    uint64_t lastRenderedFrameCount = 0;
    bool captureRunning = false;
    bool captureNoticeShown = false;
    // The exclusive full-screen notice waits until the shell lets notices through, for as long as
    // the same window stays exclusive.
    bool exclusiveNoticePending = false;
    CaptureWatch captureWatch;
    // The device was lost and could not be made again yet; tried again once a second.
    bool graphicsLost = false;
    uint32_t lastGraphicsAttemptTick = 0;
    // Where saves go; empty while config.json exists but could not be read at start, or held no
    // key the reader knows.
    std::wstring configPath;
    // That config.json: the user's own file, so only a save from the settings window
    // writes it (and makes it configPath again).
    std::wstring unreadConfigPath;
    ConfigFileWatch configWatch;
    uint32_t lastConfigCheckTick = 0;
    bool autoEnablePending = false;
    uint32_t lastAutoEnableTick = 0;
    int32_t autoEnableFailures = 0;
    uint32_t lastTopmostTick = 0;
    uint32_t lastHotkeyTick = 0;
    uint64_t lastHotkeyId = 0;
    // An exclusive full-screen application was running when the program started.
    bool exclusiveFullscreenAtStart = false;
    int64_t qpcFrequency = 0;
    int64_t lastQpc = 0;
    // Seconds since the previous tick, clamped to [0, 0.05].
    float frameTime = 0.0f;
    uint64_t framesDrawn = 0;
    // Main-thread work per presented frame, summarised in the log every 300 frames.
    FrameTiming frameTiming{300};
    // --bench-log: the benchmarks' timing lines.
    bool benchLog = false;
    // --hold-shown-overlay: how long the main thread stands still after showing the overlay.
    uint32_t holdShownOverlayMs = 0;
    // The overlay waits, hidden, for the first frame of the view it is to show.
    bool overlayShowPending = false;
    // --bench-log: the render steps in a row that could not draw the wanted view, since when.
    uint32_t viewStallTicks = 0;
    double viewStallSince = 0.0;
};

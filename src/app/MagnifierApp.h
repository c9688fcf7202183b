#pragma once

#include "app/CommandLine.h"
#include "app/SettingsClient.h"
#include "core/GameTracking.h"
#include "core/ViewModel.h"
#include "render/NoticeWindow.h"
#include "settings/MagnifierSettings.h"
#include "target/WindowMatch.h"

#include <windows.h>

#include <cstdint>
#include <string>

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
    void requestExit() override;

    // Message-only window procedure; reaches the running application through the global pointer.
    static LRESULT CALLBACK messageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void tick();
    bool createMessageWindow();
    void destroyMessageWindow();
    void applyViewMemory();
    void showHotkeyNotice();

    // Game tracking
    void trackGame();
    void followTrackedGame();
    void adoptGame(WindowCandidate candidate);
    void dropGame();
    void requestAutoSwitchOn();
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    static LONG WINAPI unhandledExceptionFilter(EXCEPTION_POINTERS* exception);

    HINSTANCE instance = nullptr;
    bool autoStartRequested = false;
    std::wstring titleOverride;
    MagnifierSettings settings;
    HWND messageWindow = nullptr;
    GameTarget gameTarget;
    GameWindow game;
    NoticeWindow notice;

    // Zoom, view centre, the remembered centre and the measured sizes.
    ViewState view;
    bool captureNoticeShown = false;
    float rememberedZoom = 2.0f;
    std::wstring configPath;
    uint32_t lastDiscoveryTick = 0;
    bool autoEnablePending = false;
    uint32_t lastAutoEnableTick = 0;
    int32_t autoEnableFailures = 0;
    // An exclusive full-screen application was running when the program started.
    bool exclusiveFullscreenAtStart = false;
    int64_t qpcFrequency = 0;
    int64_t lastQpc = 0;
    // Seconds since the previous tick, clamped to [0, 0.05].
    float frameTime = 0.0f;
};

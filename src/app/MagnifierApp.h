#pragma once

#include "app/CommandLine.h"
#include "app/SettingsClient.h"
#include "core/FloatPair.h"
#include "settings/MagnifierSettings.h"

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
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    static LONG WINAPI unhandledExceptionFilter(EXCEPTION_POINTERS* exception);

    HINSTANCE instance = nullptr;
    bool autoStartRequested = false;
    std::wstring titleOverride;
    MagnifierSettings settings;
    HWND messageWindow = nullptr;

    bool rememberedCenterValid = false;
    FloatPair rememberedCenter{0.5f, 0.5f};
    float zoom = 2.0f;
    float rememberedZoom = 2.0f;
    std::wstring configPath;
    int64_t qpcFrequency = 0;
    int64_t lastQpc = 0;
    // Seconds since the previous tick, clamped to [0, 0.05].
    float frameTime = 0.0f;
};

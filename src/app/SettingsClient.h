#pragma once

#include "settings/MagnifierSettings.h"

#include <string>

// What the settings window and the tray menu may ask of the application; nothing else of it
// is reachable from there.
class SettingsClient {
public:
    virtual ~SettingsClient() = default;
    // A complete copy; nothing changes in the application until it is applied.
    virtual MagnifierSettings currentSettings() const = 0;
    // Takes a complete record and makes it the running settings, saved to config.json.
    virtual void applySettings(const MagnifierSettings& settings) = 0;
    // Ends the main loop with exit code 0; returns at once.
    virtual void requestExit() = 0;
    // True while a hotkey field captures a key: the global hotkeys are off meanwhile.
    virtual void setHotkeyCaptureActive(bool active) = 0;
    // The one-line status of the target and the tracked window, in the current language.
    virtual std::wstring statusText() const = 0;

protected:
    SettingsClient() = default;
    SettingsClient(const SettingsClient&) = default;
    SettingsClient& operator=(const SettingsClient&) = default;
};

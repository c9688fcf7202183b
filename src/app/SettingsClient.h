#pragma once

#include "settings/MagnifierSettings.h"

// What the settings window and the tray menu may ask of the application; nothing else of it
// is reachable from there.
class SettingsClient {
public:
    virtual ~SettingsClient() = default;
    // A complete copy; nothing changes in the application until it is applied.
    virtual MagnifierSettings currentSettings() const = 0;
    // Ends the main loop with exit code 0; returns at once.
    virtual void requestExit() = 0;

protected:
    SettingsClient() = default;
    SettingsClient(const SettingsClient&) = default;
    SettingsClient& operator=(const SettingsClient&) = default;
};

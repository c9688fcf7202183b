#pragma once

#include "app/TrayFacts.h"
#include "settings/MagnifierSettings.h"

#include <cstddef>
#include <string>

// What the settings window and the tray menu may ask of the application; nothing else of it
// is reachable from there.
class SettingsClient {
public:
    virtual ~SettingsClient() = default;
    // A complete copy of every profile; nothing changes in the application until it is applied.
    virtual MagnifierSettings currentSettings() const = 0;
    // Which of the record's profiles the program runs with (0: the first).
    virtual size_t activeProfile() const = 0;
    // Takes a complete record into effect at once and saves it; failures inside are logged and
    // the remaining steps still run. True when config.json was written. The record holds the
    // profiles currentSettings gave, in their order.
    virtual bool applySettings(const MagnifierSettings& settings) = 0;
    // As applySettings for a record whose list of profiles was edited: `active` is where the
    // active profile is in it now, profileCount(settings) when it was removed.
    virtual bool applyProfiles(const MagnifierSettings& settings, size_t active) = 0;
    // Ends the main loop with exit code 0; returns at once.
    virtual void requestExit() = 0;
    // True while a hotkey field captures a shortcut: the global hotkeys are off meanwhile.
    virtual void setHotkeyCaptureActive(bool active) = 0;
    // One line about the target and the tracked game window, in the current UI language.
    virtual std::wstring statusText() const = 0;
    // The magnifier's state for the tray icon's tip and menu, and what its entries do.
    virtual TrayFacts trayFacts() const = 0;
    virtual void trayAction(TrayAction action) = 0;

protected:
    SettingsClient() = default;
    SettingsClient(const SettingsClient&) = default;
    SettingsClient& operator=(const SettingsClient&) = default;
};

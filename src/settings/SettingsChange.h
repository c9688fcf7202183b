#pragma once

#include "settings/MagnifierSettings.h"

// An edited record as the running program takes it over.
struct SettingsChange {
    MagnifierSettings settings;
    // The game window to look for is another one: the process name, or else the window title,
    // differs in any code unit (letter case included).
    bool targetChanged = false;
};

// The incoming record with every number setting clamped (clampNumberSettings) and the current
// record's view memory (lastZoom, lastCenterU, lastCenterV) kept: the view is remembered by
// switching off, never taken from a form.
SettingsChange settingsChange(const MagnifierSettings& current, const MagnifierSettings& incoming);

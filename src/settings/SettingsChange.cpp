/*
 * Turns an edited record into the one to apply, noting a changed target.
 */
#include "settings/SettingsChange.h"

#include "settings/SettingsRanges.h"

SettingsChange settingsChange(const MagnifierSettings& current, const MagnifierSettings& incoming) {
    SettingsChange change;
    change.targetChanged =
        incoming.gameProcess != current.gameProcess || incoming.gameWindowTitle != current.gameWindowTitle;
    change.settings = incoming;
    clampNumberSettings(change.settings);
    // Restored after the clamp, so the current view stays unchanged even outside the incoming zoom
    // limits.
    change.settings.lastZoom = current.lastZoom;
    change.settings.lastCenterU = current.lastCenterU;
    change.settings.lastCenterV = current.lastCenterV;
    return change;
}

/*
 * Turns the gathered tray facts into the menu's entries and the icon's tip. Both depend on the
 * facts passed in and the UI texts alone, so a change of state needs a new call.
 */
#include "app/TrayFacts.h"

#include "app/StatusText.h"
#include "text/UiText.h"

std::vector<TrayMenuEntry> trayMenuEntries(const TrayFacts& facts) {
    // An empty entry has command 0, a separator. While paused, the pause entry is checked and
    // enabled, so it can be lifted, and play mode is greyed.
    return {
        {kTrayOpenSettings, kUiTextTrayOpenSettings},
        {},
        {kTraySwitchOnOrOff, facts.magnifierOn ? kUiTextTraySwitchOff : kUiTextTraySwitchOn},
        // Play mode and the pause exclude each other: each is offered while the other is off.
        {kTrayPlayMode, kUiTextTrayPlayMode, facts.playMode, facts.magnifierOn && !facts.paused},
        {kTrayPause, kUiTextTrayPause, facts.paused, facts.magnifierOn && !facts.playMode},
        {},
        {kTrayExit, kUiTextTrayExit},
    };
}

std::wstring trayTipText(const TrayFacts& facts) {
    if (!facts.gameFound) return uiText(kUiTextTipGameNotFound);
    if (!facts.magnifierOn) return uiText(kUiTextTipOff);
    return formatUiText(kUiTextTipMagnifying, static_cast<double>(facts.zoom),
                        elidedStatusPart(facts.gameTitle, kStatusTitleLimit).c_str());
}

#pragma once

#include "text/UiText.h"

#include <string>
#include <vector>

// What the tray icon's tip and menu tell and offer, gathered by the application.
struct TrayFacts {
    bool gameFound = false;
    bool magnifierOn = false;  // magnifying, in play mode or paused
    bool playMode = false;
    bool paused = false;
    float zoom = 1.0f;
    std::wstring gameTitle;
    // The language of the texts, so that a new one makes a new tip.
    UiLanguage language = UiLanguage::Russian;

    bool operator==(const TrayFacts&) const = default;
};

// What the tray menu's entries beside Open settings and Exit ask for.
enum class TrayAction : int { SwitchOnOrOff = 0, PlayMode, Pause };

// The tray menu's command ids.
constexpr unsigned kTrayOpenSettings = 200;
constexpr unsigned kTrayExit = 201;
constexpr unsigned kTraySwitchOnOrOff = 202;
constexpr unsigned kTrayPlayMode = 203;
constexpr unsigned kTrayPause = 204;

// One entry of the tray menu; command 0 is a separator.
struct TrayMenuEntry {
    unsigned command = 0;
    UiText text = kUiTextNone;
    bool checked = false;
    bool enabled = true;

    bool operator==(const TrayMenuEntry&) const = default;
};

// The menu for the state: Open settings; switch on or off, play mode and pause (each only while
// the magnifier is on and the other is off, checked while it holds); Exit.
std::vector<TrayMenuEntry> trayMenuEntries(const TrayFacts& facts);

// The tip in the current UI language: "Lumenvik — magnifying 2.0x, <game>", "… — off" or
// "… — game not found"; the title cut so that the tip fits the shell's 127 characters.
std::wstring trayTipText(const TrayFacts& facts);

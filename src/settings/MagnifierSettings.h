#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

// A global hotkey: RegisterHotKey modifier bits, a virtual-key code (0 = none) and the text it
// was parsed from, kept as the user wrote it.
struct Hotkey {
    std::uint32_t modifiers = 0;
    std::uint32_t key = 0;
    std::wstring text;

    bool operator==(const Hotkey&) const = default;
};

// Whether keys the magnifier uses also reach the game. Stored in config.json as a word.
enum class InputMode : int { Swallow = 0, Passthrough = 1 };

// Image scaling of the zoomed picture; the number is the value stored in config.json.
enum class ScalerMode : int { Bilinear = 0, Lanczos = 1, Fsr = 2, Nearest = 3 };

// Outline rings of the drawn cursor; the number is the value stored in config.json.
enum class CursorOutline : int { None = 0, Black = 1, White = 2, BlackWhite = 3, WhiteBlack = 4 };

// The highest stored value of each, for bringing a number read or chosen into range.
constexpr int kLastScalerMode = static_cast<int>(ScalerMode::Nearest);
constexpr int kLastCursorOutline = static_cast<int>(CursorOutline::WhiteBlack);

// Every user setting, one field per config.json key, named like the key. A plain copyable
// record: ranges are enforced by the reader and by applying settings, not here. The hotkeys
// start empty; setDefaultHotkeys (HotkeyText.h) fills in the default shortcuts.
struct MagnifierSettings {
    std::wstring gameProcess = L"DetroitBecomeHuman";
    std::wstring gameWindowTitle = L"Detroit: Become Human";
    Hotkey hotkeyZoomIn;
    Hotkey hotkeyZoomOut;
    Hotkey hotkeyOff;
    Hotkey hotkeySpeedDown;
    Hotkey hotkeySpeedUp;
    Hotkey hotkeyPlayMode;
    Hotkey hotkeyOverview;
    float zoomMin = 1.0f;
    float zoomMax = 8.0f;
    float zoomStep = 0.5f;
    float zoomStart = 2.0f;
    float panSpeed = 900.0f;
    float panSpeedMin = 150.0f;
    float panSpeedMax = 3600.0f;
    float panSpeedStep = 150.0f;
    float mouseSensitivity = 1.0f;
    InputMode inputMode = InputMode::Swallow;
    std::wstring logFile = L"Lumenvik.log";
    bool rememberView = true;
    bool stretchToMonitor = true;
    bool keepZoomOn = false;
    bool stretchWindowed = true;
    bool wasdPan = true;
    ScalerMode scalerMode = ScalerMode::Fsr;
    float sharpness = 0.6f;
    float cursorScale = 1.5f;
    std::string cursorColor = "#FF8A1F";  // bytes, "#RRGGBB"
    CursorOutline cursorOutline = CursorOutline::Black;
    float cursorOutlinePx = 2.5f;
    float lastZoom = 2.0f;
    float lastCenterU = 0.5f;
    float lastCenterV = 0.5f;
    std::wstring uiTheme = L"dark";
    std::wstring uiLanguage;  // "ru" or "en" once read; empty only before that
    bool overview = false;  // the whole frame in a corner while magnifying
    bool pixelExactZoom = false;
    float zoomAnimationMs = 120.0f;  // 0: zoom steps are instant
    // The record is the first profile: its name (blank: named after its game, profileDisplayName
    // in GameProfiles.h) and the games of further ones. A further profile holds its name, target
    // and per-game values; its global values and its own profiles are unused.
    std::wstring profileName;
    std::vector<MagnifierSettings> profiles;

    bool operator==(const MagnifierSettings&) const = default;
};

// Every hotkey, in the order of the hotkey ids (1 onwards) and of the settings window's shortcut
// fields.
inline constexpr Hotkey MagnifierSettings::*kHotkeyFields[] = {
    &MagnifierSettings::hotkeyZoomIn,    &MagnifierSettings::hotkeyZoomOut, &MagnifierSettings::hotkeyOff,
    &MagnifierSettings::hotkeySpeedDown, &MagnifierSettings::hotkeySpeedUp, &MagnifierSettings::hotkeyPlayMode,
    &MagnifierSettings::hotkeyOverview,
};
inline constexpr int kHotkeyCount = static_cast<int>(std::size(kHotkeyFields));

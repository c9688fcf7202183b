#pragma once

#include <optional>
#include <string>

// The language every user-visible text is shown in.
enum class UiLanguage : int { Russian = 0, English = 1 };

// Id of one bilingual entry of the UI text table (0..90, then the named ones below); any other
// id gives the empty text.
using UiText = int;

inline constexpr UiText kUiTextShortcutNeedsModifier = 91;
inline constexpr UiText kUiTextNotANumber = 92;
inline constexpr UiText kUiTextSaveFailed = 93;
inline constexpr UiText kUiTextStretchWindowed = 94;
inline constexpr UiText kUiTextPanSpeedLimits = 95;
// The start notice's words after the play-mode and the overview hotkeys.
inline constexpr UiText kUiTextNoticePlayMode = 96;
inline constexpr UiText kUiTextNoticeOverview = 97;
inline constexpr UiText kUiTextOpenLog = 98;
inline constexpr UiText kUiTextOpenSettingsFolder = 99;
inline constexpr UiText kUiTextResetDefaults = 100;
inline constexpr UiText kUiTextResetQuestion = 101;
inline constexpr UiText kUiTextResetDone = 102;
// %s: the path that would not open.
inline constexpr UiText kUiTextOpenFailed = 103;
inline constexpr UiText kUiTextTraySwitchOn = 104;
inline constexpr UiText kUiTextTraySwitchOff = 105;
inline constexpr UiText kUiTextTrayPlayMode = 106;
inline constexpr UiText kUiTextTrayPause = 107;
// The tray icon's tip: %.1f the zoom, %s the game's window title.
inline constexpr UiText kUiTextTipMagnifying = 108;
inline constexpr UiText kUiTextTipOff = 109;
inline constexpr UiText kUiTextTipGameNotFound = 110;

const std::wstring& uiText(UiText id);
// An entry with printf placeholders filled in, cut at 255 characters.
std::wstring formatUiText(UiText id, ...);

UiLanguage currentUiLanguage();
void setUiLanguage(UiLanguage language);

// "en"/"EN"/"english" -> English, "ru"/"RU"/"russian" -> Russian, anything else -> the system's.
UiLanguage uiLanguageFromSetting(const std::wstring& setting);
// The language a setting text names by the rule above, or nothing when it falls to the system's.
std::optional<UiLanguage> uiLanguageNamedBy(const std::wstring& setting);
// Russian when the user's default UI language is Russian, English otherwise.
UiLanguage systemUiLanguage();
// The rule behind systemUiLanguage over a Windows language id: primary language 0x19 is Russian.
UiLanguage uiLanguageFromLanguageId(unsigned languageId);
// "en" for English, "ru" for anything else.
const wchar_t* uiLanguageCode(UiLanguage language);

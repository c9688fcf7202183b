#pragma once

#include <optional>
#include <string>

// The language every user-visible text is shown in.
enum class UiLanguage : int { Russian = 0, English = 1 };

// Id of one bilingual entry of the UI text table; any id not named here gives the empty text.
using UiText = int;

// A control without a caption.
inline constexpr UiText kUiTextNone = -1;

// The settings window's page tabs, themes and languages.
inline constexpr UiText kUiTextPageGame = 0;
inline constexpr UiText kUiTextPageSettings = 1;
inline constexpr UiText kUiTextPageCursor = 2;
inline constexpr UiText kUiTextThemeDark = 3;
inline constexpr UiText kUiTextThemeNeutral = 4;
inline constexpr UiText kUiTextThemeLight = 5;
inline constexpr UiText kUiTextLanguageRussian = 6;
inline constexpr UiText kUiTextLanguageEnglish = 7;

// The Game page.
inline constexpr UiText kUiTextChooseWindow = 8;
inline constexpr UiText kUiTextRefreshList = 9;
inline constexpr UiText kUiTextProcess = 10;
inline constexpr UiText kUiTextWindowTitle = 11;
inline constexpr UiText kUiTextApplyTarget = 12;

// The Settings page: the six number fields' captions, in the form's order of its numbers.
inline constexpr UiText kUiTextZoomMin = 13;
inline constexpr UiText kUiTextZoomMax = 14;
inline constexpr UiText kUiTextZoomStep = 15;
inline constexpr UiText kUiTextZoomStart = 16;
inline constexpr UiText kUiTextPanSpeed = 17;
inline constexpr UiText kUiTextMouseSensitivity = 18;
// Its switches and the scaler.
inline constexpr UiText kUiTextGameInput = 19;
inline constexpr UiText kUiTextBlockFromGame = 20;
inline constexpr UiText kUiTextPassToGame = 21;
inline constexpr UiText kUiTextRememberView = 22;
inline constexpr UiText kUiTextStretchToMonitor = 23;
inline constexpr UiText kUiTextKeepAspect = 24;
inline constexpr UiText kUiTextKeepOn = 25;
inline constexpr UiText kUiTextWasdPan = 26;
inline constexpr UiText kUiTextGamePicture = 27;
inline constexpr UiText kUiTextImageScaling = 28;
inline constexpr UiText kUiTextBilinear = 29;
inline constexpr UiText kUiTextLanczos = 30;
inline constexpr UiText kUiTextFsr = 31;
inline constexpr UiText kUiTextSharpness = 32;
// The hotkeys' captions, in the order of the settings' hotkeys (the seventh is kUiTextOverview).
inline constexpr UiText kUiTextHotkeyZoomIn = 33;
inline constexpr UiText kUiTextHotkeyZoomOut = 34;
inline constexpr UiText kUiTextHotkeyOff = 35;
inline constexpr UiText kUiTextHotkeySpeedDown = 36;
inline constexpr UiText kUiTextHotkeySpeedUp = 37;
inline constexpr UiText kUiTextHotkeyPlayMode = 38;
inline constexpr UiText kUiTextSetHotkey = 39;
inline constexpr UiText kUiTextSaveSettings = 40;
inline constexpr UiText kUiTextHide = 41;
inline constexpr UiText kUiTextExit = 42;

// The Cursor page; the five outline choices follow one another in CursorOutline's order.
inline constexpr UiText kUiTextFillColor = 43;
inline constexpr UiText kUiTextPickColor = 44;
inline constexpr UiText kUiTextCursorSize = 45;
inline constexpr UiText kUiTextOutlineWidth = 46;
inline constexpr UiText kUiTextOutline = 47;
inline constexpr UiText kUiTextOutlineNone = 48;
inline constexpr UiText kUiTextOutlineBlack = 49;
inline constexpr UiText kUiTextOutlineWhite = 50;
inline constexpr UiText kUiTextOutlineBlackWhite = 51;
inline constexpr UiText kUiTextOutlineWhiteBlack = 52;
inline constexpr UiText kUiTextPreviewBackgrounds = 53;

// The tray menu's first and last entries.
inline constexpr UiText kUiTextTrayOpenSettings = 54;
inline constexpr UiText kUiTextTrayExit = 55;

// The settings window's status line.
inline constexpr UiText kUiTextSelectWindowFirst = 56;
inline constexpr UiText kUiTextNeedProcessOrTitle = 57;
inline constexpr UiText kUiTextSettingsSaved = 58;
inline constexpr UiText kUiTextPressNewShortcut = 59;
inline constexpr UiText kUiTextKeyNotSupported = 60;
inline constexpr UiText kUiTextShortcutUnreadable = 61;
inline constexpr UiText kUiTextShortcutNotSaved = 62;
// %ld x %ld the game's client, %d x %d the monitor.
inline constexpr UiText kUiTextStatusSizes = 63;
inline constexpr UiText kUiTextStatusTarget = 64;
inline constexpr UiText kUiTextStatusFound = 65;
inline constexpr UiText kUiTextStatusNeedsBorderless = 66;
inline constexpr UiText kUiTextStatusNotFound = 67;

// The start notice's words between the hotkeys.
inline constexpr UiText kUiTextNoticeMagnifier = 68;
inline constexpr UiText kUiTextNoticeZoomIn = 69;
inline constexpr UiText kUiTextNoticeOff = 70;
inline constexpr UiText kUiTextNoticeSpeedDown = 71;
inline constexpr UiText kUiTextNoticeSpeedUp = 72;

// Notices over the game.
inline constexpr UiText kUiTextExclusiveFullscreen = 73;
inline constexpr UiText kUiTextCaptureFailed = 74;
inline constexpr UiText kUiTextFrameNotVisible = 75;
inline constexpr UiText kUiTextCaptureMinimized = 76;
inline constexpr UiText kUiTextGameNotFound = 77;
inline constexpr UiText kUiTextNoLiveFrame = 78;
inline constexpr UiText kUiTextSwitchOnFirst = 79;
inline constexpr UiText kUiTextPlayModeOn = 80;
inline constexpr UiText kUiTextPlayModeOff = 81;
inline constexpr UiText kUiTextSwitchToBorderless = 82;
// %.0f: the pan speed.
inline constexpr UiText kUiTextPanSpeedNotice = 83;

// The message box of a failed start.
inline constexpr UiText kUiTextStartFailed = 84;
// %s, %s: the two hotkeys' captions; %s: the shortcut they share.
inline constexpr UiText kUiTextShortcutClash = 85;
inline constexpr UiText kUiTextGraphicsRestoring = 86;

// Captions added later: the overview hotkey, the nearest scaler, the pixel-exact zoom and the zoom
// animation's field.
inline constexpr UiText kUiTextOverview = 87;
inline constexpr UiText kUiTextNearest = 88;
inline constexpr UiText kUiTextPixelExactZoom = 89;
inline constexpr UiText kUiTextZoomAnimation = 90;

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
// The Game page's list of profiles; %s is a profile's name.
inline constexpr UiText kUiTextProfiles = 111;
inline constexpr UiText kUiTextProfileName = 112;
inline constexpr UiText kUiTextRenameProfile = 113;
inline constexpr UiText kUiTextAddProfile = 114;
inline constexpr UiText kUiTextDuplicateProfile = 115;
inline constexpr UiText kUiTextRemoveProfile = 116;
// Put after the name of the profile the program runs with.
inline constexpr UiText kUiTextProfileActiveMark = 117;
inline constexpr UiText kUiTextProfileAdded = 118;
inline constexpr UiText kUiTextProfileRemoved = 119;
inline constexpr UiText kUiTextProfileRenamed = 120;
inline constexpr UiText kUiTextLastProfileStays = 121;
inline constexpr UiText kUiTextEditingProfile = 122;
// The profile left (saved), then the one selected.
inline constexpr UiText kUiTextSavedAndEditing = 123;
// Beside the values that are the program's, not a profile's.
inline constexpr UiText kUiTextHotkeysForEveryGame = 124;
inline constexpr UiText kUiTextLookForEveryGame = 125;
// Another game's profile took over: %s its name.
inline constexpr UiText kUiTextProfileChanged = 126;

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

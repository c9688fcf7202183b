#pragma once

#include "settings/MagnifierSettings.h"
#include "text/UiText.h"
#include "ui/ColorText.h"

#include <array>
#include <optional>
#include <span>
#include <string>

// The settings window's form as plain data: which controls exist, which page shows them, what
// they hold for a settings record, and how a command changes the pending choices. The window
// moves these values in and out of its controls and does nothing of this on its own.

enum class ControlKind { Button, Label, Field, ReadOnlyField, List };

// Page of a control; kAllPages for the tabs, switches, Hide and Exit.
constexpr int kAllPages = -1;
constexpr int kGamePage = 0;
constexpr int kSettingsPage = 1;
constexpr int kCursorPage = 2;

struct ControlEntry {
    int id;
    ControlKind kind;
    UiText text;  // kUiTextNone: no caption
    int page;
};

// Every control in creation order, which is also the Tab order.
std::span<const ControlEntry> settingsControls();
const ControlEntry* findControlEntry(int id);
// Whether a control is shown while `page` is the current page. A build without the FSR library
// shows neither the FSR scaler nor the sharpness, and highlights an FSR choice as the bilinear
// it draws (the choice itself is kept).
bool controlShownOnPage(const ControlEntry& entry, int page);

// Control ids the window needs by name.
namespace ControlId {
constexpr int TabGame = 90;
constexpr int TabSettings = 91;
constexpr int TabCursor = 95;
constexpr int ThemeDark = 92;
constexpr int ThemeNeutral = 93;
constexpr int ThemeLight = 94;
constexpr int LanguageRussian = 168;
constexpr int LanguageEnglish = 169;
constexpr int TargetList = 101;
constexpr int RefreshList = 102;
constexpr int ProcessField = 103;
constexpr int TitleField = 104;
constexpr int ApplyTarget = 105;
constexpr int FirstNumberField = 110;  // 110..115
constexpr int BlockInput = 116;
constexpr int PassInput = 117;
constexpr int RememberView = 118;
constexpr int StretchOn = 119;
constexpr int FirstHotkeyField = 120;  // 120..126
constexpr int FirstSetButton = 130;    // 130..136
constexpr int SaveSettings = 140;
constexpr int Hide = 141;
constexpr int Exit = 142;
constexpr int KeepZoomOn = 143;
constexpr int StretchOff = 144;
constexpr int FirstScaler = 145;  // 145..147
constexpr int SharpnessField = 148;
constexpr int WasdPan = 149;
constexpr int ColorField = 150;
constexpr int PickColor = 151;
constexpr int FirstSwatch = 152;  // 152..159
constexpr int SizeField = 160;
constexpr int OutlineWidthField = 161;
constexpr int FirstOutline = 162;  // 162..166
constexpr int SaveCursor = 167;
constexpr int NearestScaler = 170;  // the fourth scaler, after FirstScaler..FirstScaler + 2
constexpr int PixelExact = 171;
constexpr int ZoomAnimationField = 172;
constexpr int StretchWindowed = 173;
constexpr int PanSpeedMinField = 174;
constexpr int PanSpeedMaxField = 175;
constexpr int OpenLog = 176;
constexpr int OpenSettingsFolder = 177;
constexpr int ResetDefaults = 178;
constexpr int ProfileList = 106;
constexpr int ProfileNameField = 107;
constexpr int RenameProfile = 108;
constexpr int AddProfile = 179;
constexpr int DuplicateProfile = 180;
constexpr int RemoveProfile = 181;
// The captions that say a value is the program's, not a profile's.
constexpr int HotkeysNote = 305;
constexpr int LookNote = 306;
}  // namespace ControlId

// Choices made with buttons, applied only by an applying action.
struct FormChoices {
    bool blockInput = true;
    bool rememberView = true;
    bool stretchToMonitor = true;
    bool keepZoomOn = false;
    int scalerMode = 2;
    bool wasdPan = true;
    int outlineMode = 1;
    bool pixelExactZoom = false;
    bool stretchWindowed = true;

    bool operator==(const FormChoices&) const = default;
};

// What the text controls hold.
struct FormTexts {
    std::wstring process;
    std::wstring title;
    // zoomMin, zoomMax, zoomStep, zoomStart, panSpeed, mouseSensitivity
    std::array<std::wstring, 6> numbers;
    std::wstring panSpeedMin;
    std::wstring panSpeedMax;
    std::wstring sharpness;
    std::wstring zoomAnimation;
    std::wstring color;
    std::wstring size;
    std::wstring outlineWidth;
    // in the order of kHotkeyFields
    std::array<std::wstring, kHotkeyCount> hotkeys;

    bool operator==(const FormTexts&) const = default;
};

struct SettingsForm {
    FormTexts texts;
    FormChoices choices;
};

SettingsForm fillForm(const MagnifierSettings& settings);

// The form after the settings changed elsewhere (the pan-speed hotkeys, the view memory) from
// `before`, which the form was filled from, to `after`: what the user has not touched shows
// `after`, every edit of the user stays as it is.
SettingsForm followedForm(const SettingsForm& shown, const MagnifierSettings& before, const MagnifierSettings& after);

// The caption of the shortcut field of hotkey index 0..6, which names its action.
UiText shortcutCaption(int index);

// Two actions on one shortcut, by hotkey index 0..6 (first < second), in the order the fields
// stand; nothing when every shortcut is its own.
struct ShortcutClash {
    int first;
    int second;
};
std::optional<ShortcutClash> findShortcutClash(const MagnifierSettings& settings);
// The status line's words for it, in the current language.
std::wstring shortcutClashText(const MagnifierSettings& settings, const ShortcutClash& clash);

// A complete record: `current` with everything the form holds put over it. Numbers that do not
// read keep their previous value, and so do numbers whose text is still the one `current` gives
// (a field shows at most two decimals); the cursor fields, sharpness and the zoom animation time are
// brought into range here.
MagnifierSettings collectForm(const SettingsForm& form, const MagnifierSettings& current, const std::wstring& theme,
                              UiLanguage language);

// The defaults for one profile, with what a reset keeps of `current`: its name and target, and
// the program's own values (the hotkeys, the window's theme and language, where the log goes).
MagnifierSettings resetSettings(const MagnifierSettings& current);

// A number field: at most its first 63 characters as a decimal number, a comma read as the
// decimal point ("0,25" as people write it in Russian), leading blanks skipped and anything after
// the number ignored; nothing when nothing reads as a finite number (empty, letters, nan, inf, 1e40).
std::optional<float> parseNumberField(const std::wstring& text);
// The same, with `previous` for a field that holds no number.
float readNumberField(const std::wstring& text, float previous);

// The caption of the first number field, in the order they stand, whose text holds no number
// (its setting keeps its value); nothing when every one reads.
std::optional<UiText> fieldWithoutNumber(const FormTexts& texts);

// The colour field read as "#RRGGBB"; a character outside ASCII never passes for a digit or "#".
bool parseColorField(const std::wstring& text, ColorChannels& color);

// "%.2f", as the fields show numbers, without the decimals when both are zero ("900", "0.25").
std::wstring formatFieldNumber(float value);

// The theme names of the three theme buttons, in button order.
extern const std::array<const wchar_t*, 3> kThemeNames;

enum class FormAction {
    None,
    ShowPage,         // argument: page
    SwitchTheme,      // argument: index into kThemeNames
    SwitchLanguage,   // argument: UiLanguage
    ApplySelectedRow,
    RefreshList,
    ApplyTarget,
    Repaint,          // a pending choice changed, or a field the preview follows
    StartCapture,     // argument: hotkey index 0..6
    ColorDialog,
    PickSwatch,       // argument: swatch index 0..7
    Save,
    Close,
    Exit,
    OpenLog,
    OpenSettingsFolder,
    ResetDefaults,
    SelectProfile,
    AddProfile,
    DuplicateProfile,
    RemoveProfile,
    RenameProfile,
};

struct FormReaction {
    FormAction action = FormAction::None;
    int argument = 0;
};

constexpr int kListSelectionChange = 1;  // LBN_SELCHANGE
constexpr int kListDoubleClick = 2;      // LBN_DBLCLK
constexpr int kEditChange = 0x300;   // EN_CHANGE

// What a WM_COMMAND from control `id` with `notification` does; choices made with buttons are
// changed in `choices` right here.
FormReaction reactToCommand(int id, int notification, FormChoices& choices);

// Whether a button is drawn selected for the current state; primary buttons always are.
struct ButtonState {
    int page = 0;
    std::wstring theme;
    UiLanguage language = UiLanguage::English;
    FormChoices choices;
    int captureIndex = -1;
};
bool buttonHighlighted(int id, const ButtonState& state);
// The surface behind a button (or a caption) is the window background (not the card).
bool buttonOnWindowBackground(int id);

// One row of the target list: process name, a spaced middle dot, window title.
std::wstring targetRowText(const std::wstring& processName, const std::wstring& title);

/*
 * Holds the logic of the settings window as plain data, without touching a window: which controls
 * exist, what their texts and choices are and what a click does. fillForm prints a settings record
 * into a form, reactToCommand changes the form's choices and names the action left to the caller,
 * and collectForm reads the form back over the current record. followedForm carries unsaved edits
 * along when the record changes underneath. The control ids link the table, the reactions and the
 * highlighting, so the three have to change together.
 */
#include "ui/SettingsForm.h"

#include "render/ShaderSources.h"
#include "settings/GameProfiles.h"
#include "settings/HotkeyText.h"
#include "settings/SettingsRanges.h"
#include "ui/ColorText.h"

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

// The positions are the numbers that reactToCommand returns with SwitchTheme, and
// buttonHighlighted looks the names up by the same positions, so the order has to stay.
const std::array<const wchar_t*, 3> kThemeNames = {L"dark", L"neutral", L"light"};

namespace {

// Builds the table row by row as id, kind, caption and page. Ids have to be unique, since
// findControlEntry stops at the first match. Runs of ids made in loops correspond to the ranges
// that reactToCommand and buttonHighlighted test.
std::vector<ControlEntry> buildControls() {
    using K = ControlKind;
    std::vector<ControlEntry> c = {
        {90, K::Button, kUiTextPageGame, kAllPages},
        {91, K::Button, kUiTextPageSettings, kAllPages},
        {95, K::Button, kUiTextPageCursor, kAllPages},
        {92, K::Button, kUiTextThemeDark, kAllPages},
        {93, K::Button, kUiTextThemeNeutral, kAllPages},
        {94, K::Button, kUiTextThemeLight, kAllPages},
        {168, K::Button, kUiTextLanguageRussian, kAllPages},
        {169, K::Button, kUiTextLanguageEnglish, kAllPages},
        {306, K::Label, kUiTextLookForEveryGame, kAllPages},
        {300, K::Label, kUiTextChooseWindow, kGamePage},
        {101, K::List, kUiTextNone, kGamePage},
        {102, K::Button, kUiTextRefreshList, kGamePage},
        {301, K::Label, kUiTextProcess, kGamePage},
        {103, K::Field, kUiTextNone, kGamePage},
        {302, K::Label, kUiTextWindowTitle, kGamePage},
        {104, K::Field, kUiTextNone, kGamePage},
        {105, K::Button, kUiTextApplyTarget, kGamePage},
        {173, K::Button, kUiTextStretchWindowed, kGamePage},
        {303, K::Label, kUiTextProfiles, kGamePage},
        {106, K::List, kUiTextNone, kGamePage},
        {304, K::Label, kUiTextProfileName, kGamePage},
        {107, K::Field, kUiTextNone, kGamePage},
        {108, K::Button, kUiTextRenameProfile, kGamePage},
        {179, K::Button, kUiTextAddProfile, kGamePage},
        {180, K::Button, kUiTextDuplicateProfile, kGamePage},
        {181, K::Button, kUiTextRemoveProfile, kGamePage},
    };
    // Labels 310..315 belong to fields 110..115. The captions are reached by offset from
    // kUiTextZoomMin, so those six texts have to stay consecutive and in the order numberAt uses.
    for (int i = 0; i < 6; ++i) c.push_back({310 + i, K::Label, kUiTextZoomMin + i, kSettingsPage});
    for (int i = 0; i < 6; ++i) c.push_back({110 + i, K::Field, kUiTextNone, kSettingsPage});
    // One label serves both fields, the lower and the upper limit.
    c.push_back({334, K::Label, kUiTextPanSpeedLimits, kSettingsPage});
    c.push_back({174, K::Field, kUiTextNone, kSettingsPage});
    c.push_back({175, K::Field, kUiTextNone, kSettingsPage});
    const ControlEntry middle[] = {
        {316, K::Label, kUiTextGameInput, kSettingsPage},
        {116, K::Button, kUiTextBlockFromGame, kSettingsPage},
        {117, K::Button, kUiTextPassToGame, kSettingsPage},
        {118, K::Button, kUiTextRememberView, kSettingsPage},
        {330, K::Label, kUiTextGamePicture, kSettingsPage},
        {119, K::Button, kUiTextStretchToMonitor, kSettingsPage},
        {144, K::Button, kUiTextKeepAspect, kSettingsPage},
        {143, K::Button, kUiTextKeepOn, kSettingsPage},
        {149, K::Button, kUiTextWasdPan, kSettingsPage},
        {171, K::Button, kUiTextPixelExactZoom, kSettingsPage},
        {331, K::Label, kUiTextImageScaling, kSettingsPage},
        {145, K::Button, kUiTextBilinear, kSettingsPage},
        {146, K::Button, kUiTextLanczos, kSettingsPage},
        {147, K::Button, kUiTextFsr, kSettingsPage},
        {170, K::Button, kUiTextNearest, kSettingsPage},
        {332, K::Label, kUiTextSharpness, kSettingsPage},
        {148, K::Field, kUiTextNone, kSettingsPage},
        {333, K::Label, kUiTextZoomAnimation, kSettingsPage},
        {172, K::Field, kUiTextNone, kSettingsPage},
        {340, K::Label, kUiTextFillColor, kCursorPage},
        {150, K::Field, kUiTextNone, kCursorPage},
        {151, K::Button, kUiTextPickColor, kCursorPage},
    };
    c.insert(c.end(), std::begin(middle), std::end(middle));
    // Eight colour swatches, ids 152..159, without a caption. A swatch's place in the run is its
    // index in kSwatchColors.
    for (int j = 0; j < 8; ++j) c.push_back({152 + j, K::Button, kUiTextNone, kCursorPage});
    const ControlEntry cursor[] = {
        {341, K::Label, kUiTextCursorSize, kCursorPage}, {160, K::Field, kUiTextNone, kCursorPage},
        {342, K::Label, kUiTextOutlineWidth, kCursorPage}, {161, K::Field, kUiTextNone, kCursorPage},
        {343, K::Label, kUiTextOutline, kCursorPage},
    };
    c.insert(c.end(), std::begin(cursor), std::end(cursor));
    // Ids 162..166, one for each outline mode; 167 is already the page's save button, so a sixth
    // mode would not fit in this run.
    for (int j = 0; j < 5; ++j) c.push_back({162 + j, K::Button, kUiTextOutlineNone + j, kCursorPage});
    c.push_back({344, K::Label, kUiTextPreviewBackgrounds, kCursorPage});
    c.push_back({167, K::Button, kUiTextSaveSettings, kCursorPage});
    // Each shortcut takes a label, a read-only field and a button, found by adding its index to
    // 320, 120 and 130. The numbering has room for ten: an eleventh would get label 330, field 130
    // and button 140, which are all in use.
    for (int i = 0; i < kHotkeyCount; ++i) {
        c.push_back({320 + i, K::Label, shortcutCaption(i), kSettingsPage});
        c.push_back({120 + i, K::ReadOnlyField, kUiTextNone, kSettingsPage});
        c.push_back({130 + i, K::Button, kUiTextSetHotkey, kSettingsPage});
    }
    c.push_back({305, K::Label, kUiTextHotkeysForEveryGame, kSettingsPage});
    c.push_back({140, K::Button, kUiTextSaveSettings, kSettingsPage});
    c.push_back({176, K::Button, kUiTextOpenLog, kSettingsPage});
    c.push_back({177, K::Button, kUiTextOpenSettingsFolder, kSettingsPage});
    c.push_back({178, K::Button, kUiTextResetDefaults, kSettingsPage});
    c.push_back({141, K::Button, kUiTextHide, kAllPages});
    c.push_back({142, K::Button, kUiTextExit, kAllPages});
    return c;
}

const std::vector<ControlEntry>& controlTable() {
    // Built on the first call and never changed afterwards, so the span from settingsControls and
    // the pointers from findControlEntry stay valid while the program runs.
    static const std::vector<ControlEntry> table = buildControls();
    return table;
}

// Widens character by character, which is right for ASCII, the only thing formatColorText writes.
std::wstring fromBytes(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The pointer leads into the settings passed in, so writing through it changes that record. The
// index has to be below kHotkeyCount.
Hotkey* hotkeyAt(MagnifierSettings& settings, int index) { return &(settings.*kHotkeyFields[index]); }

// Gives the number fields an index, 0..5, in the same order as FormTexts::numbers and the captions
// from kUiTextZoomMin on. Changing the order here alone would put values under the wrong labels.
float* numberAt(MagnifierSettings& settings, int index) {
    float* fields[6] = {&settings.zoomMin,  &settings.zoomMax,  &settings.zoomStep,
                        &settings.zoomStart, &settings.panSpeed, &settings.mouseSensitivity};
    return fields[index];
}

// A number field still showing `value` the way the form prints it keeps all of `value`.
float readShownNumber(const std::wstring& text, float value) {
    // A value of 1.256 is shown as "1.26"; without the comparison, saving an untouched form would
    // round it to 1.26.
    return text == formatFieldNumber(value) ? value : readNumberField(text, value);
}

// Merges one field of the form: an untouched one moves on to the new value, an edited one stays.
// With "2" before and "4" after, a field showing "2" becomes "4", while one showing "3" keeps "3".
template <typename T>
T followed(const T& shown, const T& before, const T& after) {
    return shown == before ? after : shown;
}

}  // namespace

// Indexes 0..5 are consecutive texts from kUiTextHotkeyZoomIn on. Every other index gives
// kUiTextOverview, so a further shortcut needs its own caption here.
UiText shortcutCaption(int index) { return index < 6 ? kUiTextHotkeyZoomIn + index : kUiTextOverview; }

std::span<const ControlEntry> settingsControls() { return controlTable(); }

// Returns null for an id that is not in the table, which callers have to check.
const ControlEntry* findControlEntry(int id) {
    for (const ControlEntry& entry : controlTable())
        if (entry.id == id) return &entry;
    return nullptr;
}

namespace {

// The id the sharpness label has in buildControls. If the two differed, the label would stay on
// the page without its field.
constexpr int kSharpnessLabel = 332;

// A build without the FSR library offers neither its scaler nor its sharpening.
bool offeredByThisBuild(int id) {
    if (fsrLibraryBuiltIn()) return true;
    return id != ControlId::FirstScaler + static_cast<int>(ScalerMode::Fsr) && id != ControlId::SharpnessField &&
           id != kSharpnessLabel;
}

// The scaler the overlay draws with for a chosen one: FSR without its library draws bilinear.
int drawnScaler(int scalerMode) {
    // Affects only which button is lit. The chosen mode stays as it is in FormChoices, so
    // collectForm still saves FSR when this build cannot draw it.
    const bool fsrMissing = scalerMode == static_cast<int>(ScalerMode::Fsr) && !fsrLibraryBuiltIn();
    return fsrMissing ? static_cast<int>(ScalerMode::Bilinear) : scalerMode;
}

}  // namespace

bool controlShownOnPage(const ControlEntry& entry, int page) {
    return (entry.page == kAllPages || entry.page == page) && offeredByThisBuild(entry.id);
}

bool parseColorField(const std::wstring& text, ColorChannels& color) {
    std::string bytes;
    bytes.reserve(text.size());
    // A character outside ASCII becomes '?', which is no hex digit, so the text is refused. Simply
    // cutting it to a byte could turn it into a valid one: U+0141 would become 0x41, the letter A.
    for (wchar_t ch : text) bytes.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    return parseColorText(bytes, color);
}

std::wstring formatFieldNumber(float value) {
    // The largest float has 39 digits before the point, so the sign, the point and two decimals
    // still fit.
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.2f", static_cast<double>(value));
    std::wstring text = buffer;
    // A whole number reads better without its zeros: "900", not "900.00".
    if (text.size() > 3 && text.compare(text.size() - 3, 3, L".00") == 0) text.resize(text.size() - 3);
    // A small negative value such as -0.004 prints as "-0.00" and has just been shortened to "-0".
    return text == L"-0" ? L"0" : text;
}

MagnifierSettings resetSettings(const MagnifierSettings& current) {
    // Starts from the defaults, so whatever is not copied below is reset. A new member that should
    // survive a reset has to be copied here or by copyGlobalValues.
    MagnifierSettings result;
    // The hotkeys, the look and the log are every game's: only this profile's values go back.
    copyGlobalValues(current, result);
    result.gameProcess = current.gameProcess;
    result.gameWindowTitle = current.gameWindowTitle;
    // The other games' profiles are theirs.
    result.profileName = current.profileName;
    result.profiles = current.profiles;
    return result;
}

// Reads the number at the start of the text and ignores what follows, with a comma taken as a
// decimal point: "1,5 px" gives 1.5. Only the first 63 characters count.
std::optional<float> parseNumberField(const std::wstring& text) {
    std::wstring head = text.substr(0, 63);
    std::replace(head.begin(), head.end(), L',', L'.');
    wchar_t* end = nullptr;
    const double value = std::wcstod(head.c_str(), &end);
    // Nothing was converted, as with an empty field or one that starts with letters. Returning no
    // value keeps this apart from a typed 0.
    if (end == head.c_str()) return std::nullopt;
    // wcstod also accepts "inf" and "nan" and reads numbers too large for a float, so the result
    // goes through finiteSetting.
    return finiteSetting(value);
}

float readNumberField(const std::wstring& text, float previous) { return parseNumberField(text).value_or(previous); }

// Returns the caption of the first number field, in the order listed, that holds no number.
// collectForm keeps the previous value for such a field without a word, so this is how a caller
// can learn of it and name the field. The colour is not a number and is not tested; the two pan
// speed limits share a caption, so the answer does not tell them apart.
std::optional<UiText> fieldWithoutNumber(const FormTexts& texts) {
    const std::pair<const std::wstring*, UiText> fields[] = {
        {&texts.numbers[0], kUiTextZoomMin},
        {&texts.numbers[1], kUiTextZoomMax},
        {&texts.numbers[2], kUiTextZoomStep},
        {&texts.numbers[3], kUiTextZoomStart},
        {&texts.numbers[4], kUiTextPanSpeed},
        {&texts.numbers[5], kUiTextMouseSensitivity},
        {&texts.panSpeedMin, kUiTextPanSpeedLimits},
        {&texts.panSpeedMax, kUiTextPanSpeedLimits},
        {&texts.sharpness, kUiTextSharpness},
        {&texts.zoomAnimation, kUiTextZoomAnimation},
        {&texts.size, kUiTextCursorSize},
        {&texts.outlineWidth, kUiTextOutlineWidth},
    };
    for (const auto& [text, caption] : fields)
        if (!parseNumberField(*text)) return caption;
    return std::nullopt;
}

// Every number goes through formatFieldNumber, and it has to: readShownNumber recognises an
// untouched field by printing the value in the same way.
SettingsForm fillForm(const MagnifierSettings& settings) {
    SettingsForm form;
    // numberAt and hotkeyAt need a record they could write to, so they get a copy of the const
    // one.
    MagnifierSettings copy = settings;
    form.texts.process = settings.gameProcess;
    form.texts.title = settings.gameWindowTitle;
    for (int i = 0; i < 6; ++i) form.texts.numbers[i] = formatFieldNumber(*numberAt(copy, i));
    form.texts.panSpeedMin = formatFieldNumber(settings.panSpeedMin);
    form.texts.panSpeedMax = formatFieldNumber(settings.panSpeedMax);
    for (int i = 0; i < kHotkeyCount; ++i) form.texts.hotkeys[i] = hotkeyAt(copy, i)->text;
    form.texts.sharpness = formatFieldNumber(settings.sharpness);
    form.texts.zoomAnimation = formatFieldNumber(settings.zoomAnimationMs);
    form.texts.color = fromBytes(settings.cursorColor);
    form.texts.size = formatFieldNumber(settings.cursorScale);
    form.texts.outlineWidth = formatFieldNumber(settings.cursorOutlinePx);
    // Any mode but Passthrough is shown as blocking the game's input.
    form.choices.blockInput = settings.inputMode != InputMode::Passthrough;
    form.choices.rememberView = settings.rememberView;
    form.choices.stretchToMonitor = settings.stretchToMonitor;
    form.choices.keepZoomOn = settings.keepZoomOn;
    form.choices.scalerMode = static_cast<int>(settings.scalerMode);
    form.choices.wasdPan = settings.wasdPan;
    form.choices.pixelExactZoom = settings.pixelExactZoom;
    form.choices.stretchWindowed = settings.stretchWindowed;
    form.choices.outlineMode = static_cast<int>(settings.cursorOutline);
    return form;
}

// Reads the form over a copy of the current record, so that members without a control, such as the
// other profiles, come through unchanged. A number, colour or shortcut that does not parse keeps
// its current value instead of failing the whole form. The theme and the language are not part of
// the form and are passed separately.
MagnifierSettings collectForm(const SettingsForm& form, const MagnifierSettings& current, const std::wstring& theme,
                              UiLanguage language) {
    MagnifierSettings result = current;
    const FormTexts& texts = form.texts;
    const FormChoices& choices = form.choices;
    result.gameProcess = texts.process;
    result.gameWindowTitle = texts.title;
    // The field still holds its current value when its text is read, and readShownNumber needs
    // that value both for the comparison and as the fallback. It must not be overwritten earlier.
    for (int i = 0; i < 6; ++i) {
        float* field = numberAt(result, i);
        *field = readShownNumber(texts.numbers[i], *field);
    }
    // Brought into range, with the speed between them, by applying.
    result.panSpeedMin = readShownNumber(texts.panSpeedMin, result.panSpeedMin);
    result.panSpeedMax = readShownNumber(texts.panSpeedMax, result.panSpeedMax);
    result.inputMode = choices.blockInput ? InputMode::Swallow : InputMode::Passthrough;
    result.rememberView = choices.rememberView;
    result.stretchToMonitor = choices.stretchToMonitor;
    result.keepZoomOn = choices.keepZoomOn;
    // The choice is a plain int, so it is brought into the enum's range before the cast.
    result.scalerMode = static_cast<ScalerMode>(std::clamp(choices.scalerMode, 0, kLastScalerMode));
    result.wasdPan = choices.wasdPan;
    result.pixelExactZoom = choices.pixelExactZoom;
    result.stretchWindowed = choices.stretchWindowed;
    result.sharpness =
        clampSetting(&MagnifierSettings::sharpness, readShownNumber(texts.sharpness, result.sharpness), result);
    result.zoomAnimationMs = clampSetting(&MagnifierSettings::zoomAnimationMs,
                                          readShownNumber(texts.zoomAnimation, result.zoomAnimationMs), result);

    ColorChannels color;
    // Stored in one spelling whatever was typed: " #ff8a1f " is saved as "#FF8A1F".
    if (parseColorField(texts.color, color)) result.cursorColor = formatColorText(color);

    result.cursorScale =
        clampSetting(&MagnifierSettings::cursorScale, readShownNumber(texts.size, result.cursorScale), result);
    result.cursorOutlinePx = clampSetting(&MagnifierSettings::cursorOutlinePx,
                                          readShownNumber(texts.outlineWidth, result.cursorOutlinePx), result);
    result.cursorOutline = static_cast<CursorOutline>(std::clamp(choices.outlineMode, 0, kLastCursorOutline));
    result.uiTheme = theme;
    result.uiLanguage = uiLanguageCode(language);
    for (int i = 0; i < kHotkeyCount; ++i) {
        Hotkey parsed;
        // Parsed into a local first, so a failed parse cannot leave a half-written shortcut in the
        // record.
        if (parseHotkey(texts.hotkeys[i], parsed)) *hotkeyAt(result, i) = parsed;
    }
    return result;
}

// Moves an open form from one record to another without losing what the user has typed. Both
// records are printed as forms, and each field is compared with the text it would show for the old
// record: equal means untouched. The comparison is between texts, so a value that differs only
// beyond the second decimal counts as the same.
SettingsForm followedForm(const SettingsForm& shown, const MagnifierSettings& before, const MagnifierSettings& after) {
    const SettingsForm was = fillForm(before);
    const SettingsForm now = fillForm(after);
    // Starts with default values, so a new member of FormTexts or FormChoices has to be added to
    // the lists below. Otherwise it would come back with its default instead of what is shown.
    SettingsForm result;
    // Takes pointers to members: part picks texts or choices, field the member in it. Being
    // generic, it serves strings, flags and ints alike.
    const auto follow = [&](auto part, auto field) {
        (result.*part).*field = followed((shown.*part).*field, (was.*part).*field, (now.*part).*field);
    };
    for (auto field : {&FormTexts::process, &FormTexts::title, &FormTexts::panSpeedMin, &FormTexts::panSpeedMax,
                       &FormTexts::sharpness, &FormTexts::zoomAnimation, &FormTexts::color, &FormTexts::size,
                       &FormTexts::outlineWidth})
        follow(&SettingsForm::texts, field);
    FormTexts& t = result.texts;
    // The elements of an array cannot be named by a pointer to member, so numbers and hotkeys are
    // followed by index.
    for (size_t i = 0; i < t.numbers.size(); ++i)
        t.numbers[i] = followed(shown.texts.numbers[i], was.texts.numbers[i], now.texts.numbers[i]);
    for (size_t i = 0; i < t.hotkeys.size(); ++i)
        t.hotkeys[i] = followed(shown.texts.hotkeys[i], was.texts.hotkeys[i], now.texts.hotkeys[i]);
    for (auto field : {&FormChoices::blockInput, &FormChoices::rememberView, &FormChoices::stretchToMonitor,
                       &FormChoices::keepZoomOn, &FormChoices::wasdPan, &FormChoices::pixelExactZoom,
                       &FormChoices::stretchWindowed})
        follow(&SettingsForm::choices, field);
    // A loop of their own, because these two are ints and one braced list cannot mix pointers to
    // int and bool members.
    for (auto field : {&FormChoices::scalerMode, &FormChoices::outlineMode}) follow(&SettingsForm::choices, field);
    return result;
}

// Finds the first two shortcuts with the same key and the same modifiers. The inner loop starts
// after the outer one, so each pair is compared once and first is always the lower index.
std::optional<ShortcutClash> findShortcutClash(const MagnifierSettings& settings) {
    for (int first = 0; first < kHotkeyCount; ++first) {
        const Hotkey& a = settings.*kHotkeyFields[first];
        // Key 0 means no shortcut is set; without this, two empty ones would clash with each
        // other.
        if (a.key == 0) continue;
        for (int second = first + 1; second < kHotkeyCount; ++second) {
            const Hotkey& b = settings.*kHotkeyFields[second];
            if (a.key == b.key && a.modifiers == b.modifiers) return ShortcutClash{first, second};
        }
    }
    return std::nullopt;
}

std::wstring shortcutClashText(const MagnifierSettings& settings, const ShortcutClash& clash) {
    // Both shortcuts are the same combination, so the first one's key stands for both. The strings
    // made in the return statement live until it ends, which keeps their c_str pointers valid
    // during the formatting.
    const Hotkey& key = settings.*kHotkeyFields[clash.first];
    // The captions of the shortcut fields name the actions.
    return formatUiText(kUiTextShortcutClash, uiText(shortcutCaption(clash.first)).c_str(),
                        uiText(shortcutCaption(clash.second)).c_str(), formatHotkey(key.modifiers, key.key).c_str());
}

// Changes nothing but choices; everything else is left to the caller through the returned action
// and its value. Single ids are handled in the switch, runs of ids by the range checks after it,
// where the distance from the first id is the value.
FormReaction reactToCommand(int id, int notification, FormChoices& choices) {
    using A = FormAction;
    switch (id) {
    case ControlId::TabGame: return {A::ShowPage, kGamePage};
    case ControlId::TabSettings: return {A::ShowPage, kSettingsPage};
    case ControlId::TabCursor: return {A::ShowPage, kCursorPage};
    case ControlId::ThemeDark: return {A::SwitchTheme, 0};
    case ControlId::ThemeNeutral: return {A::SwitchTheme, 1};
    case ControlId::ThemeLight: return {A::SwitchTheme, 2};
    case ControlId::LanguageRussian: return {A::SwitchLanguage, static_cast<int>(UiLanguage::Russian)};
    case ControlId::LanguageEnglish: return {A::SwitchLanguage, static_cast<int>(UiLanguage::English)};
    // A list reports several kinds of events under one id. Here only a double click acts; a mere
    // selection gives the empty reaction.
    case ControlId::TargetList: return notification == kListDoubleClick ? FormReaction{A::ApplySelectedRow} : FormReaction{};
    case ControlId::ProfileList:
        return notification == kListSelectionChange ? FormReaction{A::SelectProfile} : FormReaction{};
    case ControlId::RenameProfile: return {A::RenameProfile};
    case ControlId::AddProfile: return {A::AddProfile};
    case ControlId::DuplicateProfile: return {A::DuplicateProfile};
    case ControlId::RemoveProfile: return {A::RemoveProfile};
    case ControlId::RefreshList: return {A::RefreshList};
    case ControlId::ApplyTarget: return {A::ApplyTarget};
    case ControlId::ColorField:
    case ControlId::SizeField:
    // These three texts feed the cursor preview, so each change repaints it while the user is
    // still typing.
    case ControlId::OutlineWidthField: return notification == kEditChange ? FormReaction{A::Repaint} : FormReaction{};
    // This and the next button form a pair in which each sets a fixed value, so pressing the lit
    // one again changes nothing. The single buttons below flip their value with each press.
    case ControlId::BlockInput: choices.blockInput = true; return {A::Repaint};
    case ControlId::PassInput: choices.blockInput = false; return {A::Repaint};
    case ControlId::RememberView: choices.rememberView = !choices.rememberView; return {A::Repaint};
    case ControlId::KeepZoomOn: choices.keepZoomOn = !choices.keepZoomOn; return {A::Repaint};
    case ControlId::WasdPan: choices.wasdPan = !choices.wasdPan; return {A::Repaint};
    case ControlId::PixelExact: choices.pixelExactZoom = !choices.pixelExactZoom; return {A::Repaint};
    case ControlId::StretchWindowed: choices.stretchWindowed = !choices.stretchWindowed; return {A::Repaint};
    case ControlId::OpenLog: return {A::OpenLog};
    case ControlId::OpenSettingsFolder: return {A::OpenSettingsFolder};
    case ControlId::ResetDefaults: return {A::ResetDefaults};
    // Handled on its own because its id, 170 in the table, lies apart from the run of the other
    // three scalers.
    case ControlId::NearestScaler: choices.scalerMode = static_cast<int>(ScalerMode::Nearest); return {A::Repaint};
    case ControlId::StretchOn: choices.stretchToMonitor = true; return {A::Repaint};
    case ControlId::StretchOff: choices.stretchToMonitor = false; return {A::Repaint};
    case ControlId::PickColor: return {A::ColorDialog};
    case ControlId::SaveSettings:
    case ControlId::SaveCursor: return {A::Save};
    case ControlId::Hide: return {A::Close};
    case ControlId::Exit: return {A::Exit};
    default: break;
    }
    // The three buttons stand in the order of ScalerMode, so the second one, FirstScaler + 1,
    // chooses mode 1.
    if (id >= ControlId::FirstScaler && id < ControlId::FirstScaler + 3) {
        choices.scalerMode = id - ControlId::FirstScaler;
        return {A::Repaint};
    }
    if (id >= ControlId::FirstOutline && id < ControlId::FirstOutline + 5) {
        choices.outlineMode = id - ControlId::FirstOutline;
        return {A::Repaint};
    }
    // The value is the shortcut's index, the same one used for FormTexts::hotkeys and
    // kHotkeyFields.
    if (id >= ControlId::FirstSetButton && id < ControlId::FirstSetButton + kHotkeyCount)
        return {A::StartCapture, id - ControlId::FirstSetButton};
    if (id >= ControlId::FirstSwatch && id < ControlId::FirstSwatch + 8)
        return {A::PickSwatch, id - ControlId::FirstSwatch};
    return {};
}

// The counterpart of reactToCommand: tells from the current state whether a button is drawn as
// lit. A button that sets a choice there needs its case here, or pressing it would show no effect.
bool buttonHighlighted(int id, const ButtonState& state) {
    const FormChoices& c = state.choices;
    switch (id) {
    case ControlId::TabGame: return state.page == kGamePage;
    case ControlId::TabSettings: return state.page == kSettingsPage;
    case ControlId::TabCursor: return state.page == kCursorPage;
    case ControlId::ThemeDark: return state.theme == kThemeNames[0];
    case ControlId::ThemeNeutral: return state.theme == kThemeNames[1];
    case ControlId::ThemeLight: return state.theme == kThemeNames[2];
    case ControlId::LanguageRussian: return state.language == UiLanguage::Russian;
    case ControlId::LanguageEnglish: return state.language == UiLanguage::English;
    case ControlId::BlockInput: return c.blockInput;
    case ControlId::PassInput: return !c.blockInput;
    case ControlId::StretchOn: return c.stretchToMonitor;
    case ControlId::StretchOff: return !c.stretchToMonitor;
    case ControlId::RememberView: return c.rememberView;
    case ControlId::KeepZoomOn: return c.keepZoomOn;
    case ControlId::WasdPan: return c.wasdPan;
    case ControlId::PixelExact: return c.pixelExactZoom;
    case ControlId::StretchWindowed: return c.stretchWindowed;
    // Goes by the scaler that is really drawn: with FSR chosen in a build without its library, the
    // bilinear button is lit.
    case ControlId::NearestScaler: return drawnScaler(c.scalerMode) == static_cast<int>(ScalerMode::Nearest);
    // These carry out an action and have no state to show; they are lit all the time.
    case ControlId::ApplyTarget:
    case ControlId::SaveSettings:
    case ControlId::SaveCursor: return true;
    default: break;
    }
    if (id >= ControlId::FirstScaler && id < ControlId::FirstScaler + 3)
        return drawnScaler(c.scalerMode) == id - ControlId::FirstScaler;
    if (id >= ControlId::FirstOutline && id < ControlId::FirstOutline + 5)
        return c.outlineMode == id - ControlId::FirstOutline;
    // Lit while this button's shortcut is being recorded. A captureIndex outside 0..kHotkeyCount -
    // 1 lights none of them.
    if (id >= ControlId::FirstSetButton && id < ControlId::FirstSetButton + kHotkeyCount)
        return state.captureIndex == id - ControlId::FirstSetButton;
    return false;
}

bool buttonOnWindowBackground(int id) {
    // The Settings page's file buttons stand in the bottom row, beside Hide and Exit, and the note
    // above its hotkeys in the row of the tabs.
    if (id == ControlId::OpenLog || id == ControlId::OpenSettingsFolder || id == ControlId::ResetDefaults ||
        id == ControlId::HotkeysNote)
        return true;
    // Controls that are on every page stand outside the page's own area. An id missing from the
    // table counts as not on the window background.
    const ControlEntry* entry = findControlEntry(id);
    return entry && entry->page == kAllPages;
}

// "game.exe" and "Arena" give "game.exe   ·   Arena". An empty title leaves the separator at the
// end of the row.
std::wstring targetRowText(const std::wstring& processName, const std::wstring& title) {
    return processName + L"   \u00B7   " + title;
}

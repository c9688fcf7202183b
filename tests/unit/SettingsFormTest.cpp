/*
 * Tests the logic behind the settings window without opening one. fillForm turns a settings record
 * into texts and choices, typing or reactToCommand changes them, and collectForm turns them back
 * into a record; the tests follow that path both ways. They also cover the control table, button
 * highlighting, changes made elsewhere, resets and shortcut clashes. collectForm takes the
 * previous record as well, since a text that cannot be read falls back to it, so a test that
 * expects a kept value has to pass the matching record. Control ids and array indexes are written
 * as plain numbers and must follow the table.
 */
#include "render/ShaderSources.h"
#include "settings/HotkeyText.h"
#include "ui/SettingsForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <map>
#include <set>

namespace {

// The language is fixed to "en" because collectForm writes the language it is given into the
// record, and the tests here that compare whole collected records pass English. Without it those
// comparisons would depend on what a fresh record carries.
MagnifierSettings defaults() {
    MagnifierSettings settings;
    setDefaultHotkeys(settings);
    settings.uiLanguage = L"en";
    return settings;
}

// The previous record is a fresh set of defaults, not the one the form was filled from. A text
// that does not read therefore comes back as the default value, which the edge cases further down
// rely on.
MagnifierSettings collectDefaults(const SettingsForm& form) {
    return collectForm(form, defaults(), L"dark", UiLanguage::English);
}

TEST(SettingsForm, ControlTableHasEveryIdOnceWithItsPage) {
    std::set<int> ids;
    std::map<int, int> perPage;
    for (const ControlEntry& entry : settingsControls()) {
        // insert reports false in second when the id is already in the set, so a duplicate is
        // named here by its id instead of only making the total below come out wrong.
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
        ++perPage[entry.page];
    }
    // The four page counts add up to this total: 11 + 17 + 60 + 23 = 111. Adding a control means
    // changing both the total and the count of its page.
    EXPECT_EQ(ids.size(), 111u);
    EXPECT_EQ(perPage[kAllPages], 11);
    EXPECT_EQ(perPage[kGamePage], 17);
    EXPECT_EQ(perPage[kSettingsPage], 60);
    EXPECT_EQ(perPage[kCursorPage], 23);

    // The hotkey rows come together, label, field, Set, after the Cursor page's Save.
    const auto controls = settingsControls();
    // The table's order is part of what is tested, so the ids are copied in sequence; the set
    // above has sorted them and lost it.
    std::vector<int> order;
    for (const ControlEntry& entry : controls) order.push_back(entry.id);
    const auto save = std::find(order.begin(), order.end(), 167);
    // Has to stop the test on failure: the next line steps from this iterator, and stepping past
    // end() is undefined.
    ASSERT_NE(save, order.end());
    EXPECT_EQ(std::vector<int>(save + 1, save + 7), (std::vector<int>{320, 120, 130, 321, 121, 131}));
    EXPECT_EQ(order.back(), 142);

    // Pairs of control and page with the expected visibility. 90 and 142 are shown on pages other
    // than one of their own, while 101 shows on the Game page and is hidden on Settings.
    const struct {
        int id;
        int page;
        bool shown;
    } membership[] = {{90, kCursorPage, true}, {142, kGamePage, true}, {101, kGamePage, true},
                      {101, kSettingsPage, false}, {125, kSettingsPage, true}, {125, kCursorPage, false},
                      {159, kCursorPage, true}, {159, kGamePage, false}, {106, kGamePage, true},
                      {106, kSettingsPage, false}, {181, kGamePage, true}, {305, kSettingsPage, true},
                      {305, kGamePage, false}, {306, kCursorPage, true}};
    for (const auto& m : membership)
        EXPECT_EQ(controlShownOnPage(*findControlEntry(m.id), m.page), m.shown) << m.id << " on " << m.page;
    EXPECT_EQ(findControlEntry(120)->kind, ControlKind::ReadOnlyField);
    EXPECT_EQ(findControlEntry(133)->text, kUiTextSetHotkey);
    EXPECT_EQ(findControlEntry(136)->text, kUiTextSetHotkey);
    EXPECT_EQ(findControlEntry(326)->text, kUiTextOverview);
    EXPECT_EQ(findControlEntry(126)->kind, ControlKind::ReadOnlyField);
    // An id that is not in the table gives null, so a caller with an unknown id has to check
    // before using the entry.
    EXPECT_EQ(findControlEntry(999), nullptr);
}

TEST(SettingsForm, FillShowsNumbersWithTwoDecimalsOrNoneAndTheChoices) {
    MagnifierSettings settings = defaults();
    // The values are picked to show both formats: 0.25 and 1234.5 need decimals and get two, while
    // the untouched zoom limits print as plain "1" and "8".
    settings.zoomStep = 0.25f;
    settings.panSpeed = 1234.5f;
    settings.inputMode = InputMode::Passthrough;
    settings.scalerMode = ScalerMode::Lanczos;
    settings.cursorOutline = CursorOutline::WhiteBlack;
    settings.cursorColor = "#ff8a1f";
    const SettingsForm form = fillForm(settings);
    // The numbers array runs zoom minimum, zoom maximum, zoom step, zoom start, pan speed, mouse
    // sensitivity. The other number fields have members of their own.
    EXPECT_EQ(form.texts.numbers[0], L"1");
    EXPECT_EQ(form.texts.numbers[1], L"8");
    EXPECT_EQ(form.texts.numbers[2], L"0.25");
    EXPECT_EQ(form.texts.numbers[4], L"1234.50");
    EXPECT_EQ(form.texts.zoomAnimation, L"120");
    EXPECT_EQ(form.texts.sharpness, L"0.60");
    EXPECT_EQ(form.texts.size, L"1.50");
    EXPECT_EQ(form.texts.outlineWidth, L"2.50");
    EXPECT_EQ(form.texts.color, L"#ff8a1f");  // as stored
    EXPECT_EQ(form.texts.hotkeys[0], L"Alt+Q");
    EXPECT_EQ(form.texts.hotkeys[5], L"Ctrl+Alt+Q");
    EXPECT_EQ(form.texts.hotkeys[6], L"Alt+E");
    // The form holds choices as a bool or an index instead of the record's enums: Passthrough
    // becomes blockInput false, Lanczos becomes 1 and WhiteBlack becomes 4.
    EXPECT_FALSE(form.choices.blockInput);
    EXPECT_EQ(form.choices.scalerMode, 1);
    EXPECT_EQ(form.choices.outlineMode, 4);
    // Filling and collecting untouched gives the record back, the colour in its printed form.
    MagnifierSettings expected = settings;
    // The one difference a round trip makes here: the colour is shown as stored but collected in
    // upper case, so the expected record has to be adjusted before comparing.
    expected.cursorColor = "#FF8A1F";
    EXPECT_EQ(collectForm(form, settings, settings.uiTheme, UiLanguage::English), expected);
}

TEST(SettingsForm, WholeNumbersShowWithoutDecimals) {
    // Rounding to two decimals comes before the choice of format. 2.999 rounds to 3.00 and so
    // shows as "3", and -0.001 rounds to zero and must lose its minus sign as well, giving "0" and
    // not "-0".
    const struct {
        float value;
        const wchar_t* shown;
    } cases[] = {{900.0f, L"900"},     {120.0f, L"120"}, {0.0f, L"0"},   {-0.0f, L"0"},     {1.5f, L"1.50"},
                 {0.05f, L"0.05"},     {2.999f, L"3"},   {-2.0f, L"-2"}, {-0.001f, L"0"},   {1e7f, L"10000000"},
                 {1234.5f, L"1234.50"}};
    for (const auto& c : cases) EXPECT_EQ(formatFieldNumber(c.value), c.shown) << c.value;
}

TEST(SettingsForm, NumberFieldsReadLikeTheCLibrary) {
    // The fallback is 7 throughout, so a 7 in the table means that nothing was read. Leading
    // blanks are skipped and reading stops at the first character that does not fit: "2.5x" gives
    // 2.5, and "1,2,3" gives 1.2 because the second comma ends the number. "nan", a value too
    // large for a float and a digit outside ASCII count as no number.
    const struct {
        const wchar_t* text;
        float read;
    } cases[] = {{L"abc", 7.0f}, {L"", 7.0f}, {L"2.5x", 2.5f}, {L"  3", 3.0f}, {L"0.5", 0.5f}, {L"-1", -1.0f},
                 {L"1e1", 10.0f}, {L"  ", 7.0f},
                 // A comma is the decimal point, as people write it in Russian.
                 {L"0,25", 0.25f}, {L"1,5", 1.5f}, {L" -0,5", -0.5f}, {L",5", 0.5f}, {L"1,5x", 1.5f},
                 {L"1,2,3", 1.2f}, {L",", 7.0f}, {L"nan", 7.0f}, {L"1e40", 7.0f}, {L"\u0662", 7.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(readNumberField(c.text, 7.0f), c.read) << c.text;
    // Only the first 63 characters count.
    EXPECT_FLOAT_EQ(readNumberField(std::wstring(63, L' ') + L"5", 7.0f), 7.0f);
    // 62 blanks put the digit at position 63, the last one read. With one blank more, as in the
    // check above, it is the 64th character, only blanks remain and the fallback is returned.
    EXPECT_FLOAT_EQ(readNumberField(std::wstring(62, L' ') + L"5", 7.0f), 5.0f);
}

TEST(SettingsForm, TheFirstFieldWithoutANumberIsNamedByItsCaption) {
    const FormTexts shown = fillForm(defaults()).texts;
    // A freshly filled form has a readable number in each number field, so there is nothing to
    // name. This is the base the edits below start from.
    EXPECT_EQ(fieldWithoutNumber(shown), std::nullopt);
    // One row for each number field and the caption expected for it. A field is reached through a
    // pointer to member, or through its index in numbers when that pointer is null. Both pan speed
    // limits share one caption, so the caption alone does not tell which of the two is wrong.
    const struct {
        std::wstring FormTexts::*text;
        int number;  // index into numbers when text is null
        UiText caption;
    } fields[] = {
        {nullptr, 0, kUiTextZoomMin},
        {nullptr, 1, kUiTextZoomMax},
        {nullptr, 2, kUiTextZoomStep},
        {nullptr, 3, kUiTextZoomStart},
        {nullptr, 4, kUiTextPanSpeed},
        {nullptr, 5, kUiTextMouseSensitivity},
        {&FormTexts::panSpeedMin, 0, kUiTextPanSpeedLimits},
        {&FormTexts::panSpeedMax, 0, kUiTextPanSpeedLimits},
        {&FormTexts::sharpness, 0, kUiTextSharpness},
        {&FormTexts::zoomAnimation, 0, kUiTextZoomAnimation},
        {&FormTexts::size, 0, kUiTextCursorSize},
        {&FormTexts::outlineWidth, 0, kUiTextOutlineWidth},
    };
    for (const auto& field : fields) {
        // Texts that give no number: plain words in two alphabets, an empty field, "nan" and a
        // value beyond the range of float. These are the same kinds of text for which
        // readNumberField returns its fallback.
        for (const wchar_t* typed : {L"abc", L"", L"nan", L"1e40", L"\u0417\u0443\u043c"}) {
            // Each round starts from a copy of the good texts, so the edited field is the only one
            // that can be named.
            FormTexts edited = shown;
            (field.text ? edited.*field.text : edited.numbers[static_cast<size_t>(field.number)]) = typed;
            EXPECT_EQ(fieldWithoutNumber(edited), field.caption) << field.caption << " " << testing::PrintToString(typed);
        }
        // These count as numbers even though "2.5x" has a tail and -1 may be out of range for the
        // field. The check asks only whether something can be read, not whether the value fits.
        for (const wchar_t* typed : {L"0,25", L"2.5x", L" 3", L"-1"}) {
            FormTexts edited = shown;
            (field.text ? edited.*field.text : edited.numbers[static_cast<size_t>(field.number)]) = typed;
            EXPECT_EQ(fieldWithoutNumber(edited), std::nullopt) << field.caption << " " << testing::PrintToString(typed);
        }
    }
    // Two fields without a number: the one that stands first is named.
    FormTexts two = shown;
    // The size is spoiled first, but the pan speed stands earlier in the form's order, so its
    // caption is expected. The order of the edits has no influence.
    two.size = L"x";
    two.numbers[4] = L"fast";
    EXPECT_EQ(fieldWithoutNumber(two), kUiTextPanSpeed);
}

TEST(SettingsForm, ACommaInAFieldSavesTheWholeNumber) {
    SettingsForm form = fillForm(defaults());
    // A reader that stopped at the comma would save 0 here, and 1, 0 and 2 for the fields below.
    // The fractions checked afterwards show that the part behind the comma arrives too.
    form.texts.numbers[2] = L"0,25";
    form.texts.numbers[5] = L"1,5";
    form.texts.sharpness = L"0,3";
    form.texts.size = L"2,25";
    const MagnifierSettings result = collectDefaults(form);
    EXPECT_FLOAT_EQ(result.zoomStep, 0.25f);
    EXPECT_FLOAT_EQ(result.mouseSensitivity, 1.5f);
    EXPECT_FLOAT_EQ(result.sharpness, 0.3f);
    EXPECT_FLOAT_EQ(result.cursorScale, 2.25f);
}

TEST(SettingsForm, CollectKeepsWhatDoesNotReadAndClampsTheCursorFields) {
    SettingsForm form = fillForm(defaults());
    // The first three fields show the three outcomes: "abc" keeps the previous minimum of 1,
    // "2.5x" saves the 2.5 it starts with, and a small step is saved as typed.
    form.texts.numbers[0] = L"abc";
    form.texts.numbers[1] = L"2.5x";
    form.texts.numbers[2] = L"0.05";  // not clamped here
    // The cursor fields and sharpness do get limits: 1.7 comes back as 1, the size 9 as 4 and the
    // outline width 0.1 as 0.5.
    form.texts.sharpness = L"1.7";
    form.texts.color = L" #ff8a1f ";
    form.texts.size = L"9";
    form.texts.outlineWidth = L"0.1";
    form.texts.hotkeys[1] = L"Ctrl+Shift+F5";
    // Modifiers without a key are not a hotkey. This text must not wipe the stored one, so the
    // previous hotkeyOff is expected below.
    form.texts.hotkeys[2] = L"Ctrl+";
    form.texts.hotkeys[6] = L"Shift+F9";
    form.texts.process = L"  Game ";
    form.choices.blockInput = false;
    // No outline has this index. It comes back as WhiteBlack, index 4, so a number outside the
    // enum does not reach the record.
    form.choices.outlineMode = 9;
    const MagnifierSettings result = collectForm(form, defaults(), L"neutral", UiLanguage::Russian);
    EXPECT_FLOAT_EQ(result.zoomMin, 1.0f);
    EXPECT_FLOAT_EQ(result.zoomMax, 2.5f);
    EXPECT_FLOAT_EQ(result.zoomStep, 0.05f);
    EXPECT_FLOAT_EQ(result.sharpness, 1.0f);
    EXPECT_EQ(result.cursorColor, "#FF8A1F");
    EXPECT_FLOAT_EQ(result.cursorScale, 4.0f);
    EXPECT_FLOAT_EQ(result.cursorOutlinePx, 0.5f);
    EXPECT_EQ(result.cursorOutline, CursorOutline::WhiteBlack);
    EXPECT_EQ(result.inputMode, InputMode::Passthrough);
    EXPECT_EQ(result.gameProcess, L"  Game ");  // no trimming
    EXPECT_EQ(result.uiTheme, L"neutral");
    EXPECT_EQ(result.uiLanguage, L"ru");
    EXPECT_EQ(result.hotkeyZoomOut.text, L"Ctrl+Shift+F5");
    // 0x74 is the Windows virtual key code of F5. The text and the key are checked separately
    // because the record stores both.
    EXPECT_EQ(result.hotkeyZoomOut.key, 0x74u);
    EXPECT_EQ(result.hotkeyOff, defaults().hotkeyOff);  // did not parse: the previous hotkey stays
    EXPECT_EQ(result.hotkeyOverview.text, L"Shift+F9");

    // The lower and upper limits together with the fallbacks. Sharpness -1 becomes 0, size 0.1
    // becomes 0.6 and width 20 becomes 8, while "x" keeps the defaults 0.6, 1.5 and 2.5. Of the
    // colours, "#00E5F" is one digit short and "00E5FF1" has the right length but no "#", so both
    // keep the default colour.
    const struct {
        const wchar_t* sharpness;
        const wchar_t* size;
        const wchar_t* width;
        const wchar_t* color;
        float sharp, scale, outline;
        const char* stored;
    } edges[] = {
        {L"-1", L"0.1", L"20", L"#00E5F", 0.0f, 0.6f, 8.0f, "#FF8A1F"},
        {L"x", L"x", L"x", L"00E5FF1", 0.6f, 1.5f, 2.5f, "#FF8A1F"},
        {L"0.3", L"2", L"3", L"#39ff14", 0.3f, 2.0f, 3.0f, "#39FF14"},
        // U+0423 must not pass for "#" (its low byte is 0x23).
        {L"0.3", L"2", L"3", L"\u042339FF14", 0.3f, 2.0f, 3.0f, "#FF8A1F"},
    };
    for (const auto& e : edges) {
        // A new form for each row, so that no text from the row before can reach this one.
        SettingsForm edited = fillForm(defaults());
        edited.texts.sharpness = e.sharpness;
        edited.texts.size = e.size;
        edited.texts.outlineWidth = e.width;
        edited.texts.color = e.color;
        const MagnifierSettings r = collectDefaults(edited);
        EXPECT_FLOAT_EQ(r.sharpness, e.sharp) << e.sharpness;
        EXPECT_FLOAT_EQ(r.cursorScale, e.scale) << e.size;
        EXPECT_FLOAT_EQ(r.cursorOutlinePx, e.outline) << e.width;
        EXPECT_EQ(r.cursorColor, e.stored) << e.stored;
    }
}

TEST(SettingsForm, CommandsChangeOnlyPendingChoicesOrNameAnAction) {
    // Commands that only name an action. The argument is an index counted from the first control
    // of a group: 130 gives capture 0, 135 gives 5 and 136 gives 6, while 137 is past the end and
    // gives None. Swatches run the same way from 152 to 159. The notification matters for lists
    // and edit fields: 101 reacts to a double click and not to notification 1, whereas button 94
    // ignores the 5 it gets.
    const struct {
        int id;
        int notification;
        FormAction action;
        int argument;
    } cases[] = {
        {90, 0, FormAction::ShowPage, 0},        {91, 0, FormAction::ShowPage, 1},
        {95, 0, FormAction::ShowPage, 2},        {92, 0, FormAction::SwitchTheme, 0},
        {94, 5, FormAction::SwitchTheme, 2},     {168, 0, FormAction::SwitchLanguage, 0},
        {169, 0, FormAction::SwitchLanguage, 1}, {101, kListDoubleClick, FormAction::ApplySelectedRow, 0},
        {101, 1, FormAction::None, 0},           {102, 0, FormAction::RefreshList, 0},
        {105, 0, FormAction::ApplyTarget, 0},    {150, kEditChange, FormAction::Repaint, 0},
        {160, 0x100, FormAction::None, 0},       {130, 0, FormAction::StartCapture, 0},
        {135, 0, FormAction::StartCapture, 5},   {136, 0, FormAction::StartCapture, 6},
        {137, 0, FormAction::None, 0},           {151, 0, FormAction::ColorDialog, 0},
        {152, 0, FormAction::PickSwatch, 0},     {159, 0, FormAction::PickSwatch, 7},
        {140, 0, FormAction::Save, 0},           {167, 0, FormAction::Save, 0},
        {141, 0, FormAction::Close, 0},          {142, 0, FormAction::Exit, 0},
        {300, 0, FormAction::None, 0},           {103, kEditChange, FormAction::None, 0},
        {176, 0, FormAction::OpenLog, 0},        {177, 0, FormAction::OpenSettingsFolder, 0},
        {178, 0, FormAction::ResetDefaults, 0},  {174, kEditChange, FormAction::None, 0},
        {106, kListSelectionChange, FormAction::SelectProfile, 0},
        {106, kListDoubleClick, FormAction::None, 0},
        {107, kEditChange, FormAction::None, 0},   {108, 0, FormAction::RenameProfile, 0},
        {179, 0, FormAction::AddProfile, 0},       {180, 0, FormAction::DuplicateProfile, 0},
        {181, 0, FormAction::RemoveProfile, 0},    {305, 0, FormAction::None, 0},
    };
    for (const auto& c : cases) {
        // Fresh choices for each command, compared with the defaults afterwards: naming an action
        // must not change a pending choice as a side effect.
        FormChoices choices;
        const FormReaction reaction = reactToCommand(c.id, c.notification, choices);
        EXPECT_EQ(reaction.action, c.action) << c.id;
        EXPECT_EQ(reaction.argument, c.argument) << c.id;
        EXPECT_EQ(choices, FormChoices{}) << c.id;
    }

    FormChoices choices;
    // These do the opposite: they change the choices and ask for a repaint only, so nothing is
    // saved yet. The same choices object is kept from here to the end of the test, so each later
    // check builds on the presses before it.
    const int presses[] = {117, 118, 143, 149, 144, 146, 165};
    for (int id : presses) EXPECT_EQ(reactToCommand(id, 0, choices).action, FormAction::Repaint) << id;
    EXPECT_FALSE(choices.blockInput);
    EXPECT_FALSE(choices.rememberView);
    EXPECT_TRUE(choices.keepZoomOn);
    EXPECT_FALSE(choices.wasdPan);
    EXPECT_FALSE(choices.stretchToMonitor);
    EXPECT_EQ(choices.scalerMode, 1);
    EXPECT_EQ(choices.outlineMode, 3);
    // The second round takes the other button of each pair: 116 against 117 and 119 against 144
    // set a fixed value. 118 has no partner and is pressed a second time, which brings
    // rememberView back to true.
    for (int id : {116, 118, 119, 145, 162}) reactToCommand(id, 0, choices);
    EXPECT_TRUE(choices.blockInput);
    EXPECT_TRUE(choices.rememberView);  // a toggle
    EXPECT_TRUE(choices.stretchToMonitor);
    EXPECT_EQ(choices.scalerMode, 0);
    EXPECT_EQ(choices.outlineMode, 0);
    EXPECT_EQ(reactToCommand(173, 0, choices).action, FormAction::Repaint);
    EXPECT_FALSE(choices.stretchWindowed);
    reactToCommand(173, 0, choices);
    EXPECT_TRUE(choices.stretchWindowed);  // a toggle
    // 170 picks scaler index 3, Nearest, and 171 turns on pixel-exact zoom. The two are
    // independent, so both stay on together.
    for (int id : {170, 171}) EXPECT_EQ(reactToCommand(id, 0, choices).action, FormAction::Repaint) << id;
    EXPECT_EQ(choices.scalerMode, 3);
    EXPECT_TRUE(choices.pixelExactZoom);
    ButtonState state;
    // Highlighting reads the pending choices in the state, so a button lights up as soon as it is
    // pressed, before anything is saved. 147 belongs to another scaler and stays dark.
    state.choices = choices;
    EXPECT_TRUE(buttonHighlighted(170, state));
    EXPECT_TRUE(buttonHighlighted(171, state));
    EXPECT_FALSE(buttonHighlighted(147, state));
}

TEST(SettingsForm, NearestPixelExactAndTheZoomAnimationTimeGoInAndOut) {
    MagnifierSettings current;
    current.scalerMode = ScalerMode::Nearest;
    current.pixelExactZoom = true;
    current.zoomAnimationMs = 250.0f;
    SettingsForm form = fillForm(current);
    EXPECT_EQ(form.choices.scalerMode, 3);
    EXPECT_TRUE(form.choices.pixelExactZoom);
    EXPECT_EQ(form.texts.zoomAnimation, L"250");
    // Collected over a fresh record instead of current, so the 250 has to come from the text of
    // the field and not from the previous record.
    EXPECT_EQ(collectForm(form, MagnifierSettings{}, L"dark", UiLanguage::English).zoomAnimationMs, 250.0f);
    // The time is held between 0 and 500 ms: 9000 becomes 500 and -3 becomes 0. Fractions such as
    // 90.5 are kept, and "abc" falls back to the 250 of current.
    const struct {
        const wchar_t* typed;
        float ms;
    } cases[] = {{L"0", 0.0f}, {L"90.5", 90.5f}, {L"9000", 500.0f}, {L"-3", 0.0f}, {L"abc", 250.0f}};
    for (const auto& c : cases) {
        form.texts.zoomAnimation = c.typed;
        EXPECT_FLOAT_EQ(collectForm(form, current, L"dark", UiLanguage::English).zoomAnimationMs, c.ms) << c.typed;
    }
}

TEST(SettingsForm, StretchingAWindowedGameAndThePanSpeedBoundsGoInAndOut) {
    MagnifierSettings current = defaults();
    current.stretchWindowed = false;
    current.panSpeedMin = 300.0f;
    current.panSpeedMax = 2400.5f;
    SettingsForm form = fillForm(current);
    EXPECT_FALSE(form.choices.stretchWindowed);
    EXPECT_EQ(form.texts.panSpeedMin, L"300");
    EXPECT_EQ(form.texts.panSpeedMax, L"2400.50");
    EXPECT_EQ(collectDefaults(form).stretchWindowed, false);
    // An untouched form gives the whole record back. The theme and language passed in have to
    // equal those of the record, because collectForm writes both.
    EXPECT_EQ(collectForm(form, current, L"dark", UiLanguage::English), current);
    // Read like every number field; applying brings them into range.
    const struct {
        // Texts that do not read keep the 300 and 2400.5 of current, each limit on its own: in the
        // third row the minimum is taken as -5 while the maximum, too large for a float, stays as
        // it was.
        const wchar_t* min;
        const wchar_t* max;
        float readMin, readMax;
    } cases[] = {{L"200", L"5000", 200.0f, 5000.0f}, {L"", L"nan", 300.0f, 2400.5f},
                 {L"-5", L"1e40", -5.0f, 2400.5f},  {L"75x", L"  8000", 75.0f, 8000.0f}};
    for (const auto& c : cases) {
        form.texts.panSpeedMin = c.min;
        form.texts.panSpeedMax = c.max;
        const MagnifierSettings r = collectForm(form, current, L"dark", UiLanguage::English);
        EXPECT_FLOAT_EQ(r.panSpeedMin, c.readMin) << c.min;
        EXPECT_FLOAT_EQ(r.panSpeedMax, c.readMax) << c.max;
    }
}

// A reset is of the profile's values: the program's own (the hotkeys, the look, the log) are every
// game's and stay.
TEST(SettingsForm, ResetGivesTheDefaultsButKeepsTheTargetTheProgramsOwnValuesAndTheOtherGames) {
    MagnifierSettings current = defaults();
    current.profileName = L"Мой";
    // Copied before the changes below, so this second profile differs from the defaults only in
    // its names and its zoom maximum. It has to come out of the reset untouched.
    MagnifierSettings other = current;
    other.profileName = L"Other";
    other.zoomMax = 3.0f;
    current.profiles = {other};
    current.gameProcess = L"Game";
    current.gameWindowTitle = L"Игра";
    current.uiTheme = L"light";
    current.uiLanguage = L"ru";
    current.logFile = L"logs/run.log";
    // This value and the three after it belong to the profile. They are left out of the expected
    // record, which means they must go back to the defaults.
    current.zoomMax = 12.0f;
    current.stretchWindowed = false;
    current.panSpeedMin = 400.0f;
    current.lastZoom = 5.0f;
    Hotkey f9;
    ASSERT_TRUE(parseHotkey(L"F9", f9));
    current.hotkeyOff = f9;
    // Starts from the defaults and adds back what a reset has to keep. A new field that should
    // survive a reset needs a line here and above; one that should be reset needs only a changed
    // value above.
    MagnifierSettings expected = defaults();
    expected.gameProcess = L"Game";
    expected.gameWindowTitle = L"Игра";
    expected.uiTheme = L"light";
    expected.uiLanguage = L"ru";
    expected.logFile = L"logs/run.log";
    expected.profileName = L"Мой";
    expected.profiles = {other};
    expected.hotkeyOff = f9;
    EXPECT_EQ(resetSettings(current), expected);
}

TEST(SettingsForm, PassToGameThenThemeSavesBothTogether) {
    SettingsForm form = fillForm(defaults());
    // The press changes only form.choices. It reaches a record when the form is collected, here
    // together with the new theme, so switching the theme does not lose the pending choice.
    EXPECT_EQ(reactToCommand(117, 0, form.choices).action, FormAction::Repaint);
    const MagnifierSettings result = collectForm(form, defaults(), kThemeNames[2], UiLanguage::English);
    EXPECT_EQ(result.inputMode, InputMode::Passthrough);
    EXPECT_EQ(result.uiTheme, L"light");
}

TEST(SettingsForm, SelectedButtonsFollowTheState) {
    ButtonState state;
    state.page = kSettingsPage;
    state.theme = L"neutral";
    state.language = UiLanguage::Russian;
    state.choices.blockInput = false;
    state.choices.scalerMode = 2;
    state.choices.outlineMode = 3;
    state.choices.keepZoomOn = false;
    // Marks the fifth shortcut row as being captured, counted from 0, which lights its Set button:
    // 130 + 4 = 134.
    state.captureIndex = 4;
    // FSR chosen: a build without its library draws, and shows, bilinear.
    const bool fsr = fsrLibraryBuiltIn();
    // Page, theme, language and choices each light one button of their group: 91, 93, 168, 117 and
    // 165. 118 is lit by the default of rememberView. 105, 140 and 167 are expected to be lit
    // although nothing in the state was set for them.
    const struct {
        int id;
        bool selected;
    } cases[] = {{90, false}, {91, true},  {92, false}, {93, true},  {94, false}, {168, true}, {169, false},
                 {116, false}, {117, true}, {147, fsr}, {145, !fsr}, {165, true}, {162, false}, {143, false},
                 {118, true}, {134, true},  {130, false}, {105, true}, {140, true}, {167, true}, {141, false},
                 {102, false}};
    for (const auto& c : cases) EXPECT_EQ(buttonHighlighted(c.id, state), c.selected) << c.id;

    state.theme = L"Light";  // names are exact: no theme button is selected
    for (int id : {92, 93, 94}) EXPECT_FALSE(buttonHighlighted(id, state)) << id;
    state.theme = L"";
    for (int id : {92, 93, 94}) EXPECT_FALSE(buttonHighlighted(id, state)) << id;

    // These stand outside the card, on the window's own background; the layout puts even the notes
    // 305 and 306 above the card's top edge. 179, 303 and the last group lie on the card. The
    // layout tests use the same function to decide which controls must fit inside it.
    for (int id : {90, 92, 168, 141, 142, 305, 306}) EXPECT_TRUE(buttonOnWindowBackground(id)) << id;
    for (int id : {179, 303}) EXPECT_FALSE(buttonOnWindowBackground(id)) << id;
    for (int id : {102, 116, 140, 152}) EXPECT_FALSE(buttonOnWindowBackground(id)) << id;
}

TEST(SettingsForm, OnlyABuildWithTheFsrLibraryOffersFsrAndAnFsrChoiceIsKept) {
    const bool fsr = fsrLibraryBuiltIn();
    // The FSR button, its sharpness field and that field's label appear or vanish together. The
    // other scaler buttons are checked next and do not depend on the library.
    for (int id : {147, 148, 332})
        EXPECT_EQ(controlShownOnPage(*findControlEntry(id), kSettingsPage), fsr) << id << " with FSR " << fsr;
    for (int id : {145, 146, 170, 331}) EXPECT_TRUE(controlShownOnPage(*findControlEntry(id), kSettingsPage)) << id;

    // Saved as it was chosen, whatever this build draws: the file serves other builds too.
    MagnifierSettings settings = defaults();
    settings.scalerMode = ScalerMode::Fsr;
    EXPECT_EQ(collectDefaults(fillForm(settings)).scalerMode, ScalerMode::Fsr);
    ButtonState state;
    state.choices.scalerMode = static_cast<int>(ScalerMode::Lanczos);
    // With Lanczos pending, exactly one of the four scaler buttons is lit, with or without the FSR
    // library.
    for (int id : {145, 146, 147, 170}) EXPECT_EQ(buttonHighlighted(id, state), id == 146) << id;
}

TEST(SettingsForm, FollowingAChangeElsewhereKeepsEveryEditOfTheUser) {
    // Three states are compared: what the form was filled from, what the settings are now, and
    // what the form shows. A field that still shows the old value follows the new one; a field
    // that differs from the old value is an edit and stays.
    const MagnifierSettings before = defaults();
    MagnifierSettings after = before;
    after.panSpeed = 750.0f;
    after.mouseSensitivity = 0.8333333f;
    after.zoomStep = 0.25f;
    after.rememberView = false;
    after.lastZoom = 4.0f;

    SettingsForm shown = fillForm(before);
    shown.texts.numbers[2] = L"0.75";       // the user's step, changed elsewhere too: the user's stays
    shown.texts.numbers[0] = L"1.5";        // the user's minimum: stays
    shown.texts.hotkeys[1] = L"Ctrl+F5";    // captured, not saved: stays
    shown.choices.rememberView = true;      // never touched, though: follows
    shown.choices.scalerMode = 0;           // chosen, not saved: stays
    const SettingsForm followed = followedForm(shown, before, after);

    // Only the untouched fields move: pan speed to "750", mouse sensitivity to "0.83" in its
    // rounded form, and rememberView to false. The step stays "0.75" although the settings now say
    // 0.25. lastZoom changed too, but no difference in the form is expected from it.
    SettingsForm expected = shown;
    expected.texts.numbers[4] = L"750";
    expected.texts.numbers[5] = L"0.83";
    expected.choices.rememberView = false;
    EXPECT_EQ(followed.texts, expected.texts);
    EXPECT_EQ(followed.choices, expected.choices);

    // Nothing changed elsewhere: the form is left as the user has it.
    const SettingsForm unchanged = followedForm(shown, before, before);
    EXPECT_EQ(unchanged.texts, shown.texts);
    EXPECT_EQ(unchanged.choices, shown.choices);
}

TEST(SettingsForm, ANumberFieldLeftAsShownKeepsItsExactValue) {
    MagnifierSettings current = defaults();
    // None of these survives being printed with two decimals, so reading the text back would turn
    // 0.8333333 into 0.83. An untouched text must therefore give the value of the previous record,
    // which has to be the one the form was filled from.
    current.mouseSensitivity = 0.8333333f;
    current.zoomStep = 0.125f;
    current.sharpness = 0.333f;
    current.cursorScale = 1.255f;
    const SettingsForm form = fillForm(current);
    EXPECT_EQ(form.texts.numbers[5], L"0.83");
    const MagnifierSettings result = collectForm(form, current, L"dark", UiLanguage::English);
    EXPECT_EQ(result.mouseSensitivity, 0.8333333f);
    EXPECT_EQ(result.zoomStep, 0.125f);
    EXPECT_EQ(result.sharpness, 0.333f);
    EXPECT_EQ(result.cursorScale, 1.255f);
    // Typed again, even the same two decimals, it is what was typed.
    SettingsForm typed = form;
    // "0.830" means the same number as the text shown but is a different text, so it counts as
    // typed and is read.
    typed.texts.numbers[5] = L"0.830";
    EXPECT_FLOAT_EQ(collectForm(typed, current, L"dark", UiLanguage::English).mouseSensitivity, 0.83f);
}

TEST(SettingsForm, AShortcutClashIsTheFirstPairInFieldOrder) {
    // Parses the shortcuts for the table. A mistyped one fails here with its text in the message,
    // instead of showing up later as a puzzling clash result.
    const auto hotkey = [](const wchar_t* text) {
        Hotkey parsed;
        EXPECT_TRUE(parseHotkey(text, parsed)) << text;
        return parsed;
    };
    // Each case changes the default settings and names the expected pair by field index, smaller
    // index first, or no pair.
    struct Case {
        const char* what;
        std::function<void(MagnifierSettings&)> change;
        std::optional<std::pair<int, int>> clash;
    };
    // Clashes go by modifiers and key, not by spelling, so "alt+w" meets the default Alt+W of
    // field 2. With two clashing pairs the one earliest in field order is reported, {1, 2},
    // although the other was set first. Two empty hotkeys are equal but have no key, so they do
    // not clash.
    const Case cases[] = {
        {"the defaults", [](MagnifierSettings&) {}, std::nullopt},
        {"zoom out on zoom in's", [&](MagnifierSettings& s) { s.hotkeyZoomOut = hotkey(L"Alt+Q"); }, std::pair{0, 1}},
        {"written differently", [&](MagnifierSettings& s) { s.hotkeyPlayMode = hotkey(L"alt+w"); }, std::pair{2, 5}},
        {"same key, other modifiers", [&](MagnifierSettings& s) { s.hotkeySpeedUp = hotkey(L"Ctrl+Alt+5"); },
         std::nullopt},
        {"two pairs: the first",
         [&](MagnifierSettings& s) {
             s.hotkeySpeedUp = hotkey(L"Ctrl+4");
             s.hotkeyOff = hotkey(L"Alt+S");
         },
         std::pair{1, 2}},
        {"the overview on play mode's",
         [&](MagnifierSettings& s) { s.hotkeyOverview = hotkey(L"Ctrl+Alt+Q"); }, std::pair{5, 6}},
        {"no key is no shortcut",
         [](MagnifierSettings& s) {
             s.hotkeyZoomOut = Hotkey{};
             s.hotkeyOff = Hotkey{};
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        MagnifierSettings settings = defaults();
        c.change(settings);
        const std::optional<ShortcutClash> clash = findShortcutClash(settings);
        // Stops the test if only one side has a pair, because the lines below read both.
        ASSERT_EQ(clash.has_value(), c.clash.has_value()) << c.what;
        if (!clash) continue;
        EXPECT_EQ(clash->first, c.clash->first) << c.what;
        EXPECT_EQ(clash->second, c.clash->second) << c.what;
    }
    MagnifierSettings settings = defaults();
    settings.hotkeyPlayMode = hotkey(L"alt+w");
    // shortcutClashText takes no language, so the current one has to be set before each group of
    // checks. The message spells the shortcut "Alt+W" although play mode was parsed from "alt+w".
    setUiLanguage(UiLanguage::English);
    EXPECT_EQ(shortcutClashText(settings, {2, 5}),
              L"\"Turn off\" and \"Game / camera\" are both on Alt+W. Choose another shortcut.");
    setUiLanguage(UiLanguage::Russian);
    EXPECT_EQ(shortcutClashText(settings, {2, 5}), L"«Выключить» и «Игра / камера» на одном сочетании Alt+W. Выбери другое.");
    settings.hotkeyOverview = hotkey(L"alt+w");
    EXPECT_EQ(shortcutClashText(settings, {2, 6}), L"«Выключить» и «Обзор» на одном сочетании Alt+W. Выбери другое.");
}

TEST(SettingsForm, TargetRowJoinsProcessAndTitleWithASpacedDot) {
    EXPECT_EQ(targetRowText(L"game", L"Main window"), L"game   \u00B7   Main window");
    // An empty title keeps the dot and the blanks on both sides of it, so the row has the same
    // form with and without a title.
    EXPECT_EQ(targetRowText(L"game", L""), L"game   \u00B7   ");
}

}  // namespace

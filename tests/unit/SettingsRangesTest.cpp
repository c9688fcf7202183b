/*
 * Sends unusable number texts through the two ways a setting can arrive, the settings form and the
 * config text, and checks that the previous value survives both. Two tables pair a setting with
 * the edit that a zero causes; the tests build the expected record from previous() and compare
 * whole records. The form route runs on through the change step, the written file and a fresh
 * read. The last two tests look at the order and keys of the range table, and at the filter that
 * turns a double into a finite float.
 */
#include "settings/SettingsRanges.h"

#include "settings/ConfigText.h"
#include "settings/HotkeyText.h"
#include "settings/SettingsChange.h"
#include "settings/SettingsReader.h"
#include "ui/SettingsForm.h"

#include <gmock/gmock.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Stands outside the unnamed namespace because googletest finds it by argument-dependent lookup in
// the namespace of MagnifierSettings.
void PrintTo(const MagnifierSettings& s, std::ostream* out) { *out << "\n" << formatConfigText(s, L"(empty)"); }

namespace {

using testing::HasSubstr;
using testing::Not;

// What people type into a number field or leave in config.json that is no finite number in range.
const char* const kInputs[] = {"nan", "inf", "-inf", "1e40", "", "-0"};

// The one entry of kInputs that is a finite number, so it is clamped like 0 where the other five
// leave the old value.
bool isMinusZero(const char* input) { return std::string(input) == "-0"; }

// Every value differs from its default and lies inside its range, so that a value that is
// kept can be told from one that fell back to the default or to a bound.
MagnifierSettings previous() {
    MagnifierSettings s;
    setDefaultHotkeys(s);
    s.uiLanguage = L"en";
    s.zoomMin = 2.0f;
    s.zoomMax = 10.0f;
    s.zoomStep = 0.75f;
    s.zoomStart = 3.0f;
    s.panSpeed = 1200.0f;
    // Above the fixed floor of 50, so a panSpeed of 0 that ends at 100 shows that this field was
    // the bound.
    s.panSpeedMin = 100.0f;
    s.panSpeedMax = 5000.0f;
    s.panSpeedStep = 50.0f;
    s.mouseSensitivity = 1.5f;
    s.sharpness = 0.3f;
    s.cursorScale = 2.25f;
    s.cursorOutlinePx = 3.5f;
    // Not on the form: typing zoomMax as -0 leaves it at 4, while the same value read from a file
    // pulls it down to 2.
    s.lastZoom = 4.0f;
    s.lastCenterU = 0.25f;
    s.lastCenterV = 0.75f;
    s.scalerMode = ScalerMode::Lanczos;
    s.cursorOutline = CursorOutline::White;
    return s;
}

using Edit = std::function<void(MagnifierSettings&)>;

struct FormField {
    const char* name;
    std::function<std::wstring&(FormTexts&)> text;
    float MagnifierSettings::*field;
    Edit minusZero;  // what 0 becomes over previous(), bounds that follow from it included
};

// Zero is raised to the low bound, and fields bounded by the result follow. For zoomMax that means
// 0 becomes 2, the zoomMin of previous(), and then zoomStart falls from 3 to 2.
const FormField kFormFields[] = {
    {"zoomMin", [](FormTexts& t) -> std::wstring& { return t.numbers[0]; }, &MagnifierSettings::zoomMin,
     [](MagnifierSettings& s) { s.zoomMin = 1.0f; }},
    {"zoomMax", [](FormTexts& t) -> std::wstring& { return t.numbers[1]; }, &MagnifierSettings::zoomMax,
     [](MagnifierSettings& s) { s.zoomMax = s.zoomStart = 2.0f; }},
    {"zoomStep", [](FormTexts& t) -> std::wstring& { return t.numbers[2]; }, &MagnifierSettings::zoomStep,
     [](MagnifierSettings& s) { s.zoomStep = 0.1f; }},
    {"zoomStart", [](FormTexts& t) -> std::wstring& { return t.numbers[3]; }, &MagnifierSettings::zoomStart,
     [](MagnifierSettings& s) { s.zoomStart = 2.0f; }},
    {"panSpeed", [](FormTexts& t) -> std::wstring& { return t.numbers[4]; }, &MagnifierSettings::panSpeed,
     [](MagnifierSettings& s) { s.panSpeed = 100.0f; }},
    {"mouseSensitivity", [](FormTexts& t) -> std::wstring& { return t.numbers[5]; },
     &MagnifierSettings::mouseSensitivity, [](MagnifierSettings& s) { s.mouseSensitivity = 0.2f; }},
    {"sharpness", [](FormTexts& t) -> std::wstring& { return t.sharpness; }, &MagnifierSettings::sharpness,
     [](MagnifierSettings& s) { s.sharpness = 0.0f; }},
    {"cursorScale", [](FormTexts& t) -> std::wstring& { return t.size; }, &MagnifierSettings::cursorScale,
     [](MagnifierSettings& s) { s.cursorScale = 0.6f; }},
    {"cursorOutlinePx", [](FormTexts& t) -> std::wstring& { return t.outlineWidth; },
     &MagnifierSettings::cursorOutlinePx, [](MagnifierSettings& s) { s.cursorOutlinePx = 0.5f; }},
};

// The whole way of a typed value: the form collects it, applying takes it over, the file holds
// it and the next start reads it.
TEST(NumberFields, TypedTextThatIsNoFiniteNumberKeepsThePreviousValueAllTheWayToTheFile) {
    for (const FormField& f : kFormFields) {
        for (const char* input : kInputs) {
            SCOPED_TRACE(std::string(f.name) + " typed as \"" + input + "\"");
            SettingsForm form = fillForm(previous());
            // Widens char by char, which is enough for these ASCII inputs; the empty one gives an
            // empty range and so an empty text box.
            f.text(form.texts) = std::wstring(input, input + std::char_traits<char>::length(input));
            const MagnifierSettings collected = collectForm(form, previous(), L"dark", UiLanguage::English);
            const MagnifierSettings applied = settingsChange(previous(), collected).settings;

            MagnifierSettings expected = previous();
            if (isMinusZero(input)) f.minusZero(expected);
            EXPECT_EQ(applied, expected);
            // -0.0f == 0.0f is true, so a comparison of values cannot see the sign.
            EXPECT_FALSE(std::signbit(applied.*f.field)) << "-0 is shown and written as 0";

            const std::string file = formatConfigText(applied, L"en");
            EXPECT_THAT(file, Not(HasSubstr("nan")));
            EXPECT_THAT(file, Not(HasSubstr("inf")));
            // Compares the one field, not the record: reading clamps again, so an applied lastZoom
            // of 4 beside a zoomMax of 2 comes back as 2.
            EXPECT_EQ(settingsFromConfigText(file).*f.field, expected.*f.field);
        }
    }
}

struct FileKey {
    const char* key;
    Edit minusZero;  // what 0 becomes over previous()
};

// Holds more than the form table: the file also carries the pan bounds, the last view and the two
// modes, which are read as numbers. A zero panSpeedMax becomes 100 from panSpeedMin and drags
// panSpeed down from 1200.
const FileKey kFileKeys[] = {
    {"zoomMin", [](MagnifierSettings& s) { s.zoomMin = 1.0f; }},
    {"zoomMax", [](MagnifierSettings& s) { s.zoomMax = s.zoomStart = s.lastZoom = 2.0f; }},
    {"zoomStep", [](MagnifierSettings& s) { s.zoomStep = 0.1f; }},
    {"zoomStart", [](MagnifierSettings& s) { s.zoomStart = 2.0f; }},
    {"panSpeed", [](MagnifierSettings& s) { s.panSpeed = 100.0f; }},
    {"panSpeedMin", [](MagnifierSettings& s) { s.panSpeedMin = 50.0f; }},
    {"panSpeedMax", [](MagnifierSettings& s) { s.panSpeedMax = s.panSpeed = 100.0f; }},
    {"panSpeedStep", [](MagnifierSettings& s) { s.panSpeedStep = 25.0f; }},
    {"mouseSensitivity", [](MagnifierSettings& s) { s.mouseSensitivity = 0.2f; }},
    {"sharpness", [](MagnifierSettings& s) { s.sharpness = 0.0f; }},
    {"cursorScale", [](MagnifierSettings& s) { s.cursorScale = 0.6f; }},
    {"cursorOutlinePx", [](MagnifierSettings& s) { s.cursorOutlinePx = 0.5f; }},
    {"lastZoom", [](MagnifierSettings& s) { s.lastZoom = 2.0f; }},
    {"lastCenterU", [](MagnifierSettings& s) { s.lastCenterU = 0.0f; }},
    {"lastCenterV", [](MagnifierSettings& s) { s.lastCenterV = 0.0f; }},
    {"scalerMode", [](MagnifierSettings& s) { s.scalerMode = ScalerMode::Bilinear; }},
    {"cursorOutline", [](MagnifierSettings& s) { s.cursorOutline = CursorOutline::None; }},
};

TEST(NumberFields, FileTextThatIsNoFiniteNumberKeepsThePreviousValue) {
    for (const FileKey& k : kFileKeys) {
        for (const char* input : kInputs) {
            // The input goes in without quotes, so the empty one leaves nothing but a blank
            // between the colon and the brace.
            const std::string text = std::string("{\"") + k.key + "\": " + input + "}";
            SCOPED_TRACE(text);
            const MagnifierSettings read = settingsFromConfigText(text, previous());
            MagnifierSettings expected = previous();
            if (isMinusZero(input)) k.minusZero(expected);
            EXPECT_EQ(read, expected);
            const std::string file = formatConfigText(read, L"en");
            EXPECT_THAT(file, Not(HasSubstr("-0")));
        }
    }
}

// A row's bound that names another field comes after that field's own row, so that it is
// already in range when it is used; each row's key is the one the writer gives its field.
TEST(NumberRanges, NameEachSettingOnceWithItsKeyAndBoundsClampedFirst) {
    std::vector<NumberSetting> seen;
    MagnifierSettings marked;
    // Marks run 1.125, 2.125 and so on: distinct, and exact as floats, so two rows with swapped
    // keys cannot pass.
    float mark = 0.125f;
    for (const NumberRange& row : numberRanges()) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), row.field), 0);
        for (const NumberSetting bound : {row.lowField, row.highField}) {
            if (bound) {
                EXPECT_EQ(std::count(seen.begin(), seen.end(), bound), 1);
            }
        }
        EXPECT_LE(row.low, row.high);
        // Compares addresses: the lookup has to return the row of this same table, not a copy.
        EXPECT_EQ(&numberRange(row.field), &row);
        seen.push_back(row.field);
        marked.*row.field = mark += 1.0f;
    }
    const std::string file = formatConfigText(marked, L"en");
    for (const NumberRange& row : numberRanges())
        EXPECT_THAT(file, HasSubstr(std::string("\"") + row.key + "\": " + formatConfigNumber(marked.*row.field)))
            << row.key;
}

TEST(NumberRanges, OnlyFiniteFloatsAreSettingsAndMinusZeroIsZero) {
    // 3.4e38 is just under the largest float and 3.5e38 just over it, though both are ordinary
    // doubles. 1e-50 is too small for a float and becomes 0, which still counts as finite.
    const struct {
        double value;
        bool finite;
    } cases[] = {{1.5, true},  {-0.0, true},    {3.4e38, true},  {3.5e38, false}, {-1e40, false},
                 {1e-50, true}, {INFINITY, false}, {-INFINITY, false}, {NAN, false}};
    for (const auto& c : cases) {
        const std::optional<float> setting = finiteSetting(c.value);
        EXPECT_EQ(setting.has_value(), c.finite) << c.value;
        if (setting) {
            EXPECT_FALSE(std::signbit(*setting)) << c.value;
        }
    }
}

}  // namespace

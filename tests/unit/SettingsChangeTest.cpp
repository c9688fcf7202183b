/*
 * Checks what happens when edited settings are applied to a running program. settingsChange takes
 * the current and the incoming settings and returns the settings to use, together with a flag
 * telling whether the target game changed. The parameterised cases cover the ranges, and the plain
 * tests cover the view memory, which comes from the current side, and the target comparison.
 * clampZoomFactor is tested last, as the same kind of limit for a single zoom value.
 */
#include "settings/SettingsChange.h"

#include "settings/ConfigText.h"
#include "settings/HotkeyText.h"
#include "settings/SettingsRanges.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

// Shows a failed comparison as config text, so the differing setting can be read by name. It is
// outside the unnamed namespace so that GoogleTest's argument-dependent lookup reaches it.
void PrintTo(const MagnifierSettings& s, std::ostream* out) { *out << "\n" << formatConfigText(s, L"(empty)"); }

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Both sides of a comparison start here, so a difference comes from the edits of the case and
// nothing else.
MagnifierSettings defaults() {
    MagnifierSettings s;
    setDefaultHotkeys(s);
    s.uiLanguage = L"en";
    return s;
}

struct ClampCase {
    const char* name;
    std::function<void(MagnifierSettings&)> edit;    // the form's values, over the defaults
    std::function<void(MagnifierSettings&)> expect;  // what is applied, over the defaults
};

// Prints the case's name, since the two std::function members have no readable form.
void PrintTo(const ClampCase& c, std::ostream* out) { *out << c.name; }

class AppliedRanges : public testing::TestWithParam<ClampCase> {};

// The expectation starts as a copy of the incoming settings, so a field that clamping should not
// touch must come through as the form gave it. The zoom, pan and mouse fields then go back to
// their defaults, and the case restates those it changes. A range that wrongly alters a
// neighbouring field therefore fails too.
TEST_P(AppliedRanges, AreBroughtIntoRangeInOrder) {
    const ClampCase& c = GetParam();
    MagnifierSettings incoming = defaults();
    c.edit(incoming);
    // Copied after the edit. Fields that are not reset below, such as cursorScale and sharpness,
    // still hold the unclamped value here, so a case that clamps them has to name the result.
    MagnifierSettings expected = incoming;
    expected.zoomMin = 1.0f;  // defaults of the clamped fields; each case sets what it changes
    expected.zoomMax = 8.0f;
    expected.zoomStep = 0.5f;
    expected.zoomStart = 2.0f;
    expected.panSpeedMin = 150.0f;
    expected.panSpeedMax = 3600.0f;
    expected.panSpeedStep = 150.0f;
    expected.panSpeed = 900.0f;
    expected.mouseSensitivity = 1.0f;
    c.expect(expected);
    EXPECT_EQ(settingsChange(defaults(), incoming).settings, expected);
}

// The order of clamping shows in the linked fields: the minimum first, then the maximum against
// it, then the value between both. A zoomMin of 20 becomes 16, which lifts zoomMax from 8 and
// zoomStart from 2 to 16. With panSpeedMin at 500 and panSpeedMax at 100, the maximum rises to 500
// and the default panSpeed of 900 drops to 500. Clamping the value before its limits would leave
// it outside them. NaN in panSpeed takes the lower limit, panSpeedMin, which is 150.
const ClampCase kClampCases[] = {
    {"values in range stay", [](MagnifierSettings& s) { s.zoomStep = 1.25f; s.panSpeed = 2000.0f; },
     [](MagnifierSettings& s) { s.zoomStep = 1.25f; s.panSpeed = 2000.0f; }},
    {"zoom range below 1 becomes 1",
     [](MagnifierSettings& s) { s.zoomMin = 0.5f; s.zoomMax = 0.8f; },
     [](MagnifierSettings& s) { s.zoomMin = 1.0f; s.zoomMax = 1.0f; s.zoomStart = 1.0f; }},
    {"zoomMin above 16 pulls zoomMax and zoomStart up", [](MagnifierSettings& s) { s.zoomMin = 20.0f; },
     [](MagnifierSettings& s) { s.zoomMin = 16.0f; s.zoomMax = 16.0f; s.zoomStart = 16.0f; }},
    {"1.5 is an ordinary zoomMin here", [](MagnifierSettings& s) { s.zoomMin = 1.5f; },
     [](MagnifierSettings& s) { s.zoomMin = 1.5f; }},
    {"zoomMax below zoomMin becomes zoomMin", [](MagnifierSettings& s) { s.zoomMin = 6.0f; s.zoomMax = 4.0f; },
     [](MagnifierSettings& s) { s.zoomMin = 6.0f; s.zoomMax = 6.0f; s.zoomStart = 6.0f; }},
    {"zoomStart above zoomMax", [](MagnifierSettings& s) { s.zoomStart = 12.0f; },
     [](MagnifierSettings& s) { s.zoomStart = 8.0f; }},
    {"zoomStep lower bound", [](MagnifierSettings& s) { s.zoomStep = 0.01f; },
     [](MagnifierSettings& s) { s.zoomStep = 0.1f; }},
    {"zoomStep upper bound", [](MagnifierSettings& s) { s.zoomStep = 3.0f; },
     [](MagnifierSettings& s) { s.zoomStep = 2.0f; }},
    {"panSpeedMin above 2000 takes panSpeed with it",
     [](MagnifierSettings& s) { s.panSpeedMin = 3000.0f; s.panSpeed = 100.0f; },
     [](MagnifierSettings& s) { s.panSpeedMin = 2000.0f; s.panSpeed = 2000.0f; }},
    {"panSpeedMax below panSpeedMin", [](MagnifierSettings& s) { s.panSpeedMin = 500.0f; s.panSpeedMax = 100.0f; },
     [](MagnifierSettings& s) { s.panSpeedMin = 500.0f; s.panSpeedMax = 500.0f; s.panSpeed = 500.0f; }},
    {"panSpeedMax and panSpeedStep upper bounds",
     [](MagnifierSettings& s) { s.panSpeedMax = 9000.0f; s.panSpeedStep = 700.0f; s.panSpeed = 8500.0f; },
     [](MagnifierSettings& s) { s.panSpeedMax = 8000.0f; s.panSpeedStep = 600.0f; s.panSpeed = 8000.0f; }},
    {"panSpeedStep lower bound", [](MagnifierSettings& s) { s.panSpeedStep = 1.0f; },
     [](MagnifierSettings& s) { s.panSpeedStep = 25.0f; }},
    {"mouseSensitivity lower bound", [](MagnifierSettings& s) { s.mouseSensitivity = 0.1f; },
     [](MagnifierSettings& s) { s.mouseSensitivity = 0.2f; }},
    {"mouseSensitivity upper bound", [](MagnifierSettings& s) { s.mouseSensitivity = 5.0f; },
     [](MagnifierSettings& s) { s.mouseSensitivity = 4.0f; }},
    {"NaN lands on the lower bound",
     [](MagnifierSettings& s) { s.zoomMin = kNaN; s.zoomStep = kNaN; s.panSpeed = kNaN; },
     [](MagnifierSettings& s) { s.zoomMin = 1.0f; s.zoomStep = 0.1f; s.panSpeed = 150.0f; }},
    // The same ranges as the form's and the reader's, so a NaN from anywhere never gets saved.
    {"cursor fields and sharpness are clamped too",
     [](MagnifierSettings& s) { s.cursorScale = 10.0f; s.cursorOutlinePx = 0.0f; s.sharpness = kNaN; },
     [](MagnifierSettings& s) { s.cursorScale = 4.0f; s.cursorOutlinePx = 0.5f; s.sharpness = 0.0f; }},
    // Chosen with buttons, so never out of range; applying leaves them to the form.
    {"modes are not clamped here",
     [](MagnifierSettings& s) {
         s.cursorOutline = static_cast<CursorOutline>(9); s.scalerMode = static_cast<ScalerMode>(5);
     },
     [](MagnifierSettings& s) {
         // The copy of the incoming settings already holds these values; they are repeated so that
         // the case states its own result.
         s.cursorOutline = static_cast<CursorOutline>(9); s.scalerMode = static_cast<ScalerMode>(5);
     }},
};

INSTANTIATE_TEST_SUITE_P(SettingsChange, AppliedRanges, testing::ValuesIn(kClampCases));

// The form holds a copy of the settings that may be older than the view, so its zoom and centre
// must not overwrite those of the running program. The theme is changed along with them to show
// that the other incoming values are still taken.
TEST(SettingsChange, KeepsTheViewMemoryOfTheRunningProgram) {
    MagnifierSettings current = defaults();
    current.lastZoom = 3.5f;
    current.lastCenterU = 0.25f;
    current.lastCenterV = 0.75f;
    MagnifierSettings incoming = defaults();
    incoming.lastZoom = 7.0f;
    incoming.lastCenterU = 0.9f;
    incoming.lastCenterV = 0.1f;
    incoming.uiTheme = L"light";

    const MagnifierSettings applied = settingsChange(current, incoming).settings;
    EXPECT_EQ(applied.lastZoom, 3.5f);
    EXPECT_EQ(applied.lastCenterU, 0.25f);
    EXPECT_EQ(applied.lastCenterV, 0.75f);
    EXPECT_EQ(applied.uiTheme, L"light");
}

// The comparison of process and title is exact: a different letter case, one trailing space or an
// emptied process counts as a new target. Edits to other settings leave the flag false, whatever
// else they change.
TEST(SettingsChange, TheTargetChangesWithAnyCodeUnitOfProcessOrTitle) {
    struct Case {
        const char* name;
        std::function<void(MagnifierSettings&)> edit;
        bool changed;
    };
    const Case cases[] = {
        {"nothing edited", [](MagnifierSettings&) {}, false},
        {"theme and language only",
         [](MagnifierSettings& s) {
             s.uiTheme = L"light";
             s.uiLanguage = L"ru";
         },
         false},
        {"hotkeys, zoom and scaler",
         [](MagnifierSettings& s) {
             s.zoomStep = 1.0f;
             s.hotkeyOff = {};
             s.scalerMode = ScalerMode::Bilinear;
         },
         false},
        {"process letter case", [](MagnifierSettings& s) { s.gameProcess = L"detroitbecomehuman"; }, true},
        {"title only", [](MagnifierSettings& s) { s.gameWindowTitle = L"Detroit: Become Human "; }, true},
        {"process emptied", [](MagnifierSettings& s) { s.gameProcess.clear(); }, true},
        {"both", [](MagnifierSettings& s) { s.gameProcess = L"Game"; s.gameWindowTitle = L"Game"; }, true},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so one edit cannot make the next case look changed.
        MagnifierSettings incoming = defaults();
        c.edit(incoming);
        EXPECT_EQ(settingsChange(defaults(), incoming).targetChanged, c.changed) << c.name;
    }
}

// The limits come from the settings passed in, here 1.5 to 4 instead of the defaults, so a fixed
// range would fail. Both ends belong to the range, and NaN becomes the lower one.
TEST(SettingsRanges, ZoomFactorStaysInsideTheZoomRange) {
    MagnifierSettings s = defaults();
    s.zoomMin = 1.5f;
    s.zoomMax = 4.0f;
    const struct {
        float zoom, expected;
    } cases[] = {{1.0f, 1.5f}, {1.5f, 1.5f}, {2.5f, 2.5f}, {4.0f, 4.0f}, {6.0f, 4.0f}, {kNaN, 1.5f}};
    for (const auto& c : cases) EXPECT_EQ(clampZoomFactor(c.zoom, s), c.expected) << c.zoom;
}

}  // namespace

/*
 * Checks how config text becomes a settings record. A table of small texts is laid over a base
 * record by settingsFromConfigText and compared with the edited base; a clamp test and a seeded
 * write-and-read loop cover records built in code. The last group runs readSettings on real files
 * in a scratch folder and looks at the record, the log and the bytes left on disk. Expected
 * records start from defaults(), whose language is that of the machine, so the tests do not assume
 * one.
 */
#include "settings/SettingsReader.h"

#include "settings/ConfigText.h"
#include "settings/HotkeyText.h"
#include "text/UiText.h"

#include "TestLog.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <functional>
#include <limits>
#include <random>
#include <ostream>
#include <string>

// Failure messages show a record as the file it would be written as, plus the parsed hotkeys.
void PrintTo(const MagnifierSettings& s, std::ostream* out) {
    *out << "\n" << formatConfigText(s, L"(empty)");
    // Two records can write the same file and still differ in the parsed modifiers or key, which
    // this makes visible.
    for (const auto field : kHotkeyFields) *out << std::hex << " [" << (s.*field).modifiers << " " << (s.*field).key << "]";
}

namespace {

using testing::HasSubstr;
using testing::Not;

// Expected values follow the language of the machine the tests run on; a fixed code could fail on
// a machine with another language.
std::wstring systemCode() { return uiLanguageCode(systemUiLanguage()); }

MagnifierSettings defaults() {
    MagnifierSettings s;
    setDefaultHotkeys(s);
    s.uiLanguage = systemCode();
    return s;
}

// Uses EXPECT rather than ASSERT because the ASSERT macros return without a value and do not
// compile in a function that returns one.
Hotkey hotkey(const wchar_t* text) {
    Hotkey h;
    EXPECT_TRUE(parseHotkey(text, h)) << "test hotkey must parse";
    return h;
}

// Gives the outcome as edits, so a row names just the fields that change; a field that expect does
// not touch has to stay as it was in the base record.
struct ReadCase {
    const char* name;
    std::string text;
    // Turns the record read over into the expected one.
    std::function<void(MagnifierSettings&)> expect;
    // Where the expected value is also the default, the text is read over a record that differs
    // from the defaults there, so that a reader which skips the value cannot pass.
    std::function<void(MagnifierSettings&)> before = [](MagnifierSettings&) {};
};

// googletest uses this for the parameter, so a failure names the case and does not dump the bytes
// of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// A row whose expect does nothing says that the text must leave the base record as it is. Clamps
// work in dependency order: a zoomMin of 20 becomes 16, and zoomMax, zoomStart and lastZoom are
// then raised to it. In the same way a panSpeedMin of 3000 becomes 2000 and lifts panSpeed to
// 2000.
const ReadCase kReadCases[] = {
    {"not JSON at all", "hello", [](MagnifierSettings&) {}},
    {"unknown keys are ignored", R"({"zoom": 5, "gameprocess": "x"})", [](MagnifierSettings&) {}},
    // Strings.
    {"strings", R"({"gameProcess": "Game.exe", "gameWindowTitle": "A \"B\" C:\\D", "logFile": "x.log"})",
     [](MagnifierSettings& s) {
         // The raw string holds the JSON escapes \" and \\, which come back as one quote mark and
         // one backslash.
         s.gameProcess = L"Game.exe";
         s.gameWindowTitle = L"A \"B\" C:\\D";
         s.logFile = L"x.log";
     }},
    {"Cyrillic title", "{\"gameWindowTitle\": \"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\"}",
     [](MagnifierSettings& s) { s.gameWindowTitle = L"\u0418\u0433\u0440\u0430"; }},
    {"empty process name is kept", R"({"gameProcess": ""})",
     [](MagnifierSettings& s) { s.gameProcess.clear(); }},
    {"JSON escapes are decoded", R"({"gameProcess": "\u0041\t\u0418\ud83d\ude00", "logFile": "logs\/x.log"})",
     [](MagnifierSettings& s) {
         s.gameProcess = L"A\t\u0418\U0001F600";
         s.logFile = L"logs/x.log";
     }},
    {"a key at the end of a string value is no key",
     R"({"gameWindowTitle": "Save \"logFile", "gameProcess": "Game"})",
     [](MagnifierSettings& s) {
         // The title ends in \"logFile", so the text contains "logFile" in quotes without its
         // being a key. A reader that just searched for the quoted name could take a wrong logFile
         // from what follows.
         s.gameWindowTitle = L"Save \"logFile";
         s.gameProcess = L"Game";
     }},
    {"a nested object's keys are not the file's", R"({"later": {"zoomMax": 3, "gameProcess": "x"}, "zoomMax": 5})",
     [](MagnifierSettings& s) { s.zoomMax = 5.0f; }},
    {"first of two duplicates wins", R"({"gameProcess": "one", "gameProcess": "two"})",
     [](MagnifierSettings& s) { s.gameProcess = L"one"; }},
    {"cursorColor stays bytes", "{\"cursorColor\": \" #00ff00 \xFF\"}",
     [](MagnifierSettings& s) { s.cursorColor = " #00ff00 \xFF"; }},
    // Words.
    {"inputMode passthrough", R"({"inputMode": "passthrough"})",
     [](MagnifierSettings& s) { s.inputMode = InputMode::Passthrough; }},
    {"inputMode is case-sensitive", R"({"inputMode": "Passthrough"})",
     [](MagnifierSettings& s) { s.inputMode = InputMode::Swallow; },
     [](MagnifierSettings& s) { s.inputMode = InputMode::Passthrough; }},
    {"uiTheme light", R"({"uiTheme": "light"})", [](MagnifierSettings& s) { s.uiTheme = L"light"; }},
    {"uiTheme neutral", R"({"uiTheme": "neutral"})", [](MagnifierSettings& s) { s.uiTheme = L"neutral"; }},
    {"unknown uiTheme becomes dark", R"({"uiTheme": "Light"})", [](MagnifierSettings& s) { s.uiTheme = L"dark"; },
     [](MagnifierSettings& s) { s.uiTheme = L"light"; }},
    {"uiLanguage EN is stored as en", R"({"uiLanguage": "EN"})",
     [](MagnifierSettings& s) { s.uiLanguage = L"en"; }},
    {"uiLanguage russian is stored as ru", R"({"uiLanguage": "russian"})",
     [](MagnifierSettings& s) { s.uiLanguage = L"ru"; }},
    {"uiLanguage RU", R"({"uiLanguage": "RU"})", [](MagnifierSettings& s) { s.uiLanguage = L"ru"; }},
    {"other uiLanguage follows the system", R"({"uiLanguage": "English"})",
     [](MagnifierSettings& s) { s.uiLanguage = systemCode(); },
     [](MagnifierSettings& s) { s.uiLanguage = systemCode() == L"en" ? L"ru" : L"en"; }},
    // Booleans.
    {"false with blanks and tabs around the colon", "{\"rememberView\" \t: \t false}",
     [](MagnifierSettings& s) { s.rememberView = false; }},
    {"every boolean", R"({"rememberView": false, "stretchToMonitor": false, "keepZoomOn": true,
                          "stretchWindowed": false, "wasdPan": false, "pixelExactZoom": true})",
     [](MagnifierSettings& s) {
         // The text breaks the line between two members, which does no harm; a break between the
         // colon and the value, as in the next row, makes the value true.
         s.rememberView = s.stretchToMonitor = s.stretchWindowed = s.wasdPan = false;
         s.keepZoomOn = s.pixelExactZoom = true;
     }},
    {"0, quoted false, False and a value on the next line are true",
     "{\"rememberView\": 0, \"stretchToMonitor\": \"false\", \"wasdPan\": False, \"stretchWindowed\":\nfalse}",
     [](MagnifierSettings& s) { s.rememberView = s.stretchToMonitor = s.wasdPan = s.stretchWindowed = true; },
     [](MagnifierSettings& s) { s.rememberView = s.stretchToMonitor = s.wasdPan = s.stretchWindowed = false; }},
    {"fewer than five bytes left is true", R"({"keepZoomOn": fal)",
     [](MagnifierSettings& s) { s.keepZoomOn = true; }},
    // Numbers and their clamps.
    {"zoomMin exactly 1.5 becomes 1", R"({"zoomMin": 1.5})", [](MagnifierSettings& s) { s.zoomMin = 1.0f; },
     [](MagnifierSettings& s) { s.zoomMin = 2.0f; }},
    {"zoomMin 1.25 stays", R"({"zoomMin": 1.25})", [](MagnifierSettings& s) { s.zoomMin = 1.25f; }},
    {"zoomMin below 1", R"({"zoomMin": 0.5})", [](MagnifierSettings& s) { s.zoomMin = 1.0f; },
     [](MagnifierSettings& s) { s.zoomMin = 2.0f; }},
    {"zoomMin above 16 drags the dependent zooms along", R"({"zoomMin": 20})",
     [](MagnifierSettings& s) { s.zoomMin = s.zoomMax = s.zoomStart = s.lastZoom = 16.0f; }},
    {"zoomMin above zoomMax", R"({"zoomMin": 6, "zoomMax": 4})",
     [](MagnifierSettings& s) { s.zoomMin = s.zoomMax = s.zoomStart = s.lastZoom = 6.0f; }},
    {"zoomStart and lastZoom within zoomMin..zoomMax",
     R"({"zoomMin": 2.5, "zoomMax": 3, "zoomStart": 9, "lastZoom": 1})",
     [](MagnifierSettings& s) {
         // zoomMin 2.5 and zoomMax 3 are in range and stay; zoomStart 9 comes down to 3 and
         // lastZoom 1 goes up to 2.5. Both are measured against the file's new bounds, not the
         // defaults.
         s.zoomMin = 2.5f;
         s.zoomMax = s.zoomStart = 3.0f;
         s.lastZoom = 2.5f;
     }},
    {"zoomStep bounds", R"({"zoomStep": 0})", [](MagnifierSettings& s) { s.zoomStep = 0.1f; }},
    {"zoomStep upper", R"({"zoomStep": 5})", [](MagnifierSettings& s) { s.zoomStep = 2.0f; }},
    {"panSpeedMin below 50", R"({"panSpeedMin": 10})", [](MagnifierSettings& s) { s.panSpeedMin = 50.0f; }},
    {"panSpeed above the default maximum", R"({"panSpeed": 9000})",
     [](MagnifierSettings& s) { s.panSpeed = 3600.0f; }},
    {"panSpeedMin above 2000 raises panSpeed", R"({"panSpeedMin": 3000})",
     [](MagnifierSettings& s) { s.panSpeedMin = s.panSpeed = 2000.0f; }},
    {"panSpeedMax below panSpeedMin", R"({"panSpeedMax": 100})",
     [](MagnifierSettings& s) { s.panSpeedMax = s.panSpeed = 150.0f; }},
    {"panSpeedMax upper and panSpeed within", R"({"panSpeedMax": 9999, "panSpeed": 8500})",
     [](MagnifierSettings& s) { s.panSpeedMax = s.panSpeed = 8000.0f; }},
    {"panSpeedStep bounds", R"({"panSpeedStep": 1, "mouseSensitivity": 10})",
     [](MagnifierSettings& s) {
         s.panSpeedStep = 25.0f;
         s.mouseSensitivity = 4.0f;
     }},
    {"upper bounds", R"({"panSpeedStep": 1000, "mouseSensitivity": 0.01, "sharpness": 3})",
     [](MagnifierSettings& s) {
         // mouseSensitivity goes to its low end here: 0.01 becomes 0.2, while 1000 drops to 600
         // and 3 to 1.
         s.panSpeedStep = 600.0f;
         s.mouseSensitivity = 0.2f;
         s.sharpness = 1.0f;
     }},
    {"view centre into 0..1", R"({"lastCenterU": -1, "lastCenterV": 2, "sharpness": -1})",
     [](MagnifierSettings& s) {
         s.lastCenterU = s.sharpness = 0.0f;
         s.lastCenterV = 1.0f;
     }},
    {"cursor bounds low", R"({"cursorScale": 0.1, "cursorOutlinePx": 0})",
     [](MagnifierSettings& s) {
         // A width of 0 is raised to 0.5 and not taken as no outline; cursorOutline is a field of
         // its own and stays as it was.
         s.cursorScale = 0.6f;
         s.cursorOutlinePx = 0.5f;
     }},
    {"cursor bounds high", R"({"cursorScale": 9, "cursorOutlinePx": 100, "cursorOutline": 9})",
     [](MagnifierSettings& s) {
         s.cursorScale = 4.0f;
         s.cursorOutlinePx = 8.0f;
         s.cursorOutline = CursorOutline::WhiteBlack;
     }},
    {"in-range values are kept",
     R"({"zoomMax": 12, "zoomStep": 0.25, "zoomStart": 3, "panSpeed": 1000, "panSpeedMin": 100,
         "panSpeedMax": 5000, "panSpeedStep": 50, "mouseSensitivity": 1.75, "sharpness": 0.2,
         "cursorScale": 2, "cursorOutlinePx": 1, "lastZoom": 4.5, "lastCenterU": 0.25,
         "lastCenterV": 0.75})",
     [](MagnifierSettings& s) {
         s.zoomMax = 12.0f;
         s.zoomStep = 0.25f;
         s.zoomStart = 3.0f;
         s.panSpeed = 1000.0f;
         s.panSpeedMin = 100.0f;
         s.panSpeedMax = 5000.0f;
         s.panSpeedStep = 50.0f;
         s.mouseSensitivity = 1.75f;
         s.sharpness = 0.2f;
         s.cursorScale = 2.0f;
         s.cursorOutlinePx = 1.0f;
         s.lastZoom = 4.5f;
         s.lastCenterU = 0.25f;
         s.lastCenterV = 0.75f;
     }},
    {"scalerMode truncates toward zero", R"({"scalerMode": 1.9, "cursorOutline": 2.7})",
     [](MagnifierSettings& s) {
         // 1.9 becomes 1 and 2.7 becomes 2; rounding would give 2 and 3, a different number in
         // both.
         s.scalerMode = ScalerMode::Lanczos;
         s.cursorOutline = CursorOutline::White;
     }},
    {"negative modes", R"({"scalerMode": -3, "cursorOutline": -0.9})",
     [](MagnifierSettings& s) {
         s.scalerMode = ScalerMode::Bilinear;
         s.cursorOutline = CursorOutline::None;
     }},
    {"modes far out of range", R"({"scalerMode": 7, "cursorOutline": -1e30})",
     [](MagnifierSettings& s) {
         // Converting a float as large as -1e30 to int is undefined in C++, so the range has to be
         // applied before such a cast.
         s.scalerMode = ScalerMode::Nearest;
         s.cursorOutline = CursorOutline::None;
     },
     [](MagnifierSettings& s) { s.scalerMode = ScalerMode::Bilinear; }},
    {"huge scalerMode", R"({"scalerMode": 1e30})", [](MagnifierSettings& s) { s.scalerMode = ScalerMode::Nearest; },
     [](MagnifierSettings& s) { s.scalerMode = ScalerMode::Lanczos; }},
    {"scalerMode 3 is Nearest", R"({"scalerMode": 3})", [](MagnifierSettings& s) { s.scalerMode = ScalerMode::Nearest; }},
    {"zoomAnimationMs within 0..500", R"({"zoomAnimationMs": 250})",
     [](MagnifierSettings& s) { s.zoomAnimationMs = 250.0f; }},
    {"zoomAnimationMs 0 is instant steps", R"({"zoomAnimationMs": 0})",
     [](MagnifierSettings& s) { s.zoomAnimationMs = 0.0f; }},
    {"zoomAnimationMs above 500", R"({"zoomAnimationMs": 9000})",
     [](MagnifierSettings& s) { s.zoomAnimationMs = 500.0f; }},
    {"zoomAnimationMs below 0", R"({"zoomAnimationMs": -1})", [](MagnifierSettings& s) { s.zoomAnimationMs = 0.0f; }},
    {"a quoted number is no number", R"({"zoomMax": "4"})", [](MagnifierSettings&) {}},
    // Values that are not finite.
    {"NaN keeps the default", R"({"zoomMin": nan, "sharpness": NaN, "lastCenterU": -nan, "scalerMode": nan})",
     [](MagnifierSettings&) {}},
    {"infinities keep the previous value", R"({"panSpeed": inf, "lastCenterU": -inf, "zoomMax": 1e40})",
     [](MagnifierSettings&) {},
     [](MagnifierSettings& s) {
         // With these in the base, a reader that clamped infinity to a bound or fell back to the
         // default would be caught: zoomMax has to stay 12, though 1e40 would clamp to 16.
         s.panSpeed = 1000.0f;
         s.lastCenterU = 0.25f;
         s.zoomMax = 12.0f;
     }},
    // Hotkeys.
    {"hotkey text is kept as written", R"({"hotkeyZoomIn": "ctrl + f9", "hotkeyPlayMode": "F10"})",
     [](MagnifierSettings& s) {
         s.hotkeyZoomIn = hotkey(L"ctrl + f9");
         s.hotkeyPlayMode = hotkey(L"F10");
     }},
    {"the overview and its hotkey", R"({"overview": true, "hotkeyOverview": "Ctrl+F2"})",
     [](MagnifierSettings& s) {
         s.overview = true;
         s.hotkeyOverview = hotkey(L"Ctrl+F2");
     }},
    {"an unparsable overview hotkey keeps Alt+E", R"({"overview": false, "hotkeyOverview": "Alt+"})",
     [](MagnifierSettings&) {}},
    {"a hotkey that does not parse keeps the default",
     R"({"hotkeyZoomOut": "Ctrl+", "hotkeySpeedUp": "F25", "hotkeySpeedDown": 5})",
     [](MagnifierSettings&) {}},
    {"older names stand in for missing keys", R"({"hotkeyShow": "F9", "hotkeyHide": "Shift+F8"})",
     [](MagnifierSettings& s) {
         // hotkeyShow stands in for hotkeyZoomIn and hotkeyHide for hotkeyOff. In the next row F9
         // is passed over though "nonsense" does not parse, and hotkeyZoomIn keeps its default.
         s.hotkeyZoomIn = hotkey(L"F9");
         s.hotkeyOff = hotkey(L"Shift+F8");
     }},
    {"older names are ignored beside the new ones, even unparsable ones",
     R"({"hotkeyShow": "F9", "hotkeyZoomIn": "nonsense", "hotkeyHide": "F8", "hotkeyOff": "F7"})",
     [](MagnifierSettings& s) { s.hotkeyOff = hotkey(L"F7"); }},
    {"an unparsable older name keeps the default", R"({"hotkeyShow": "Ctrl+"})", [](MagnifierSettings&) {}},
    {"the reader leaves the old default set to readSettings",
     R"({"hotkeyZoomIn": "Ctrl+1", "hotkeyZoomOut": "Ctrl+2", "hotkeyOff": "Ctrl+3",
         "hotkeyPlayMode": "Ctrl+Alt+1"})",
     [](MagnifierSettings& s) {
         // The same four hotkeys in a file make readSettings replace the set and save it; reading
         // from text alone has to hand them back unchanged.
         s.hotkeyZoomIn = hotkey(L"Ctrl+1");
         s.hotkeyZoomOut = hotkey(L"Ctrl+2");
         s.hotkeyOff = hotkey(L"Ctrl+3");
         s.hotkeyPlayMode = hotkey(L"Ctrl+Alt+1");
     }},
};

class SettingsFromConfigTextTest : public testing::TestWithParam<ReadCase> {};

TEST_P(SettingsFromConfigTextTest, GivesTheRecordWithTheFileLaidOver) {
    const ReadCase& c = GetParam();
    MagnifierSettings base = defaults();
    c.before(base);
    // Copied after before() has run, so changes to the base that expect does not touch are
    // expected to survive the read.
    MagnifierSettings expected = base;
    c.expect(expected);
    EXPECT_EQ(settingsFromConfigText(c.text, base), expected);
}

TEST(SettingsFromConfigText, StartsFromTheDefaults) {
    MagnifierSettings expected = defaults();
    expected.zoomMax = 4.0f;
    // The call without a base record has to start from the same state as defaults(), with the
    // hotkeys and the system language filled in, and not from a bare MagnifierSettings.
    EXPECT_EQ(settingsFromConfigText(R"({"zoomMax": 4})"), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, SettingsFromConfigTextTest, testing::ValuesIn(kReadCases));

// A NaN fails both comparisons of a simple clamp and would come out unchanged; here it has to land
// on the low bound. This differs from reading a file, where a NaN keeps the previous value.
TEST(ClampSettings, NaNNeverSurvivesAndRangesHoldForARecordFromElsewhere) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MagnifierSettings s = defaults();
    s.zoomMin = s.zoomMax = s.zoomStep = s.zoomStart = s.panSpeed = s.panSpeedMin = nan;
    s.panSpeedMax = s.panSpeedStep = s.mouseSensitivity = s.sharpness = s.cursorScale = nan;
    s.cursorOutlinePx = s.lastZoom = s.lastCenterU = s.lastCenterV = nan;
    s.scalerMode = static_cast<ScalerMode>(-5);
    clampSettings(s);
    EXPECT_EQ(s.zoomMin, 1.0f);
    // The low bound of zoomMax is zoomMin, so it is 1 because zoomMin was repaired first; had
    // zoomMin still been NaN, there would be no bound to use.
    EXPECT_EQ(s.zoomMax, 1.0f);
    EXPECT_EQ(s.zoomStep, 0.1f);
    EXPECT_EQ(s.zoomStart, 1.0f);
    // The same chain for panning: panSpeedMin goes to 50, then panSpeedMax and panSpeed, bounded
    // by it, end at 50 too.
    EXPECT_EQ(s.panSpeedMin, 50.0f);
    EXPECT_EQ(s.panSpeedMax, 50.0f);
    EXPECT_EQ(s.panSpeed, 50.0f);
    EXPECT_EQ(s.panSpeedStep, 25.0f);
    EXPECT_EQ(s.mouseSensitivity, 0.2f);
    EXPECT_EQ(s.sharpness, 0.0f);
    EXPECT_EQ(s.cursorScale, 0.6f);
    EXPECT_EQ(s.cursorOutlinePx, 0.5f);
    EXPECT_EQ(s.lastZoom, 1.0f);
    EXPECT_EQ(s.lastCenterU, 0.0f);
    EXPECT_EQ(s.lastCenterV, 0.0f);
    EXPECT_EQ(s.scalerMode, ScalerMode::Bilinear);
}

// Strings made of the bytes that trip a reader up: quotes, backslashes, escapes, colons and the
// names of keys, in every string field; whatever they hold, the record written reads back equal.
TEST(SettingsFromConfigText, ASeededRoundTripOfAwkwardStringsReadsBackEqual) {
    const char* const pieces[] = {
        "\"", "\\", "\\\"", "\\u0041", ":", ": ", ",", "{", "}", "[", "\n", "\t", " ", "a", "Z9",
        "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0", "\"logFile", "\"zoomMax\": 3", "gameProcess\"", "\"uiTheme\": \"light\"",
        "\"rememberView\": false", "\"hotkeyZoomIn\": \"F9\",", "cursorColor", "\"gameWindowTitle\"", "nan",
    };
    const wchar_t* const hotkeys[] = {L"Alt+Q", L"ctrl + f9", L"Shift+Win+Esc", L"F24", L"Ctrl+Alt+Shift+Win+0"};
    std::mt19937 random(20270103u);
    const auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    const auto awkward = [&] {
        std::string text;
        for (size_t n = below(7); n > 0; --n) text += pieces[below(std::size(pieces))];
        return text;
    };
    for (int i = 0; i < 3000; ++i) {
        MagnifierSettings s = defaults();
        s.gameProcess = utf8ToWide(awkward());
        s.gameWindowTitle = utf8ToWide(awkward());
        s.logFile = utf8ToWide(awkward());
        s.cursorColor = awkward();
        for (const auto field : kHotkeyFields) s.*field = hotkey(hotkeys[below(std::size(hotkeys))]);
        // Neither choice is dark, the fallback for an unknown theme, so a theme that was lost
        // shows up.
        s.uiTheme = below(2) ? L"light" : L"neutral";
        s.uiLanguage = below(2) ? L"en" : L"ru";
        s.rememberView = below(2) == 0;
        s.wasdPan = below(2) == 0;
        // Gives 2 to 15, inside the range. A value the reader would clamp, or one below the
        // zoomStart or lastZoom of defaults(), would make the record read differ from the one
        // written.
        s.zoomMax = static_cast<float>(2 + below(14));
        const std::string text = formatConfigText(s, L"en");
        ASSERT_EQ(settingsFromConfigText(text), s) << "text #" << i << ":\n" << text;
    }
}

// readSettings on real files, with the log going to a file of the test's own.
class ReadSettingsFile : public testing::Test {
protected:
    void SetUp() override { testLog.start(); }

    // Has to be declared before config, whose initializer calls it; being first, it is also
    // destroyed last.
    ScratchFolder folder;
    const std::wstring config = folder.file(L"config.json");
    const TestLog testLog{L"test.log"};
};

const std::string kSample =
    "{\n  \"gameProcess\": \"Game\",\n  \"zoomMax\": 4,\n  \"rememberView\": false,\n"
    "  \"uiTheme\": \"light\"\n}\n";

TEST_F(ReadSettingsFile, MissingOrEmptyFileGivesDefaultsAndOneWarning) {
    // Written as bytes because the log is compared as bytes. The check below compares it with the
    // wide spelling, so a mistyped byte stops the test there and does not look like a fault in the
    // log.
    const std::string missingWarning = "[WARN] config.json \xD0\xBD\xD0\xB5 \xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4"
                                       "\xD0\xB5\xD0\xBD \xD0\xB8\xD0\xBB\xD0\xB8 \xD0\xBF\xD1\x83\xD1\x81\xD1"
                                       "\x82, \xD0\xB1\xD0\xB5\xD1\x80\xD1\x83 \xD0\xB7\xD0\xBD\xD0\xB0\xD1\x87"
                                       "\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F \xD0\xBF\xD0\xBE \xD1\x83\xD0\xBC\xD0"
                                       "\xBE\xD0\xBB\xD1\x87\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x8E: ";
    ASSERT_EQ(utf8ToWide(missingWarning),
              L"[WARN] config.json \u043D\u0435 \u043D\u0430\u0439\u0434\u0435\u043D \u0438\u043B\u0438 "
              L"\u043F\u0443\u0441\u0442, \u0431\u0435\u0440\u0443 \u0437\u043D\u0430\u0447\u0435\u043D"
              L"\u0438\u044F \u043F\u043E \u0443\u043C\u043E\u043B\u0447\u0430\u043D\u0438\u044E: ");

    EXPECT_EQ(readSettings(config), defaults());
    EXPECT_FALSE(fileExists(config)) << "reading creates no file";
    ASSERT_TRUE(writeFileBytes(config, ""));
    EXPECT_EQ(readSettings(config), defaults());
    ASSERT_TRUE(writeFileBytes(config, "\xEF\xBB\xBF"));
    EXPECT_EQ(readSettings(config), defaults());
    ASSERT_TRUE(writeFileBytes(config, "\xFE\xFF"));
    EXPECT_EQ(readSettings(config), defaults());

    const std::string text = testLog.text();
    const std::string line = missingWarning + wideToUtf8(config) + "\r\n";
    // One warning per read: the absent file, the empty one, the mark alone, and the two-byte file,
    // which counts as empty and not as text without keys.
    EXPECT_EQ(countOf(text, line), 4u) << text;
    EXPECT_THAT(text, Not(HasSubstr("[INFO]"))) << "no summary line without a file";
}

TEST_F(ReadSettingsFile, AByteOrderMarkIsDroppedOnlyAtTheStart) {
    ASSERT_TRUE(writeFileBytes(config, "\xEF\xBB\xBF" + kSample));
    EXPECT_EQ(readConfigText(config), kSample);
    const MagnifierSettings withMark = readSettings(config);
    EXPECT_EQ(withMark, settingsFromConfigText(kSample));
    // Names one value directly, since the comparison above would also pass if both reads ignored
    // the text.
    EXPECT_EQ(withMark.gameProcess, L"Game");

    ASSERT_TRUE(writeFileBytes(config, "x\xEF\xBB\xBF"));
    EXPECT_EQ(readConfigText(config), "x\xEF\xBB\xBF");
    // The first two bytes of the mark are not a mark and stay in the text.
    ASSERT_TRUE(writeFileBytes(config, "\xEF\xBB"));
    EXPECT_EQ(readConfigText(config), "\xEF\xBB");
    // An absent file gives the empty text, the same as an empty file, so the text alone cannot
    // tell the two apart.
    EXPECT_EQ(readConfigText(folder.file(L"absent.json")), "");
}

TEST_F(ReadSettingsFile, LogsOneSummaryLineWithTheStoredHotkeyTexts) {
    // Three values show how the log prints: the title's quotes are escaped in the file but plain
    // in the log, 1234.4 is logged as 1234, and 0.3, which has no exact float, as 0.3.
    ASSERT_TRUE(writeFileBytes(config,
                               "{\"gameProcess\": \"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\", "
                               "\"gameWindowTitle\": \"W \\\"1\\\"\", \"hotkeyZoomIn\": \"ctrl+f9\", "
                               "\"zoomStart\": 3.5, \"zoomStep\": 0.3, \"panSpeed\": 1234.4, "
                               "\"inputMode\": \"passthrough\"}"));
    readSettings(config);
    EXPECT_THAT(testLog.text(), HasSubstr("[INFO] \xD0\x9A\xD0\xBE\xD0\xBD\xD1\x84\xD0\xB8\xD0\xB3: "
                                 "process='\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0' title='W \"1\"' in=ctrl+f9 "
                                 "out=Alt+S off=Alt+W spd-=Ctrl+4 spd+=Ctrl+5 zoom=3.5 step=0.3 "
                                 "pan=1234 mode=passthrough\r\n"));
}

const std::string kMigrationLine =
    "[INFO] \xD0\xA1\xD1\x82\xD0\xB0\xD1\x80\xD1\x8B\xD0\xB5 \xD1\x81\xD1\x82\xD0\xB0\xD0\xBD\xD0\xB4"
    "\xD0\xB0\xD1\x80\xD1\x82\xD0\xBD\xD1\x8B\xD0\xB5 \xD1\x85\xD0\xBE\xD1\x82\xD0\xBA\xD0\xB5\xD0\xB8 "
    "\xD0\xB7\xD0\xB0\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB5\xD0\xBD\xD1\x8B \xD0\xBD\xD0\xB0 "
    "Alt+Q / Alt+S / Alt+W / Ctrl+Alt+Q\r\n";

// With "Ctrl+1" the zoom in, zoom out, off and play mode keys form the old set. hotkeySpeedDown,
// Ctrl+8 instead of the default Ctrl+4, and zoomMax lie outside it, so a test can see that they
// survive.
std::string legacyFile(const char* zoomIn) {
    return std::string("{\n  \"hotkeyZoomIn\": \"") + zoomIn +
           "\",\n  \"hotkeyZoomOut\": \"Ctrl+2\",\n  \"hotkeyOff\": \"Ctrl+3\",\n"
           "  \"hotkeySpeedDown\": \"Ctrl+8\",\n  \"hotkeyPlayMode\": \"Ctrl+Alt+1\",\n"
           "  \"zoomMax\": 5\n}\n";
}

TEST_F(ReadSettingsFile, TheOldDefaultHotkeysAreReplacedAndSavedOnce) {
    ASSERT_TRUE(writeFileBytes(config, legacyFile("Ctrl+1")));
    const MagnifierSettings first = readSettings(config);
    EXPECT_EQ(first.hotkeyZoomIn, hotkey(L"Alt+Q"));
    EXPECT_EQ(first.hotkeyZoomOut, hotkey(L"Alt+S"));
    EXPECT_EQ(first.hotkeyOff, hotkey(L"Alt+W"));
    EXPECT_EQ(first.hotkeyPlayMode, hotkey(L"Ctrl+Alt+Q"));
    EXPECT_EQ(first.hotkeySpeedDown, hotkey(L"Ctrl+8"));
    EXPECT_EQ(first.zoomMax, 5.0f);
    EXPECT_THAT(testLog.text(), HasSubstr(kMigrationLine));

    // readSettings writes the file itself when it replaces the hotkeys, so the bytes are taken
    // after the call.
    const std::string saved = readFileBytes(config);
    EXPECT_EQ(saved, formatConfigText(first, systemCode()));
    // The next start reads the new set and leaves the file alone.
    EXPECT_EQ(readSettings(config), first);
    EXPECT_EQ(readFileBytes(config), saved);
    const std::string text = testLog.text();
    // Equal first and last positions mean one occurrence. They would also be equal if the line
    // were missing, but the check after the first read rules that out.
    EXPECT_EQ(text.find(kMigrationLine), text.rfind(kMigrationLine)) << "migrated twice";
}

TEST_F(ReadSettingsFile, ANearMissOfTheOldSetIsNeitherChangedNorSaved) {
    // Differs from the old set in the case of one letter. The set is matched by its text, not by
    // the parsed keys, and this one mismatch keeps hotkeyOff from being replaced as well.
    const std::string original = legacyFile("ctrl+1");
    ASSERT_TRUE(writeFileBytes(config, original));
    const MagnifierSettings read = readSettings(config);
    EXPECT_EQ(read.hotkeyZoomIn, hotkey(L"ctrl+1"));
    EXPECT_EQ(read.hotkeyOff, hotkey(L"Ctrl+3"));
    EXPECT_EQ(readFileBytes(config), original);
    EXPECT_THAT(testLog.text(), Not(HasSubstr(kMigrationLine)));
}

}  // namespace

/*
 * Checks how several game profiles live in one settings record and one config file. The top record
 * is itself the first profile and holds the program's global values, while the further ones stand
 * in its list and are written as their differences from it. The first half reads and writes config
 * text, mostly from a table of files that must survive a round trip. The second half edits the
 * list by index, where 0 is the top record and i is entry i - 1 of the list, and checks that
 * values stay with their profile.
 */
#include "settings/GameProfiles.h"

#include "ProfileNames.h"

#include "settings/ConfigText.h"
#include "settings/HotkeyText.h"
#include "settings/SettingsReader.h"

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it stands outside the unnamed namespace.
// A failed comparison of two records then shows them as readable config text.
void PrintTo(const MagnifierSettings& s, std::ostream* out) { *out << "\n" << formatConfigText(s, L"(empty)"); }

namespace {

using testing::HasSubstr;
using testing::Not;

// The program's own values, kept once whatever the profile.
const std::set<std::string> kGlobalKeys = {
    "hotkeyZoomIn",  "hotkeyZoomOut",  "hotkeyOff", "hotkeySpeedDown", "hotkeySpeedUp",
    "hotkeyPlayMode", "hotkeyOverview", "uiLanguage", "uiTheme",        "logFile",
};

// Each "key": value line of a written object at the given indent, by key.
std::map<std::string, std::string> linesOf(const std::string& text, const std::string& indent) {
    // Keyed by name, so the order of the lines plays no part in comparisons. Values stay as raw
    // text: a string keeps its quotes, and a line that opens an array has "[" as its value.
    std::map<std::string, std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // The quote must follow the indent directly, which drops deeper lines as well as shallower
        // ones: with two spaces asked for, a key at six has a space where the quote should be.
        // Empty lines stop here too, so back() below has a character to look at.
        if (line.compare(0, indent.size() + 1, indent + "\"") != 0) continue;
        // The first such mark ends the key, so a value may hold the same characters. The 3 added
        // below steps over the quote, the colon and the space.
        const size_t colon = line.find("\": ");
        if (line.back() == ',') line.pop_back();
        lines.emplace(line.substr(indent.size() + 1, colon - indent.size() - 1), line.substr(colon + 3));
    }
    return lines;
}

// The object of a further profile as written, from its "{" to its "}".
std::string profileObject(const std::string& text, size_t index) {
    // Relies on the writer's layout: braces of a profile at four spaces, its keys at six. Starting
    // one past the last hit moves the search on to the next object. The index must name a written
    // profile, since substr throws when nothing was found.
    size_t open = text.find("\"profiles\": [");
    for (size_t i = 0; i <= index; ++i) open = text.find("\n    {\n", open + 1);
    return text.substr(open, text.find("\n    }", open) - open);
}

// One config file and what must hold after its first reading. The check runs inside the test body,
// so its own expectations report under the name of the case.
struct ProfileCase {
    const char* name;
    std::string text;
    std::function<void(const MagnifierSettings&)> check;
};

void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

// Must stay above kProfileCases: objects of one file are initialised in the order of their
// definitions, and the table joins this string into one of its texts.
const std::string kLongName(20000, 'x');

const ProfileCase kProfileCases[] = {
    {"a file written before profiles is one profile named after its game",
     R"({"gameProcess": "Pix", "gameWindowTitle": "Pixel Quest", "zoomMax": 12})",
     [](const MagnifierSettings& s) {
         EXPECT_TRUE(s.profiles.empty());
         EXPECT_EQ(s.profileName, L"");
         // The stored name stays empty and the shown one is worked out from the title, or from the
         // process when the title is blank. A later change of the title can thus still change the
         // name shown.
         EXPECT_EQ(profileDisplayName(s), L"Pixel Quest");
         EXPECT_EQ(s.zoomMax, 12.0f);
     }},
    {"without a title the process names it",
     R"({"gameProcess": "Pix", "gameWindowTitle": "  ", "profileName": ""})",
     [](const MagnifierSettings& s) { EXPECT_EQ(profileDisplayName(s), L"Pix"); }},
    {"a value only in the first profile is inherited, one of its own is kept",
     R"({"zoomMax": 12, "scalerMode": 3, "cursorColor": "#00FF00",
         "profiles": [{"profileName": "B", "gameProcess": "b", "scalerMode": 1}]})",
     [](const MagnifierSettings& s) {
         // B states only its scaler and its process. The zoom limit and the colour come from the
         // top, and scaler number 1 (Lanczos) replaces the 3 (Nearest) it would have inherited.
         ASSERT_EQ(s.profiles.size(), 1u);
         const MagnifierSettings& b = s.profiles[0];
         EXPECT_EQ(b.zoomMax, 12.0f);
         EXPECT_EQ(b.cursorColor, "#00FF00");
         EXPECT_EQ(b.scalerMode, ScalerMode::Lanczos);
         EXPECT_EQ(b.gameProcess, L"b");
         EXPECT_EQ(b.gameWindowTitle, L"") << "a target is never inherited";
         EXPECT_EQ(s.scalerMode, ScalerMode::Nearest);
     }},
    {"bad values inside a profile behave as at the top",
     R"({"zoomMax": 12, "sharpness": 0.3, "mouseSensitivity": 2, "inputMode": "passthrough",
         "profiles": [{"profileName": "B", "zoomMax": nan, "sharpness": -5, "mouseSensitivity": 1e40,
                       "zoomStep": 99, "scalerMode": 77, "cursorOutline": -3, "inputMode": 5,
                       "zoomStart": "4", "rememberView": false, "lastCenterU": inf}]})",
     [](const MagnifierSettings& s) {
         // Two outcomes are told apart here. A number outside its range is moved to a limit, as
         // zoomStep 99 becomes 2, while a value that cannot be read as its type leaves what the
         // profile inherited. That is why the top sets 12 and 2 for zoomMax and mouseSensitivity:
         // a fallback to the defaults would show.
         ASSERT_EQ(s.profiles.size(), 1u);
         const MagnifierSettings& b = s.profiles[0];
         EXPECT_EQ(b.zoomMax, 12.0f) << "nan keeps the value it had";
         EXPECT_EQ(b.sharpness, 0.0f) << "below the range: its bound";
         EXPECT_EQ(b.mouseSensitivity, 2.0f) << "beyond a float";
         EXPECT_EQ(b.zoomStep, 2.0f);
         EXPECT_EQ(b.scalerMode, ScalerMode::Nearest);
         EXPECT_EQ(b.cursorOutline, CursorOutline::None);
         EXPECT_EQ(b.inputMode, InputMode::Passthrough) << "a number is no word";
         EXPECT_EQ(b.zoomStart, 2.0f) << "a string is no number";
         EXPECT_FALSE(b.rememberView);
         EXPECT_EQ(b.lastCenterU, 0.5f);
     }},
    {"a bound inherited from the first profile moves with the profile's own",
     R"({"zoomMax": 6, "profiles": [{"profileName": "B", "zoomMin": 10}]})",
     [](const MagnifierSettings& s) {
         ASSERT_EQ(s.profiles.size(), 1u);
         // The profile's own minimum of 10 lies above the inherited maximum of 6. The maximum and
         // the start rise to 10, so the range is not left upside down, and the top keeps its 6.
         EXPECT_EQ(s.profiles[0].zoomMax, 10.0f);
         EXPECT_EQ(s.profiles[0].zoomStart, 10.0f);
         EXPECT_EQ(s.zoomMax, 6.0f);
     }},
    {"global values and nested profiles inside a profile are ignored",
     R"({"uiTheme": "light", "profiles": [{"profileName": "B", "hotkeyZoomIn": "F9", "hotkeyShow": "F8",
         "uiTheme": "neutral", "uiLanguage": "ru", "logFile": "b.log",
         "profiles": [{"profileName": "C"}]}]})",
     [](const MagnifierSettings& s) {
         ASSERT_EQ(s.profiles.size(), 1u);
         const MagnifierSettings& b = s.profiles[0];
         // The record of a further profile still has fields for the global values, and after
         // reading they mirror the top. The theme is therefore "light" and not the "neutral"
         // written inside the profile.
         EXPECT_EQ(b.hotkeyZoomIn, s.hotkeyZoomIn);
         EXPECT_EQ(b.uiTheme, L"light");
         EXPECT_EQ(b.uiLanguage, s.uiLanguage);
         EXPECT_EQ(b.logFile, L"Lumenvik.log");
         EXPECT_TRUE(b.profiles.empty());
     }},
    {"only objects listed in an array are profiles",
     R"({"profiles": [1, "B", [{"profileName": "nested"}], null, {"gameWindowTitle": "Real"}, {}]})",
     [](const MagnifierSettings& s) {
         // Two of the six elements are objects. The one inside the nested array is not lifted out,
         // and the empty object counts as a profile, though with neither name nor target it has
         // nothing to show.
         ASSERT_EQ(s.profiles.size(), 2u);
         EXPECT_EQ(profileDisplayName(s.profiles[0]), L"Real");
         EXPECT_EQ(profileDisplayName(s.profiles[1]), L"");
     }},
    {"profiles that are no array", R"({"profiles": {"profileName": "B"}, "zoomMax": 5})",
     [](const MagnifierSettings& s) {
         EXPECT_TRUE(s.profiles.empty());
         EXPECT_EQ(s.zoomMax, 5.0f);
     }},
    {"of two profiles arrays the first counts",
     R"({"profiles": [{"profileName": "one"}], "profiles": [{"profileName": "two"}, {"profileName": "three"}]})",
     [](const MagnifierSettings& s) {
         ASSERT_EQ(s.profiles.size(), 1u);
         EXPECT_EQ(s.profiles[0].profileName, L"one");
     }},
    {"a file whose structure cannot be read has no further profiles",
     R"({"zoomMax": 5, "profiles": [{"profileName": "B"}])",
     [](const MagnifierSettings& s) {
         // The brace that closes the file is missing. Simple values at the top are still picked
         // up, but the array gives nothing although it is complete in itself.
         EXPECT_TRUE(s.profiles.empty());
         EXPECT_EQ(s.zoomMax, 5.0f);
     }},
    {"a name of the wrong type is no name",
     R"({"gameWindowTitle": "A", "profiles": [{"profileName": 7, "gameWindowTitle": "Seven"}]})",
     [](const MagnifierSettings& s) {
         ASSERT_EQ(s.profiles.size(), 1u);
         EXPECT_EQ(profileDisplayName(s.profiles[0]), L"Seven");
     }},
    {"duplicate names get the next free number",
     R"j({"gameWindowTitle": "Doom", "profiles": [{"profileName": "Doom"}, {"profileName": "Doom (2)"},
         {"gameWindowTitle": "Doom"}, {"profileName": "Quake"}, {"profileName": "Quake"}]})j",
     [](const MagnifierSettings& s) {
         ASSERT_EQ(s.profiles.size(), 5u);
         EXPECT_EQ(s.profileName, L"") << "the first keeps its name";
         // Numbers avoid names that stand later in the file too. The top is already "Doom" through
         // its title and "Doom (2)" is taken by the second entry, so the first entry becomes "Doom
         // (3)" and the third "Doom (4)".
         const wchar_t* const names[] = {L"Doom (3)", L"Doom (2)", L"Doom (4)", L"Quake", L"Quake (2)"};
         for (size_t i = 0; i < 5; ++i) EXPECT_EQ(profileDisplayName(s.profiles[i]), names[i]) << i;
         // The number goes into the profile's name. The title is what the game is found by, so it
         // must stay as written.
         EXPECT_EQ(s.profiles[2].gameWindowTitle, L"Doom");
     }},
    {"names in other scripts, with escapes, and very long",
     "{\"profileName\": \"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\", \"profiles\": ["
     "{\"profileName\": \"\xE6\xB8\xB8\xE6\x88\x8F \\ud83c\\udfae \\\"q\\\" \\\\ tab\\t\"},"
     "{\"profileName\": \"" + kLongName + "\"},"
     "{\"profileName\": \"\xC8\xE3\xF0\xE0\"}]}",
     [](const MagnifierSettings& s) {
         ASSERT_EQ(s.profiles.size(), 3u);
         EXPECT_EQ(s.profileName, L"\u0418\u0433\u0440\u0430");
         EXPECT_EQ(s.profiles[0].profileName, L"\u6E38\u620F \U0001F3AE \"q\" \\ tab\t");
         EXPECT_EQ(s.profiles[1].profileName, std::wstring(kLongName.begin(), kLongName.end()));
         // These bytes are not valid UTF-8, and what they turn into depends on the machine's code
         // page, so only a non-empty result can be asked for. The other strings of the same file
         // must still be read as UTF-8.
         EXPECT_FALSE(s.profiles[2].profileName.empty()) << "ANSI bytes read in the code page";
     }},
};

class ProfileReadTest : public testing::TestWithParam<ProfileCase> {};

// Read, then written and read again: the second reading holds the same profiles, and writing it
// gives the same text.
TEST_P(ProfileReadTest, ReadsAndRoundTrips) {
    const ProfileCase& c = GetParam();
    const MagnifierSettings read = settingsFromConfigText(c.text);
    c.check(read);
    const std::string written = formatConfigText(read, L"en");
    const MagnifierSettings again = settingsFromConfigText(written);
    // Also shows that numbering settles: the names made unique by the first reading are no
    // duplicates in the second, so they must come back unchanged.
    EXPECT_EQ(again, read);
    EXPECT_EQ(formatConfigText(again, L"en"), written);
}

// Every row of the table becomes a test of its own, so a new kind of file needs only a new row.
INSTANTIATE_TEST_SUITE_P(Files, ProfileReadTest, testing::ValuesIn(kProfileCases));

// Another program's file may hold "profiles" too: it counts only by the known keys of its objects.
TEST(GameProfiles, AFileIsRecognisedByTheKnownKeysOfItsProfilesOnly) {
    const struct {
        const char* text;
        bool recognised;
    } cases[] = {
        {R"({"profiles": {"zoomStep": 1.25}, "zoom": 3})", false},
        {R"({"profiles": [{"name": "x", "zoom": 3}, 5, []]})", false},
        {R"({"profiles": []})", false},
        {R"({"profiles": [{"name": "x"}, {"zoomStep": 1.25}]})", true},
    };
    for (const auto& c : cases) {
        // Filled by the reader with its count of known keys. Only zero or more is checked: in the
        // last text the zoomStep of the second object is enough, while "name" and "zoom" are
        // unknown and count for nothing.
        int keysFound = 0;
        settingsFromConfigText(c.text, MagnifierSettings{}, &keysFound);
        EXPECT_EQ(keysFound > 0, c.recognised) << c.text;
    }
}

// A hand-written file with three profiles: after a read and a write, each profile holds what it
// held, and what a profile shared with the first is left to inheritance.
TEST(GameProfiles, ThreeProfilesRoundTripAndOnlyDifferencesAreWritten) {
    const std::string text = R"({
  "gameProcess": "Pix", "gameWindowTitle": "Pixel Quest", "scalerMode": 3, "pixelExactZoom": true,
  "zoomMax": 12, "hotkeyOff": "F9", "profileName": "Pixel",
  "profiles": [
    {"profileName": "Shooter", "gameProcess": "fps.exe", "gameWindowTitle": "Shooter",
     "scalerMode": 2, "sharpness": 0.9, "pixelExactZoom": false, "zoomMax": 12},
    {"profileName": "Empire", "gameProcess": "rts", "overview": true, "lastZoom": 3.5, "lastCenterU": 0.25,
     "cursorColor": "#112233", "inputMode": "passthrough", "wasdPan": false}
  ]
})";
    const MagnifierSettings read = settingsFromConfigText(text);
    ASSERT_EQ(read.profiles.size(), 2u);
    EXPECT_EQ(read.profileName, L"Pixel");
    EXPECT_EQ(read.hotkeyOff.text, L"F9");
    const MagnifierSettings& shooter = read.profiles[0];
    const MagnifierSettings& empire = read.profiles[1];
    EXPECT_EQ(shooter.scalerMode, ScalerMode::Fsr);
    EXPECT_EQ(shooter.sharpness, 0.9f);
    EXPECT_FALSE(shooter.pixelExactZoom);
    // Empire says nothing about exact zoom or the scaler, so both follow the top, while Shooter
    // above overrides both.
    EXPECT_TRUE(empire.pixelExactZoom);
    EXPECT_EQ(empire.scalerMode, ScalerMode::Nearest);
    EXPECT_TRUE(empire.overview);
    EXPECT_EQ(empire.lastZoom, 3.5f);
    EXPECT_EQ(empire.cursorColor, "#112233");
    EXPECT_EQ(empire.inputMode, InputMode::Passthrough);

    const std::string written = formatConfigText(read, L"en");
    EXPECT_EQ(settingsFromConfigText(written), read);
    // Shooter's zoomMax of 12 equals the first profile's, so it is missing here although the file
    // stated it. From now on that value follows the top.
    EXPECT_EQ(linesOf(profileObject(written, 0), "      "),
              (std::map<std::string, std::string>{{"profileName", "\"Shooter\""},
                                                  {"gameProcess", "\"fps.exe\""},
                                                  {"gameWindowTitle", "\"Shooter\""},
                                                  {"scalerMode", "2"},
                                                  {"sharpness", "0.9"},
                                                  {"pixelExactZoom", "false"}}))
        << written;
    // The empty title is written although the file never gave one. Targets are not inherited, so
    // leaving the key out is no way to say "same as the first".
    EXPECT_EQ(linesOf(profileObject(written, 1), "      "),
              (std::map<std::string, std::string>{{"profileName", "\"Empire\""},
                                                  {"gameProcess", "\"rts\""},
                                                  {"gameWindowTitle", "\"\""},
                                                  {"overview", "true"},
                                                  {"lastZoom", "3.5"},
                                                  {"lastCenterU", "0.25"},
                                                  {"cursorColor", "\"#112233\""},
                                                  {"inputMode", "\"passthrough\""},
                                                  {"wasdPan", "false"}}))
        << written;
}

// Every value differs between the two records, so the profile's object shows which keys a
// profile has of its own and which it takes from the program.
TEST(GameProfiles, EveryValueButTheGlobalOnesBelongsToTheProfile) {
    MagnifierSettings first;
    setDefaultHotkeys(first);
    first.uiLanguage = L"en";
    // A value that is equal in both records would be left out of the profile's object and fail the
    // count below. A new setting written to the file therefore needs a differing value here, and a
    // global one also an entry in kGlobalKeys.
    MagnifierSettings other = first;
    other.profileName = L"Other";
    other.gameProcess = L"other";
    other.gameWindowTitle = L"Other";
    // The hotkeys are global, yet they are changed as well, so that a copy leaking into the
    // profile's object or into the record read back would show.
    for (const auto field : kHotkeyFields) other.*field = Hotkey{0, 0, L"F12"};
    other.zoomMin = 2.0f;
    other.zoomMax = 10.0f;
    other.zoomStep = 0.75f;
    other.zoomStart = 3.0f;
    other.panSpeed = 1000.0f;
    other.panSpeedMin = 200.0f;
    other.panSpeedMax = 3000.0f;
    other.panSpeedStep = 100.0f;
    other.mouseSensitivity = 1.5f;
    other.inputMode = InputMode::Passthrough;
    other.logFile = L"other.log";
    other.rememberView = false;
    other.stretchToMonitor = false;
    other.keepZoomOn = true;
    other.stretchWindowed = false;
    other.wasdPan = false;
    other.scalerMode = ScalerMode::Lanczos;
    other.sharpness = 0.2f;
    other.cursorScale = 2.0f;
    other.cursorColor = "#123456";
    other.cursorOutline = CursorOutline::White;
    other.cursorOutlinePx = 3.0f;
    other.lastZoom = 4.0f;
    other.lastCenterU = 0.25f;
    other.lastCenterV = 0.75f;
    other.uiTheme = L"light";
    other.uiLanguage = L"ru";
    other.overview = true;
    other.pixelExactZoom = true;
    other.zoomAnimationMs = 0.0f;
    // Comes last, when the other record is complete. It was copied before the list was filled, so
    // it carries no profiles of its own.
    first.profiles = {other};

    const std::string written = formatConfigText(first, L"en");
    const std::map<std::string, std::string> own = linesOf(profileObject(written, 0), "      ");
    // Writing the other record as a file of its own gives its full set of keys and the text of
    // their values, which the profile's object is then measured against.
    const std::map<std::string, std::string> otherLines = linesOf(formatConfigText(other, L"en"), "  ");
    const MagnifierSettings read = settingsFromConfigText(written);
    ASSERT_EQ(read.profiles.size(), 1u);
    const std::map<std::string, std::string> readLines = linesOf(formatConfigText(read.profiles[0], L"en"), "  ");
    const std::map<std::string, std::string> firstLines = linesOf(formatConfigText(read, L"en"), "  ");
    // A global key must be absent from the object and read back with the top's value. Any other
    // key must stand there once and read back with the profile's own value.
    for (const auto& [key, value] : otherLines) {
        const bool global = kGlobalKeys.count(key) > 0;
        EXPECT_EQ(own.count(key), global ? 0u : 1u) << key;
        EXPECT_EQ(readLines.at(key), global ? firstLines.at(key) : value) << key;
        // The name and the two target keys belong to a profile but are not game values: they tell
        // which profile it is, not how the game is shown.
        EXPECT_EQ(isGameValueKey(key), !global && key != "profileName" && key != "gameProcess" &&
                                           key != "gameWindowTitle")
            << key;
    }
}

TEST(GameProfiles, FurtherProfilesFollowEveryKeyOfTheFirst) {
    MagnifierSettings first;
    setDefaultHotkeys(first);
    // Written before the second profile is added, to serve as the text the longer file must begin
    // with.
    const std::string alone = formatConfigText(first, L"en");
    MagnifierSettings same = first;
    same.profileName = L"Same";
    first.profiles = {same};
    const std::string text = formatConfigText(first, L"en");
    // The file of one profile, a comma after its last key, then the array.
    EXPECT_EQ(text.substr(0, alone.size() - 3), alone.substr(0, alone.size() - 3));
    // The 3 characters cut off are the line break, the closing brace and the last line break. The
    // process and the title are written even though they equal the first profile's, while the
    // other shared values are left out.
    EXPECT_EQ(text.substr(alone.size() - 3),
              ",\n"
              "  \"profiles\": [\n"
              "    {\n"
              "      \"profileName\": \"Same\",\n"
              "      \"gameProcess\": \"DetroitBecomeHuman\",\n"
              "      \"gameWindowTitle\": \"Detroit: Become Human\"\n"
              "    }\n"
              "  ]\n"
              "}\n");
    EXPECT_THAT(alone, Not(HasSubstr("profiles")));
}

}  // namespace

namespace {

// Three games: A at the top, B and C further on, each with its own scaler, all sharing hotkeys.
MagnifierSettings threeGames() {
    // Every list test starts from this fresh record, so edits do not carry over. The scalers and
    // zooms differ on purpose: they show whether values moved together with their name.
    MagnifierSettings all;
    setDefaultHotkeys(all);
    all.uiLanguage = L"en";
    all.profileName = L"A";
    all.gameProcess = L"a";
    all.gameWindowTitle = L"";
    all.scalerMode = ScalerMode::Nearest;
    // Taken before the loop adds anything, so that B and C do not hold a list of profiles
    // themselves.
    const MagnifierSettings first = all;
    for (const wchar_t* name : {L"B", L"C"}) {
        MagnifierSettings p = first;
        p.profileName = name;
        p.gameProcess = std::wstring(name) + L"proc";
        p.scalerMode = name[0] == L'B' ? ScalerMode::Lanczos : ScalerMode::Bilinear;
        p.lastZoom = name[0] == L'B' ? 3.0f : 4.0f;
        all.profiles.push_back(p);
    }
    return all;
}

// One edit of the three games and the list it must leave. Names and scalers are given from the top
// record on, and an edit may hold checks of its own on what its calls return.
struct ListCase {
    const char* name;
    std::function<void(MagnifierSettings&)> edit;
    std::vector<std::wstring> names;
    std::vector<ScalerMode> scalers;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

const ListCase kListCases[] = {
    {"a further profile is removed", [](MagnifierSettings& s) { EXPECT_TRUE(removeProfile(s, 1)); },
     {L"A", L"C"}, {ScalerMode::Nearest, ScalerMode::Bilinear}},
    {"removing the first makes the next the first",
     [](MagnifierSettings& s) {
         EXPECT_TRUE(removeProfile(s, 0));
         // B's target and values move into the top record, which already holds the global values,
         // so those must survive the move.
         EXPECT_EQ(s.gameProcess, L"Bproc");
         EXPECT_EQ(s.lastZoom, 3.0f);
         EXPECT_EQ(s.uiLanguage, L"en") << "the global values stay";
     },
     {L"B", L"C"}, {ScalerMode::Lanczos, ScalerMode::Bilinear}},
    {"the last one left is never removed",
     [](MagnifierSettings& s) {
         // Removes from the back, so the indexes still to be used stay valid. With one profile
         // left, index 0 is refused, and so is 5, which names no profile.
         EXPECT_TRUE(removeProfile(s, 2));
         EXPECT_TRUE(removeProfile(s, 1));
         EXPECT_FALSE(removeProfile(s, 0));
         EXPECT_FALSE(removeProfile(s, 5));
     },
     {L"A"}, {ScalerMode::Nearest}},
    {"an added profile copies the values of the one it comes from",
     [](MagnifierSettings& s) {
         // Returns the index of the new profile, which is the old count of 3. The values come from
         // index 1, so B's zoom of 3 and its scaler appear under the new name and target.
         EXPECT_EQ(addProfile(s, 1, L"Dungeon", L"dng", L"Dungeon Title"), 3u);
         EXPECT_EQ(profileSettings(s, 3).gameWindowTitle, L"Dungeon Title");
         EXPECT_EQ(profileSettings(s, 3).lastZoom, 3.0f);
     },
     {L"A", L"B", L"C", L"Dungeon"}, {ScalerMode::Nearest, ScalerMode::Lanczos, ScalerMode::Bilinear, ScalerMode::Lanczos}},
    {"a duplicate is numbered", [](MagnifierSettings& s) { addProfile(s, 0, L"A", L"a", L""); },
     {L"A", L"B", L"C", L"A (2)"},
     {ScalerMode::Nearest, ScalerMode::Lanczos, ScalerMode::Bilinear, ScalerMode::Nearest}},
    {"a rename to a taken name is numbered, a blank one goes by the game",
     [](MagnifierSettings& s) {
         renameProfile(s, 2, L"B");
         // The top game has no window title, so a blank name falls through to its process, "a".
         renameProfile(s, 0, L"  ");
     },
     {L"a", L"B", L"B (2)"}, {ScalerMode::Nearest, ScalerMode::Lanczos, ScalerMode::Bilinear}},
    {"the profile renamed is the one numbered, wherever it stands", [](MagnifierSettings& s) { renameProfile(s, 0, L"C"); },
     {L"C (2)", L"B", L"C"}, {ScalerMode::Nearest, ScalerMode::Lanczos, ScalerMode::Bilinear}},
    {"a profile's values go back into its own place only",
     [](MagnifierSettings& s) {
         MagnifierSettings c = profileSettings(s, 2);
         // Changes one value that belongs to the game and one that belongs to the program, in the
         // same copy, to see them parted when it is stored.
         c.scalerMode = ScalerMode::Fsr;
         c.uiLanguage = L"ru";
         storeProfileSettings(s, 2, c);
         EXPECT_EQ(s.uiLanguage, L"ru") << "a global value edited with any profile is the program's";
         EXPECT_EQ(profileSettings(s, 1).uiLanguage, L"ru");
         // Nothing may change at an index past the end. Reading there answers with the first
         // profile, so a store that did the same would turn the first scaler into Fsr.
         storeProfileSettings(s, 7, c);
     },
     {L"A", L"B", L"C"}, {ScalerMode::Nearest, ScalerMode::Lanczos, ScalerMode::Fsr}},
};

class ProfileListTest : public testing::TestWithParam<ListCase> {};

TEST_P(ProfileListTest, EditsTheListOfProfiles) {
    MagnifierSettings all = threeGames();
    GetParam().edit(all);
    EXPECT_EQ(namesOf(all), GetParam().names);
    std::vector<ScalerMode> scalers;
    // Reads through profileSettings, so the top record and the list entries are checked in the
    // same way.
    for (size_t i = 0; i < profileCount(all); ++i) scalers.push_back(profileSettings(all, i).scalerMode);
    EXPECT_EQ(scalers, GetParam().scalers);
    // Adding, promoting or storing copies whole records, and none of them may bring a list along
    // into a further profile.
    for (const MagnifierSettings& p : all.profiles) EXPECT_TRUE(p.profiles.empty());
}

INSTANTIATE_TEST_SUITE_P(GameProfiles, ProfileListTest, testing::ValuesIn(kListCases));

TEST(GameProfiles, AProfileRunsWithItsOwnValuesAndTheProgramsGlobalOnes) {
    MagnifierSettings all = threeGames();
    all.profiles[1].hotkeyOff = Hotkey{};  // a stale copy inside a profile is never used
    const MagnifierSettings c = profileSettings(all, 2);
    EXPECT_EQ(c.hotkeyOff, all.hotkeyOff);
    EXPECT_EQ(c.scalerMode, ScalerMode::Bilinear);
    // The copy to run with stands for a single game, so it carries no list.
    EXPECT_TRUE(c.profiles.empty());
    EXPECT_EQ(profileSettings(all, 9).gameProcess, L"a") << "past the end is the first";
}

TEST(GameProfiles, AnIndexFollowsItsProfileThroughARemoval) {
    EXPECT_EQ(indexAfterRemoval(2, 1, 3), 1u);
    EXPECT_EQ(indexAfterRemoval(0, 1, 3), 0u);
    // With 3 profiles before the removal the result is 2, one past the last index left, so the
    // caller can tell that the profile is gone.
    EXPECT_EQ(indexAfterRemoval(1, 1, 3), 2u) << "gone: the count after";
}

TEST(GameProfiles, AProfileIsFoundAgainInAListEditedElsewhere) {
    const MagnifierSettings all = threeGames();
    const auto edited = [&all](std::function<void(MagnifierSettings&)> edit) {
        // Works on a copy, so the cases do not build on each other and the original list stays as
        // it was.
        MagnifierSettings copy = all;
        edit(copy);
        return copy;
    };
    // The profile as it was before the edits, third in the list. It is looked up by what it holds,
    // because its index may have moved.
    const MagnifierSettings c = profileSettings(all, 2);
    struct Case {
        const char* what;
        MagnifierSettings list;
        size_t index;
    };
    // Either the target or the name is enough to find it again. When neither matches, the answer
    // is the size of the edited list: 2 after the removal, but 3 where the entry is still there as
    // another game's.
    const Case cases[] = {
        {"unchanged", all, 2},
        {"one removed before it", edited([](MagnifierSettings& l) { removeProfile(l, 1); }), 1},
        {"the first removed, the next promoted", edited([](MagnifierSettings& l) { removeProfile(l, 0); }), 1},
        {"renamed, its target kept", edited([](MagnifierSettings& l) { renameProfile(l, 2, L"Renamed"); }), 2},
        {"its target changed, its name kept",
         edited([](MagnifierSettings& l) { l.profiles[1].gameProcess = L"elsewhere"; }), 2},
        {"removed", edited([](MagnifierSettings& l) { removeProfile(l, 2); }), 2},
        {"renamed and retargeted: another game's now",
         edited([](MagnifierSettings& l) {
             // List entry 1 is the profile at index 2, because the top record comes first.
             l.profiles[1].profileName = L"D";
             l.profiles[1].gameProcess = L"dproc";
         }),
         3},
    };
    for (const Case& k : cases) EXPECT_EQ(findProfile(k.list, c), k.index) << k.what;
}

}  // namespace

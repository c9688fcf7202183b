/*
 * Runs writeSettings on real files in a scratch folder and judges it by what remains: the bytes on
 * disk, the record readSettings gets back, the folder's entries and the log. The fixture starts a
 * log in a separate folder before each test, and the tests share one config path. Success cases
 * cover replacing, creating and a full round trip. The parameterised failure cases first put an
 * obstacle in the way, keep it in place during the write, and then expect false, a warning and an
 * untouched target.
 */
#include "settings/SettingsWriter.h"

#include "settings/ConfigText.h"
#include "settings/HotkeyText.h"
#include "settings/SettingsReader.h"
#include "text/UiText.h"

#include "TestLog.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// googletest finds this by argument-dependent lookup, so it stays outside the anonymous namespace,
// beside MagnifierSettings. Without it a failed comparison of two records would print raw bytes.
// The second argument shows up where uiLanguage is empty.
void PrintTo(const MagnifierSettings& s, std::ostream* out) { *out << "\n" << formatConfigText(s, L"(empty)"); }

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Asked at run time, so the expected text holds whatever language Windows runs in.
std::wstring systemCode() { return uiLanguageCode(systemUiLanguage()); }

// Uses EXPECT because ASSERT macros can't return from a function with a result; after a failed
// parse the test goes on with whatever h holds.
Hotkey hotkey(const wchar_t* text) {
    Hotkey h;
    EXPECT_TRUE(parseHotkey(text, h)) << "test hotkey must parse";
    return h;
}

// The log goes to its own folder so that the config folder holds only what the writer leaves.
class WriteSettingsFile : public testing::Test {
protected:
    void SetUp() override { testLog.start(); }

    // The non-ASCII words are spelled as UTF-8 bytes, so the match doesn't depend on the source
    // encoding. The closing CRLF proves that the path ends the log line.
    std::string warningLine() const {
        return "[WARN] \xD0\x9D\xD0\xB5 \xD1\x83\xD0\xB4\xD0\xB0\xD0\xBB\xD0\xBE\xD1\x81\xD1\x8C "
               "\xD1\x81\xD0\xBE\xD1\x85\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x82\xD1\x8C config.json: " +
               wideToUtf8(config) + "\r\n";
    }

    const TestLog testLog{L"test.log"};
    ScratchFolder folder;
    // Must stay below folder: members are initialised in declaration order.
    const std::wstring config = folder.file(L"config.json");
};

TEST_F(WriteSettingsFile, ReplacesALongerFileWithTheFixedLayoutAndLeavesNothingElse) {
    // Far longer than the new text, so any old tail left by an overwrite in place would break the
    // exact comparison.
    ASSERT_TRUE(writeFileBytes(config, std::string(20000, 'x')));
    MagnifierSettings settings;
    setDefaultHotkeys(settings);  // uiLanguage empty: the system language is written

    ASSERT_TRUE(writeSettings(config, settings));
    const std::string text = readFileBytes(config);
    EXPECT_EQ(text, formatConfigText(settings, systemCode()));
    // The comparison above follows any change in formatConfigText; the line count and the LF-only
    // check pin the layout independently.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 42);
    EXPECT_THAT(text, Not(HasSubstr("\r")));
    EXPECT_THAT(text, HasSubstr("  \"uiLanguage\": \"" + wideToUtf8(systemCode()) + "\",\n"));
    EXPECT_THAT(folder.entries(), ElementsAre(L"config.json"));
    EXPECT_THAT(testLog.text(), Not(HasSubstr("[WARN]")));
}

TEST_F(WriteSettingsFile, CreatesAMissingFile) {
    ASSERT_TRUE(writeSettings(config, MagnifierSettings{}));
    EXPECT_EQ(readSettings(config).gameProcess, L"DetroitBecomeHuman");
    EXPECT_THAT(folder.entries(), ElementsAre(L"config.json"));
}

// A field lost on the way would read back as its default, so a new setting belongs here with a
// value other than its default.
TEST_F(WriteSettingsFile, ANonDefaultRecordReadsBackUnchanged) {
    MagnifierSettings s;
    s.gameProcess = L"\u0418\u0433\u0440\u0430.exe";
    // Quotes, backslashes, a tab and a line feed all need escaping in JSON.
    s.gameWindowTitle = L"\u041E\u043A\u043D\u043E \"\u0438\u0433\u0440\u044B\" C:\\\u043F\u0443\u0442\u044C\\\t1\n2";
    s.hotkeyZoomIn = hotkey(L"shift + f11");
    s.hotkeyZoomOut = hotkey(L"Win+Space");
    s.hotkeyOff = hotkey(L"Ctrl+Shift+Tab");
    s.hotkeySpeedDown = hotkey(L"Alt+Esc");
    s.hotkeySpeedUp = hotkey(L"F1");
    s.hotkeyPlayMode = hotkey(L"Ctrl+Alt+Shift+Win+0");
    s.hotkeyOverview = hotkey(L"Shift+F12");
    s.overview = true;
    s.zoomMin = 1.25f;
    s.zoomMax = 12.0f;
    s.zoomStep = 0.25f;
    s.zoomStart = 3.0f;
    s.panSpeed = 1200.0f;
    s.panSpeedMin = 100.0f;
    s.panSpeedMax = 5000.0f;
    s.panSpeedStep = 75.0f;
    s.mouseSensitivity = 1.5f;
    s.inputMode = InputMode::Passthrough;
    s.logFile = L"\u0436\u0443\u0440\u043D\u0430\u043B.log";
    s.rememberView = false;
    s.stretchToMonitor = false;
    s.keepZoomOn = true;
    s.stretchWindowed = false;
    s.wasdPan = false;
    s.scalerMode = ScalerMode::Lanczos;
    // Has no exact binary form, yet compares equal because the digits 0.35 parse back to the same
    // nearest float.
    s.sharpness = 0.35f;
    s.cursorScale = 2.25f;
    s.cursorColor = "#00FF7f";
    s.cursorOutline = CursorOutline::WhiteBlack;
    s.cursorOutlinePx = 3.5f;
    s.lastZoom = 4.75f;
    s.lastCenterU = 0.125f;
    s.lastCenterV = 0.875f;
    s.uiTheme = L"light";
    // An empty uiLanguage is written as the system language, so only the other language proves
    // that the record's own value was stored.
    s.uiLanguage = systemCode() == L"ru" ? L"en" : L"ru";

    ASSERT_TRUE(writeSettings(config, s));
    EXPECT_EQ(readSettings(config), s);

    // Numbers keep six significant digits.
    s.panSpeed = 1234.5678f;
    ASSERT_TRUE(writeSettings(config, s));
    // Four digits before the point leave two after it: 1234.5678 is stored as 1234.57.
    EXPECT_EQ(readSettings(config).panSpeed, 1234.57f);
}

struct FailureCase {
    const char* name;
    // Puts the obstacle in place; what it returns is held until the write has been tried.
    std::function<std::shared_ptr<void>(const std::wstring& config)> prepare;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

const std::string kOldText = "{\n  \"gameProcess\": \"Old\"\n}\n";

// Ties the handle to a shared_ptr, so it closes when the test ends. The deleter also runs for
// INVALID_HANDLE_VALUE, hence its check.
std::shared_ptr<void> holdOpen(HANDLE handle) {
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    return std::shared_ptr<void>(handle, [](HANDLE h) {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    });
}

const FailureCase kFailureCases[] = {
    {"target is a directory",
     [](const std::wstring& config) {
         EXPECT_TRUE(CreateDirectoryW(config.c_str(), nullptr));
         // An empty guard: this obstacle lives on disk and needs nothing held.
         return std::shared_ptr<void>();
     }},
    {"target is read-only",
     [](const std::wstring& config) {
         EXPECT_TRUE(writeFileBytes(config, kOldText));
         EXPECT_TRUE(SetFileAttributesW(config.c_str(), FILE_ATTRIBUTE_READONLY));
         return std::shared_ptr<void>();
     }},
    {"target held open without delete sharing",
     [](const std::wstring& config) {
         EXPECT_TRUE(writeFileBytes(config, kOldText));
         // Without FILE_SHARE_DELETE nobody can delete or rename the file while the handle is
         // open. Read sharing still lets the test read its contents.
         return holdOpen(CreateFileW(config.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
     }},
};

class WriteSettingsFailure : public WriteSettingsFile, public testing::WithParamInterface<FailureCase> {};

TEST_P(WriteSettingsFailure, ReturnsFalseWarnsAndLeavesTheOldFileAlone) {
    // Needs a name: a temporary would be destroyed at once and release the held handle before the
    // write.
    const std::shared_ptr<void> obstacle = GetParam().prepare(config);
    const bool wasDirectory = (GetFileAttributesW(config.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::string before = readFileBytes(config);

    MagnifierSettings settings;
    setDefaultHotkeys(settings);
    EXPECT_FALSE(writeSettings(config, settings));

    EXPECT_EQ(readFileBytes(config), before);
    // Proves that the old file was really in place; otherwise two empty reads would also compare
    // equal.
    if (!wasDirectory) {
        EXPECT_EQ(before, kOldText);
    }
    EXPECT_EQ((GetFileAttributesW(config.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0, wasDirectory);
    EXPECT_THAT(folder.entries(), ElementsAre(L"config.json")) << "no temporary file left behind";
    EXPECT_THAT(testLog.text(), HasSubstr(warningLine()));
}

INSTANTIATE_TEST_SUITE_P(Obstacles, WriteSettingsFailure, testing::ValuesIn(kFailureCases));

TEST_F(WriteSettingsFile, AMissingFolderFailsWithTheWarning) {
    const std::wstring nowhere = folder.file(L"absent\\config.json");
    EXPECT_FALSE(writeSettings(nowhere, MagnifierSettings{}));
    // The writer must not create the missing parent folder.
    EXPECT_TRUE(folder.entries().empty());
    EXPECT_THAT(testLog.text(), HasSubstr(wideToUtf8(nowhere) + "\r\n"));
}

}  // namespace

/*
 * Puts a config file into a scratch folder in various states and checks what loadConfigFile and
 * readSettings make of it: the status, the error code, the settings, the log and the bytes left on
 * disk. The fixture gives each test its own folder, log and a handle that plays another program
 * holding the file. Most tests preset the status to a wrong value, run the reader and then compare
 * the file with what was written before. A held file must be released before the test itself looks
 * at its bytes.
 */
#include "settings/SettingsReader.h"

#include "settings/ConfigText.h"
#include "settings/HotkeyText.h"
#include "settings/SettingsWriter.h"
#include "text/ErrorText.h"
#include "text/UiText.h"

#include "TestLog.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// A config.json that is there but cannot be read is the user's file, not a missing one: the
// reader must say so (with the reason) and must not rewrite it.
namespace {

using testing::HasSubstr;
using testing::Not;

// The old default hotkeys: a file the reader rewrites at once whenever it can read it.
const std::string kLegacyFile =
    "{\n  \"gameProcess\": \"MyGame\",\n  \"hotkeyZoomIn\": \"Ctrl+1\",\n  \"hotkeyZoomOut\": \"Ctrl+2\",\n"
    "  \"hotkeyOff\": \"Ctrl+3\",\n  \"hotkeyPlayMode\": \"Ctrl+Alt+1\"\n}\n";

// Owns one Win32 file handle and closes it on destruction or when another is assigned, so a failed
// assertion that leaves the test early still frees the file. INVALID_HANDLE_VALUE stands for
// holding nothing, as CreateFileW returns on failure.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    // A copy would close the same handle a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // Takes ownership of the new handle after closing the old one. Assigning INVALID_HANDLE_VALUE
    // is how the tests let go of the file in the middle of a test.
    Handle& operator=(HANDLE handle) {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = handle;
        return *this;
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// OPEN_EXISTING means a missing file fails instead of being created. A share of 0 makes every
// later open fail with a sharing violation until the handle is closed.
HANDLE openWith(const std::wstring& path, DWORD access, DWORD share) {
    return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

class ConfigFileAccess : public testing::Test {
protected:
    // The log has to run before the first read, since the warnings are checked in its text.
    void SetUp() override { testLog.start(); }

    // What readSettings is expected to give when it gets nothing from the file. The hotkeys and
    // the language are filled in here by hand, the language from the system, so the comparison
    // does not depend on the machine's language.
    MagnifierSettings defaults() const {
        MagnifierSettings s;
        setDefaultHotkeys(s);
        s.uiLanguage = uiLanguageCode(systemUiLanguage());
        return s;
    }

    // Declared before config, whose initializer asks it for the path. Members are destroyed in
    // reverse order, so holder closes its handle before the folder's destructor runs.
    ScratchFolder folder;
    const std::wstring config = folder.file(L"config.json");
    const TestLog testLog{L"test.log"};
    Handle holder;  // another program's handle on the file
};

const std::wstring kMissingWarning = L"config.json не найден или пуст, беру значения по умолчанию: ";

// Builds the full expected text, with the error both as a number and in the system's words, so a
// test fails if the reader reports another reason than the one it ran into.
std::wstring unreadableWarning(unsigned error, const std::wstring& path) {
    return L"config.json есть, но прочитать его не удалось (ошибка " + std::to_wstring(error) + L": " +
           errorText(static_cast<HRESULT>(error)) +
           L"), беру значения по умолчанию и не пишу в него, пока настройки не сохранят из окна: " + path;
}

// Each row creates one situation at the same path, and the loop clears it away again before the
// next.
TEST_F(ConfigFileAccess, AFileThatCannotBeReadIsToldFromAMissingOne) {
    struct Case {
        const char* name;
        // Makes the situation at the path, holding the file through the handle where needed.
        std::function<void(const std::wstring&, Handle&)> make;
        ConfigFileStatus status;
        // The Win32 error code expected with the status, 0 when the read succeeds.
        unsigned error;
    };
    const Case cases[] = {
        {"no file", [](const std::wstring&, Handle&) {}, ConfigFileStatus::NotFound, ERROR_FILE_NOT_FOUND},
        {"held open without sharing",
         [](const std::wstring& path, Handle& other) {
             ASSERT_TRUE(writeFileBytes(path, kLegacyFile));
             // Sharing nothing blocks even a reader that itself allows others to read and write.
             other = openWith(path, GENERIC_READ | GENERIC_WRITE, 0);
             ASSERT_TRUE(other.valid());
         },
         ConfigFileStatus::Unreadable, ERROR_SHARING_VIOLATION},
        {"a folder in its place",
         [](const std::wstring& path, Handle&) { ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)); },
         ConfigFileStatus::Unreadable, ERROR_ACCESS_DENIED},
        // An editor or a scanner that lets others read and write does not stop the reader.
        {"held open by a writer that shares",
         [](const std::wstring& path, Handle& other) {
             ASSERT_TRUE(writeFileBytes(path, kLegacyFile));
             // The reader gets in only if its own open also shares writing, because this handle
             // already has write access.
             other = openWith(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
             ASSERT_TRUE(other.valid());
         },
         ConfigFileStatus::Read, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(config, holder);
        // Calls the loader directly, without readSettings, so the text and the error code can be
        // seen before any defaults or migration.
        const ConfigFileText file = loadConfigFile(config);
        EXPECT_EQ(file.status, c.status);
        EXPECT_EQ(file.error, c.error);
        // Whatever stops the read, the text must come back empty.
        EXPECT_EQ(file.text, c.status == ConfigFileStatus::Read ? kLegacyFile : "");
        // The handle goes first: while it is open without delete sharing, DeleteFileW would fail
        // and the file would leak into the next row.
        holder = INVALID_HANDLE_VALUE;
        // Only one of these two calls can work, depending on whether the row left a file or a
        // folder; with "no file" both fail. Their results are therefore not checked.
        DeleteFileW(config.c_str());
        RemoveDirectoryW(config.c_str());
    }
}

// Windows reports a missing folder with another code than a missing file, ERROR_PATH_NOT_FOUND
// instead of ERROR_FILE_NOT_FOUND. Both must lead to the same status.
TEST_F(ConfigFileAccess, AMissingFolderCountsAsNotFound) {
    const ConfigFileText file = loadConfigFile(folder.file(L"absent\\config.json"));
    EXPECT_EQ(file.status, ConfigFileStatus::NotFound);
    EXPECT_EQ(file.error, static_cast<unsigned>(ERROR_PATH_NOT_FOUND));
}

TEST_F(ConfigFileAccess, ALockedFileGivesDefaultsAWarningWithTheReasonAndIsNotRewritten) {
    // The old hotkeys make this file one that a successful read would rewrite, so unchanged bytes
    // prove that the reader held back.
    ASSERT_TRUE(writeFileBytes(config, kLegacyFile));
    holder = openWith(config, GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(holder.valid());

    // Starts as the opposite of what is expected, so the check below also proves that readSettings
    // sets it.
    ConfigFileStatus status = ConfigFileStatus::Read;
    EXPECT_EQ(readSettings(config, &status), defaults());
    EXPECT_EQ(status, ConfigFileStatus::Unreadable);
    // Must come before the bytes are read back, because the handle shares nothing with the test
    // either.
    holder = INVALID_HANDLE_VALUE;

    // The old hotkeys were never seen, so nothing was migrated or saved.
    EXPECT_EQ(readFileBytes(config), kLegacyFile);
    // No other file may appear beside it, such as a half-finished save or a backup.
    EXPECT_EQ(folder.entries(), std::vector<std::wstring>{L"config.json"});
    const std::string text = testLog.text();
    EXPECT_THAT(text, HasSubstr(logLine("WARN", unreadableWarning(ERROR_SHARING_VIOLATION, config))));
    EXPECT_THAT(text, Not(HasSubstr(toUtf8(kMissingWarning))));
    EXPECT_THAT(text, Not(HasSubstr("[INFO]"))) << "no summary line without the file's values";

    // Once it can be read again, the next start reads it as usual.
    status = ConfigFileStatus::Unreadable;
    // The value comes from the file and not from the defaults, which shows that the earlier
    // failure left nothing behind.
    EXPECT_EQ(readSettings(config, &status).gameProcess, L"MyGame");
    EXPECT_EQ(status, ConfigFileStatus::Read);
}

// A file as Notepad's "Unicode" or PowerShell 5's ">" saves it.
std::string utf16(const std::string& utf8, bool bigEndian) {
    // The byte order mark is the character U+FEFF written in the chosen order.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // On Windows a wchar_t is one 16-bit unit, so a character above U+FFFF passes through as its
    // two surrogates. U+0418 becomes the bytes 18 04 in little-endian order and 04 18 in
    // big-endian order.
    for (const wchar_t unit : fromUtf8(utf8)) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// The title mixes two-byte UTF-8 letters with a character that needs a surrogate pair in UTF-16,
// so both kinds go through the conversion. The other keys differ in type: a number and a boolean.
const std::string kUserFile =
    "{\n  \"gameProcess\": \"MyGame\",\n  \"gameWindowTitle\": \"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 \xF0\x9F\x98\x80\",\n"
    "  \"zoomMax\": 5,\n  \"rememberView\": false\n}\n";

TEST_F(ConfigFileAccess, AUtf16FileWithAByteOrderMarkReadsAsText) {
    // Parsing the UTF-8 text directly gives the reference, so the UTF-16 route must end in exactly
    // the same settings.
    const MagnifierSettings expected = settingsFromConfigText(kUserFile);
    // Guards the reference itself: if the title were already misread here, two equal wrong results
    // would pass below.
    ASSERT_EQ(expected.gameWindowTitle, L"\u0418\u0433\u0440\u0430 \U0001F600");
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        ASSERT_TRUE(writeFileBytes(config, utf16(kUserFile, bigEndian)));
        const ConfigFileText file = loadConfigFile(config);
        EXPECT_EQ(file.status, ConfigFileStatus::Read);
        // The comparison is byte for byte, so it also shows that the mark is gone from the text.
        EXPECT_EQ(file.text, kUserFile);
        ConfigFileStatus status = ConfigFileStatus::Unreadable;
        EXPECT_EQ(readSettings(config, &status), expected);
        EXPECT_EQ(status, ConfigFileStatus::Read);
    }
    // An odd byte at the end, as a cut-off copy leaves it, is dropped.
    ASSERT_TRUE(writeFileBytes(config, utf16(kUserFile, false) + "x"));
    // The extra "x" is half a unit. The text must equal the one without it, and no warning may be
    // logged for it.
    EXPECT_EQ(loadConfigFile(config).text, kUserFile);
    EXPECT_THAT(testLog.text(), Not(HasSubstr("[WARN]")));
}

TEST_F(ConfigFileAccess, AFileInWhichNoKeyIsRecognisedIsKeptWithOneWarning) {
    const std::wstring warning =
        L"В config.json нет ни одного известного ключа, беру значения по умолчанию и не пишу в него, пока "
        L"настройки не сохранят из окна: " + config;
    // None of these has a known key at the top level: in the second one the names are unknown,
    // differ in case or sit inside a nested object. An empty object, blanks alone and four NUL
    // bytes count as unrecognised too, not as missing.
    const std::string cases[] = {
        utf16(kUserFile, false).substr(2),  // UTF-16 without its mark
        R"({"zoom": 5, "GameProcess": "x", "later": {"zoomMax": 3}})",
        "gameProcess = MyGame\nzoomMax = 5\n",
        "{}",
        " \r\n",
        std::string("\0\0\0\0", 4),
    };
    for (const std::string& bytes : cases) {
        // The bytes are cut to 40 and escaped, which keeps NULs and UTF-16 readable in a failure
        // message.
        SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 40)));
        // A log for each case, so the counts below do not include the warnings of earlier cases.
        const TestLog log{L"case.log"};
        log.start();
        ASSERT_TRUE(writeFileBytes(config, bytes));
        ConfigFileStatus status = ConfigFileStatus::Read;
        EXPECT_EQ(readSettings(config, &status), defaults());
        EXPECT_EQ(status, ConfigFileStatus::Unrecognised);
        EXPECT_EQ(readFileBytes(config), bytes);
        EXPECT_EQ(folder.entries(), std::vector<std::wstring>{L"config.json"});
        const std::string text = log.text();
        EXPECT_EQ(countOf(text, logLine("WARN", warning)), 1u) << text;
        // A log line shows its level in brackets, so a single "[" in the whole text means a single
        // line.
        EXPECT_EQ(countOf(text, "["), 1u) << "that warning and nothing else, no summary line: " << text;
    }
}

// A profile added by hand with its comma forgotten: the file is read by the search for each key,
// which finds no profile, so no save but one from the window may replace it.
TEST_F(ConfigFileAccess, ABrokenFileWithProfilesIsReadButNotRewritten) {
    // Drops the last three characters, a line break, the closing brace and a line break, so that
    // more members can be appended inside the object. The comma missing between the two profiles
    // is then the only thing that breaks the JSON.
    const std::string broken = kLegacyFile.substr(0, kLegacyFile.size() - 3) +
                               ",\n  \"zoomMax\": 5,\n  \"profiles\": [\n"
                               "    {\"profileName\": \"A\", \"gameProcess\": \"a\"}\n"
                               "    {\"profileName\": \"B\", \"gameProcess\": \"b\"}\n  ]\n}\n";
    // The file also carries the old hotkeys, which would normally cause a rewrite. That makes the
    // check on its bytes meaningful.
    ASSERT_TRUE(writeFileBytes(config, broken));
    ConfigFileStatus status = ConfigFileStatus::Read;
    const MagnifierSettings read = readSettings(config, &status);
    // A status of its own: the values were read, yet writing the file back would lose the profiles
    // nobody could parse.
    EXPECT_EQ(status, ConfigFileStatus::UnreadProfiles);
    EXPECT_EQ(read.gameProcess, L"MyGame");
    EXPECT_EQ(read.zoomMax, 5.0f);
    EXPECT_EQ(read.hotkeyZoomIn.text, L"Alt+Q") << "the old hotkeys are replaced in memory";
    EXPECT_EQ(readFileBytes(config), broken) << "but not in the file";
    EXPECT_EQ(folder.entries(), std::vector<std::wstring>{L"config.json"});
    EXPECT_TRUE(testLog.hasLine("WARN", L"config.json не разобрать как JSON, а профили в нём есть: беру найденные "
                                        L"значения и не пишу в него, пока настройки не сохранят из окна: " + config));

    // Without profiles a broken file is read and written back as before.
    const std::string plain = broken.substr(0, broken.find("  \"profiles\"")) + "  \"zoomStep\": 1\n";
    // The text is cut just before the profiles and gets no closing brace, so it is still broken
    // and still goes through the search for keys.
    ASSERT_TRUE(writeFileBytes(config, plain));
    EXPECT_EQ(readSettings(config, &status).zoomStep, 1.0f);
    EXPECT_EQ(status, ConfigFileStatus::Read);
    // Migrating the old hotkeys changes the bytes, so a difference proves that the file was saved.
    EXPECT_NE(readFileBytes(config), plain);
}

// A file saved as ANSI: the string values are read in the system's code page, so the text
// survives being written back as UTF-8.
TEST_F(ConfigFileAccess, AStringThatIsNotUtf8IsReadInTheAnsiCodePage) {
    // Whichever of these the system's code page holds, as bytes that are not UTF-8.
    std::wstring title;
    std::string ansi;
    // Cyrillic and Western titles, so that the usual ANSI code pages can hold at least one of
    // them.
    for (const std::wstring candidate :
         {L"\u0418\u0433\u0440\u0430 \u2116 1", L"Caf\u00E9 \u00DCber", L"\u00C5ngstr\u00F6m"}) {
        // Set by the conversion when a character had no place in the code page and a substitute
        // was used.
        BOOL lossy = FALSE;
        // The first call has no buffer and only asks for the size. Since the length is passed in,
        // that size has no terminating NUL.
        const int size = WideCharToMultiByte(CP_ACP, 0, candidate.data(), static_cast<int>(candidate.size()), nullptr,
                                             0, nullptr, &lossy);
        std::string bytes(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_ACP, 0, candidate.data(), static_cast<int>(candidate.size()), bytes.data(), size,
                            nullptr, &lossy);
        // A size of 0 means the conversion failed. The last condition drops bytes that would read
        // correctly as UTF-8, because they would never reach the fallback under test.
        if (!lossy && size > 0 && fromUtf8(bytes) != candidate) {
            title = candidate;
            ansi = bytes;
            break;
        }
    }
    ASSERT_FALSE(title.empty()) << "no test title fits code page " << GetACP();

    // The same bytes go into two text settings and the colour, which are treated differently: the
    // texts are converted, the colour is not.
    ASSERT_TRUE(writeFileBytes(config, "{\n  \"gameWindowTitle\": \"" + ansi + "\",\n  \"logFile\": \"" + ansi +
                                           ".log\",\n  \"cursorColor\": \"" + ansi + "\"\n}\n"));
    const MagnifierSettings read = readSettings(config);
    EXPECT_EQ(read.gameWindowTitle, title);
    EXPECT_EQ(read.logFile, title + L".log");
    EXPECT_EQ(read.cursorColor, ansi) << "the colour stays bytes";
    // Saves the settings just read, so the title has to survive the whole way from ANSI through
    // wide text to UTF-8.
    ASSERT_TRUE(writeSettings(config, read));
    const std::string written = readFileBytes(config);
    EXPECT_THAT(written, HasSubstr("\"gameWindowTitle\": \"" + toUtf8(title) + "\""));
    EXPECT_THAT(written, HasSubstr("\"cursorColor\": \"#FF8A1F\""))
        << "a colour that is not UTF-8 is written as the default";
    // The second read takes the UTF-8 route and must give the same title as the first.
    EXPECT_EQ(readSettings(config).gameWindowTitle, title);
}

// The counterpart to the locked file: same defaults, but another status and another warning,
// without an error code.
TEST_F(ConfigFileAccess, AMissingFileKeepsItsOwnWarning) {
    ConfigFileStatus status = ConfigFileStatus::Read;
    EXPECT_EQ(readSettings(config, &status), defaults());
    EXPECT_EQ(status, ConfigFileStatus::NotFound);
    EXPECT_TRUE(testLog.hasLine("WARN", kMissingWarning + config));
}

}  // namespace

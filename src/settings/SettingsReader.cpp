/*
 * Loads config.json into a settings record. The file's bytes are first brought to UTF-8 without a
 * mark; settingsFromConfigFile then either falls back to defaults or has the text parsed. Parsing
 * lays the top object's keys over the given values and clamps them, and after that lays each
 * object of "profiles" over the finished first profile, so the first must be complete before the
 * others. The optional status tells the caller what became of the file, including cases where it
 * should not be overwritten. Old default hotkeys are replaced last, which may write the file back.
 */
#include "settings/SettingsReader.h"

#include "settings/ConfigText.h"
#include "settings/GameProfiles.h"
#include "settings/HotkeyText.h"
#include "settings/SettingsRanges.h"
#include "settings/SettingsWriter.h"
#include "text/ErrorText.h"
#include "text/Log.h"
#include "text/UiText.h"

#include <windows.h>

#include <climits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

// Closes the handle when its owner goes out of scope, so the early returns in loadConfigFile need
// no cleanup of their own.
struct FileCloser {
    void operator()(HANDLE handle) const {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
// INVALID_HANDLE_VALUE is not null, so the closer sees it and skips it.
using FileHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, FileCloser>;

int clampInto(int value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

// Toward zero, saturating at the limits of int instead of overflowing.
int truncateToInt(float value) {
    // INT_MAX has no exact float, so the test is against 2^31, which has one; each float strictly
    // between the two limits converts without overflow.
    constexpr float kLimit = 2147483648.0f;  // 2^31
    if (value >= kLimit) return INT_MAX;
    if (value <= -kLimit) return INT_MIN;
    return static_cast<int>(value);
}

// Without a string value under the key the field keeps what it held, which is how defaults and the
// first profile's values show through.
void readString(const ConfigValues& values, const char* key, std::wstring& field) {
    if (const auto value = values.string(key)) field = configStringToWide(*value);
}

void readBool(const ConfigValues& values, const char* key, bool& field) {
    if (const auto value = values.boolean(key)) field = *value;
}

// True when the key has a string value, whether or not it parses; a text that does not parse
// leaves the field as it was.
bool readHotkey(const ConfigValues& values, const char* key, Hotkey& field) {
    const auto value = values.string(key);
    if (!value) return false;
    Hotkey parsed;
    // Parsed into a temporary because parseHotkey writes to its output even when it fails.
    if (parseHotkey(configStringToWide(*value), parsed)) field = std::move(parsed);
    return true;
}

// Compared exactly, letter case included; readRecord replaces any other name with "dark".
bool isKnownTheme(const std::wstring& theme) {
    return theme == L"dark" || theme == L"neutral" || theme == L"light";
}

// Notepad's "Unicode" and PowerShell 5's ">" write UTF-16 with a byte-order mark: whether one
// starts the text, and which.
std::optional<bool> utf16Mark(const std::string& text) {
    if (text.size() < 2) return std::nullopt;
    // FF FE marks little-endian (false), FE FF big-endian (true).
    if (text[0] == '\xFF' && text[1] == '\xFE') return false;
    if (text[0] == '\xFE' && text[1] == '\xFF') return true;
    return std::nullopt;
}

// The text after the mark as UTF-8; an odd last byte is dropped, a lone surrogate becomes
// U+FFFD.
std::string utf16ToUtf8(const std::string& bytes, bool bigEndian) {
    std::wstring text;
    text.reserve(bytes.size() / 2);
    // Starts at 2 to skip the mark; the test on i + 1 is what drops an odd last byte.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        // Through unsigned char, since a byte of 0x80 or more could be negative as a char and
        // spoil the combined unit. Little-endian 41 04 gives 0x04 << 8 | 0x41 = 0x0441.
        const unsigned first = static_cast<unsigned char>(bytes[i]);
        const unsigned second = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return wideToUtf8(text);
}

// A plain MagnifierSettings has empty hotkeys, so the shortcuts are filled in here.
MagnifierSettings defaultSettings() {
    MagnifierSettings settings;
    setDefaultHotkeys(settings);
    return settings;
}

// For the paths that return without parsing: readRecord, which otherwise sets the language, does
// not run there.
MagnifierSettings defaultsInSystemLanguage() {
    MagnifierSettings settings = defaultSettings();
    settings.uiLanguage = uiLanguageCode(systemUiLanguage());
    return settings;
}

}  // namespace

// Expects the two enums to hold any int, as cast from the file: a scalerMode of 7 becomes 3, the
// last one.
void clampSettings(MagnifierSettings& s) {
    s.scalerMode = static_cast<ScalerMode>(clampInto(static_cast<int>(s.scalerMode), 0, kLastScalerMode));
    // An exact 1.5 is taken for the earlier default minimum and reset to 1.
    if (s.zoomMin == 1.5f) s.zoomMin = 1.0f;
    // Must follow the zoomMin reset, because zoomMax, zoomStart and lastZoom take zoomMin as their
    // lower bound.
    clampNumberSettings(s);
    s.cursorOutline = static_cast<CursorOutline>(clampInto(static_cast<int>(s.cursorOutline), 0, kLastCursorOutline));
}

MagnifierSettings settingsFromConfigText(const std::string& text) {
    return settingsFromConfigText(text, defaultSettings());
}

namespace {

// The keys of one object laid over s, brought into range; the profiles are not read here.
void readRecord(const ConfigValues& values, MagnifierSettings& s) {
    readString(values, "gameProcess", s.gameProcess);
    readString(values, "gameWindowTitle", s.gameWindowTitle);
    readString(values, "logFile", s.logFile);
    readString(values, "profileName", s.profileName);
    // Unlike the other fields, a missing language does not keep the value in s but becomes the
    // system's.
    if (const auto language = values.string("uiLanguage"))
        s.uiLanguage = uiLanguageCode(uiLanguageFromSetting(configStringToWide(*language)));
    else
        s.uiLanguage = uiLanguageCode(systemUiLanguage());

    // Remembers whether the current key is there at all: even with text that does not parse, it
    // keeps the older name below from being used.
    const bool hasZoomIn = readHotkey(values, "hotkeyZoomIn", s.hotkeyZoomIn);
    readHotkey(values, "hotkeyZoomOut", s.hotkeyZoomOut);
    const bool hasOff = readHotkey(values, "hotkeyOff", s.hotkeyOff);
    readHotkey(values, "hotkeySpeedDown", s.hotkeySpeedDown);
    readHotkey(values, "hotkeySpeedUp", s.hotkeySpeedUp);
    readHotkey(values, "hotkeyPlayMode", s.hotkeyPlayMode);
    readHotkey(values, "hotkeyOverview", s.hotkeyOverview);
    // Names of the same two hotkeys in older files.
    if (!hasZoomIn) readHotkey(values, "hotkeyShow", s.hotkeyZoomIn);
    if (!hasOff) readHotkey(values, "hotkeyHide", s.hotkeyOff);

    // Stored unclamped, because a bound may be another field that is still to be read. With
    // zoomMin 3 and zoomStart 2 in the file, clampSettings at the end raises zoomStart to 3.
    for (const NumberRange& row : numberRanges())
        if (const auto value = values.number(row.key)) s.*row.field = *value;

    // Any string but the exact "passthrough" means Swallow; without a string the mode stays as it
    // was.
    if (const auto mode = values.string("inputMode"))
        s.inputMode = *mode == "passthrough" ? InputMode::Passthrough : InputMode::Swallow;
    readString(values, "uiTheme", s.uiTheme);
    if (!isKnownTheme(s.uiTheme)) s.uiTheme = L"dark";

    readBool(values, "rememberView", s.rememberView);
    // The fraction is cut off, so 2.9 selects 2; a number outside the enum stays in the field
    // until clampSettings.
    if (const auto mode = values.number("scalerMode"))
        s.scalerMode = static_cast<ScalerMode>(truncateToInt(*mode));
    if (const auto color = values.string("cursorColor")) s.cursorColor = *color;
    if (const auto outline = values.number("cursorOutline"))
        s.cursorOutline = static_cast<CursorOutline>(truncateToInt(*outline));
    readBool(values, "stretchToMonitor", s.stretchToMonitor);
    readBool(values, "keepZoomOn", s.keepZoomOn);
    readBool(values, "stretchWindowed", s.stretchWindowed);
    readBool(values, "wasdPan", s.wasdPan);
    readBool(values, "pixelExactZoom", s.pixelExactZoom);
    readBool(values, "overview", s.overview);

    // Last, once every field that serves as a bound has its final value.
    clampSettings(s);
}

// A further profile: the first one with the object's name, target and per-game values laid over
// it. A value the object lacks, or holds in no usable form, is the first profile's; a global value
// in it is ignored, and a missing target names no game.
MagnifierSettings readProfile(const ConfigValues& values, const MagnifierSettings& first, int& keysFound) {
    // Copies the whole of first, so its own profile list must be empty, as the caller ensures.
    MagnifierSettings profile = first;
    // Name and target are cleared so that an object without them does not pass for the first
    // profile's game.
    profile.profileName.clear();
    profile.gameProcess.clear();
    profile.gameWindowTitle.clear();
    readRecord(values, profile);
    // After readRecord, which also sets global fields, if only the language; this puts the first
    // profile's back.
    copyGlobalValues(first, profile);
    keysFound += values.keysFound();
    return profile;
}

}  // namespace

MagnifierSettings settingsFromConfigText(const std::string& text, MagnifierSettings s, int* keysFound) {
    const ConfigValues values(text);
    readRecord(values, s);
    int found = values.keysFound();
    // Collected apart from s, since s is the base copied for each profile: pushed straight into
    // s.profiles, earlier profiles would be copied into later ones.
    std::vector<MagnifierSettings> profiles;
    s.profiles.clear();
    for (const size_t object : values.arrayObjects("profiles"))
        profiles.push_back(readProfile(ConfigValues(text, *values.structure(), object), s, found));
    s.profiles = std::move(profiles);
    // Needs the complete list, because a number is free only if no profile goes by that name.
    makeProfileNamesUnique(s);
    if (keysFound) *keysFound = found;
    return s;
}

ConfigFileText loadConfigFile(const std::wstring& path) {
    ConfigFileText result;
    // Shares all access, so the file opens even while another program holds it open for writing,
    // and others may replace it meanwhile.
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        // Read at once, before another call can change the thread's last error.
        result.error = static_cast<unsigned>(GetLastError());
        // Only a missing file or folder counts as absent; any other failure, such as a sharing
        // violation, means a file may be there that must not be taken for missing.
        const bool absent = result.error == ERROR_FILE_NOT_FOUND || result.error == ERROR_PATH_NOT_FOUND;
        result.status = absent ? ConfigFileStatus::NotFound : ConfigFileStatus::Unreadable;
        return result;
    }
    std::string text;
    char chunk[16384];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) {
            // Half a file would read as a file that lacks keys.
            result.error = static_cast<unsigned>(GetLastError());
            result.status = ConfigFileStatus::Unreadable;
            return result;
        }
        // A successful read of 0 bytes is the end of the file.
        if (got == 0) break;
        text.append(chunk, got);
    }
    // The UTF-8 mark is removed because the parser is given bare text; only without it is a UTF-16
    // mark looked for.
    if (text.size() > 2 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    else if (const std::optional<bool> bigEndian = utf16Mark(text)) text = utf16ToUtf8(text, *bigEndian);
    result.status = ConfigFileStatus::Read;
    result.text = std::move(text);
    return result;
}

// Drops status and error, so the caller cannot tell a failed read from an empty file.
std::string readConfigText(const std::wstring& path) { return loadConfigFile(path).text; }

MagnifierSettings readSettings(const std::wstring& path, ConfigFileStatus* status) {
    return settingsFromConfigFile(path, loadConfigFile(path), status);
}

// The file is already loaded; path serves the log messages and writing back migrated hotkeys.
MagnifierSettings settingsFromConfigFile(const std::wstring& path, const ConfigFileText& file,
                                         ConfigFileStatus* status) {
    if (status) *status = file.status;
    const std::string& text = file.text;
    if (file.status == ConfigFileStatus::Unreadable) {
        Log::warn(L"config.json есть, но прочитать его не удалось (ошибка %u: %s), беру значения по умолчанию "
                  L"и не пишу в него, пока настройки не сохранят из окна: %s",
                  file.error, errorText(static_cast<HRESULT>(file.error)).c_str(), path.c_str());
        return defaultsInSystemLanguage();
    }
    // Covers an absent file as well as an empty one; the status set above still tells them apart.
    if (text.empty()) {
        Log::warn(L"config.json не найден или пуст, беру значения по умолчанию: %s", path.c_str());
        return defaultsInSystemLanguage();
    }

    // Counts the keys of the top object and of the profiles together, so one known key anywhere
    // makes it a settings file.
    int keysFound = 0;
    MagnifierSettings settings = settingsFromConfigText(text, defaultSettings(), &keysFound);
    // Not a settings file as far as the reader can tell (another encoding, another program's
    // file): kept like one that cannot be read.
    if (keysFound == 0) {
        if (status) *status = ConfigFileStatus::Unrecognised;
        Log::warn(L"В config.json нет ни одного известного ключа, беру значения по умолчанию "
                  L"и не пишу в него, пока настройки не сохранят из окна: %s",
                  path.c_str());
        return defaultsInSystemLanguage();
    }
    // The text names "profiles" but does not parse as a structure, so the record may lack profiles
    // the file holds, and writing it back could lose them.
    const bool profilesUnread = text.find("\"profiles\"") != std::string::npos && !readConfigStructure(text);
    if (profilesUnread) {
        if (status) *status = ConfigFileStatus::UnreadProfiles;
        Log::warn(L"config.json не разобрать как JSON, а профили в нём есть: беру найденные значения и не пишу в "
                  L"него, пока настройки не сохранят из окна: %s",
                  path.c_str());
    }
    if (migrateLegacyHotkeys(settings)) {
        Log::info(L"Старые стандартные хоткеи заменены на Alt+Q / Alt+S / Alt+W / Ctrl+Alt+Q");
        // With unread profiles the new hotkeys apply in memory only and the file stays as it is.
        if (!profilesUnread) writeSettings(path, settings);
    }
    Log::info(L"Конфиг: process='%s' title='%s' in=%s out=%s off=%s spd-=%s spd+=%s zoom=%.1f "
              L"step=%.1f pan=%.0f mode=%s",
              settings.gameProcess.c_str(), settings.gameWindowTitle.c_str(),
              settings.hotkeyZoomIn.text.c_str(), settings.hotkeyZoomOut.text.c_str(),
              settings.hotkeyOff.text.c_str(), settings.hotkeySpeedDown.text.c_str(),
              settings.hotkeySpeedUp.text.c_str(), static_cast<double>(settings.zoomStart),
              static_cast<double>(settings.zoomStep), static_cast<double>(settings.panSpeed),
              settings.inputMode == InputMode::Passthrough ? L"passthrough" : L"swallow");
    return settings;
}

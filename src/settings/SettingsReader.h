#pragma once

#include "settings/MagnifierSettings.h"

#include <string>

// What was found at the path of config.json.
enum class ConfigFileStatus {
    Read,        // opened and read to its end, possibly empty
    NotFound,    // no such file or folder
    Unreadable,  // there, but could not be opened or read: held by another program, no access,
                 // not a file
    Unrecognised,  // read and not empty, but holding no key the reader knows
    UnreadProfiles,  // read by the search for each key, as its structure is broken, while it holds
                     // profiles that only the structure gives: its values are used, but a save
                     // would lose the profiles
};

struct ConfigFileText {
    ConfigFileStatus status = ConfigFileStatus::NotFound;
    unsigned error = 0;  // Win32 error of the failed open or read
    std::string text;    // UTF-8 without a byte-order mark (UTF-16 with one is converted); empty
                         // unless Read
};

// Reads the whole file, sharing it with any other reader or writer.
ConfigFileText loadConfigFile(const std::wstring& path);

// Loads config.json: the defaults with every key found in the file laid over them, brought into
// range. Never fails: a missing or unreadable file, and one in which no key is recognised, gives
// the defaults (and a warning line, which tells them apart). Logs a summary line; rewrites the
// file at once when it replaced the old default hotkeys. status, when given, receives what was
// found at the path.
MagnifierSettings readSettings(const std::wstring& path, ConfigFileStatus* status = nullptr);

// The same for a file loadConfigFile has read from path already.
MagnifierSettings settingsFromConfigFile(const std::wstring& path, const ConfigFileText& file,
                                         ConfigFileStatus* status = nullptr);

// The file's text as loadConfigFile gives it; empty when it cannot be read.
std::string readConfigText(const std::wstring& path);

// The defaults with the values of a config.json text laid over them, clamped by clampSettings.
// No file access and no log lines. A uiLanguage that is absent follows the system language.
MagnifierSettings settingsFromConfigText(const std::string& text);

// The same with the values laid over `base` instead of the defaults; keysFound, when given,
// receives how many known keys the text held.
MagnifierSettings settingsFromConfigText(const std::string& text, MagnifierSettings base, int* keysFound = nullptr);

// Brings every numeric setting into its range, in an order where a bound that names another
// field uses that field's clamped value. A NaN becomes the lower bound.
void clampSettings(MagnifierSettings& settings);

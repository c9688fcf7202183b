#pragma once

#include "settings/MagnifierSettings.h"

#include <optional>
#include <string>
#include <string_view>

// The text form of config.json, without any file access.
//
// Lookups do not parse the file as a tree: each searches for the first occurrence of the key in
// double quotes, then for the first ":" after it, and reads the value that follows. The first
// occurrence wins wherever it is; a value of the wrong form reads as best it can.

// The bytes between the next double quote after the colon and the next unescaped one, with
// JSON's escapes decoded: \b \f \n \r \t, and \uXXXX (surrogate pairs joined, a lone surrogate
// as U+FFFD) as UTF-8. A backslash before any other byte, or before a u without four hex
// digits, drops itself and keeps the byte, as files written earlier rely on for \" and \\.
// Absent without a closing quote.
std::optional<std::string> findStringValue(const std::string& text, std::string_view key);

// strtof of what follows the colon and any blanks or tabs. Absent when nothing converts, and
// when the number is not finite (nan, inf, 1e40), which no setting can use.
std::optional<float> findNumberValue(const std::string& text, std::string_view key);

// false only when the five bytes after the colon and any blanks or tabs are "false".
std::optional<bool> findBoolValue(const std::string& text, std::string_view key);

std::wstring utf8ToWide(std::string_view bytes);
std::string wideToUtf8(std::wstring_view text);

// The value forms of the written file. A string is quoted, with " and \ after a backslash and
// every control character escaped, so that the file stays JSON whatever a value holds.
std::string formatConfigString(std::string_view utf8);
std::string formatConfigNumber(float value);  // like a default-formatted stream: %g

// Well-formed UTF-8: no overlong form, no surrogate, nothing above U+10FFFF, nothing cut short.
bool isValidUtf8(std::string_view bytes);

// The whole file as written: "{", one line per key in fixed order, "}", LF line ends, UTF-8
// without a byte-order mark. An empty uiLanguage is written as fallbackLanguageCode; a number
// that is not finite, and a cursorColor that is not UTF-8, as its default.
std::string formatConfigText(const MagnifierSettings& settings, std::wstring_view fallbackLanguageCode);

#pragma once

#include "settings/MagnifierSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text form of config.json, without any file access.
//
// A key is taken only as a member of the file's object: a tokenizer that knows strings, objects,
// arrays and the bare words between them (numbers, true, false, and the lenient forms files have
// always held: nan, 0x10, 12abc, False) finds where each member's value starts, and the value
// readers below read from there. The tokenizer is our own rather than a JSON library because a
// library refuses those lenient words, and a file holding one would lose its structure, and
// because the readers need the byte where a value starts to keep their forms. A file whose
// structure cannot be read falls back to the search of earlier versions: the first quoted
// occurrence of the key anywhere, then the first ":" after it.

// One member of an object: its key (escapes decoded), the byte just past its ":", the index of
// the object it holds, if it holds one, and of the objects listed in the array it holds.
struct ConfigMember {
    std::string key;
    size_t valueStart = 0;
    std::optional<size_t> object;
    std::vector<size_t> elements;
};

struct ConfigObject {
    std::vector<ConfigMember> members;  // in the file's order, duplicates kept
};

// Every object of a file, the file's own first; nested objects follow in the order they open.
struct ConfigStructure {
    std::vector<ConfigObject> objects;
};

// The structure of a text that is one object (blanks around it allowed), or nothing: an
// unterminated string, a missing ":" or ",", brackets that do not match, a key that is no
// string, anything after the object. A comma before a closing bracket is allowed.
std::optional<ConfigStructure> readConfigStructure(const std::string& text);

// The values of one object by key, the first of two duplicates winning; with no structure, the
// lenient search over the whole text. Found keys are counted, so that a file in which none is
// recognised can be told from one that merely keeps its defaults. The text, and a structure
// handed in, must outlive it.
class ConfigValues {
public:
    explicit ConfigValues(const std::string& text);
    // One object of the structure; text must be the text it was read from.
    ConfigValues(const std::string& text, const ConfigStructure& structure, size_t object);
    ConfigValues(const ConfigValues&) = delete;
    ConfigValues& operator=(const ConfigValues&) = delete;

    std::optional<std::string> string(std::string_view key) const;
    std::optional<float> number(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;

    // The objects listed in the array the key holds, as indices into structure(), in order;
    // other elements are skipped. Empty without a structure or when the key holds no array. Not
    // counted as a key found: another program's file may hold an array of that name.
    std::vector<size_t> arrayObjects(std::string_view key) const;
    const ConfigStructure* structure() const { return structure_; }

    // How many lookups found their key, whatever its value.
    int keysFound() const { return keysFound_; }

private:
    size_t valueStart(std::string_view key) const;

    const std::string& text_;
    std::optional<ConfigStructure> ownStructure_;
    const ConfigStructure* structure_ = nullptr;
    const ConfigObject* object_ = nullptr;
    mutable int keysFound_ = 0;
};

// The value readers, from the byte just past a key's ":" (std::string::npos: absent).
//
// The bytes between the next double quote and the next unescaped one, with JSON's escapes
// decoded: \b \f \n \r \t, and \uXXXX (surrogate pairs joined, a lone surrogate as U+FFFD) as
// UTF-8. A backslash before any other byte, or before a u without four hex digits, drops itself
// and keeps the byte, as files written earlier rely on for \" and \\. Absent without a closing
// quote. Whatever lies before the quote is skipped: the lenient search takes the next quoted text
// for a value that is no string, while a member's value is read only when it is a string.
std::optional<std::string> stringValueAt(const std::string& text, size_t start);
// strtof of what follows any blanks or tabs. Absent when nothing converts, and when the number
// is not finite (nan, inf, 1e40), which no setting can use.
std::optional<float> numberValueAt(const std::string& text, size_t start);
// false only when the five bytes after any blanks or tabs are "false".
std::optional<bool> boolValueAt(const std::string& text, size_t start);

// The lenient search alone, for one key: the readers above from the first ":" after the first
// quoted occurrence of the key anywhere in the text.
std::optional<std::string> findStringValue(const std::string& text, std::string_view key);
std::optional<float> findNumberValue(const std::string& text, std::string_view key);
std::optional<bool> findBoolValue(const std::string& text, std::string_view key);

std::wstring utf8ToWide(std::string_view bytes);
std::string wideToUtf8(std::wstring_view text);

// A string value of the file as text: UTF-8 when its bytes are UTF-8, otherwise (a file saved
// as ANSI, say a Cyrillic title in cp1251) in codePage, by default 0, the system's ANSI code
// page, so that writing it back as UTF-8 keeps the text instead of replacement characters.
std::wstring configStringToWide(std::string_view bytes, unsigned codePage = 0);

// The value forms of the written file. A string is quoted, with " and \ after a backslash and
// every control character escaped, so that the file stays JSON whatever a value holds.
std::string formatConfigString(std::string_view utf8);
std::string formatConfigNumber(float value);  // like a default-formatted stream: %g

// Well-formed UTF-8: no overlong form, no surrogate, nothing above U+10FFFF, nothing cut short.
bool isValidUtf8(std::string_view bytes);

// The whole file as written: "{", one line per key in fixed order, "}", LF line ends, UTF-8
// without a byte-order mark. An empty uiLanguage is written as fallbackLanguageCode; a number
// that is not finite, and a cursorColor that is not UTF-8, as its default. Further profiles
// follow as a "profiles" array, each with its name, its target and only the per-game values
// whose written form differs from the first profile's.
std::string formatConfigText(const MagnifierSettings& settings, std::wstring_view fallbackLanguageCode);

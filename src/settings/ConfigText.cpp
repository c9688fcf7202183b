/*
 * Converts between the text of config.json and setting values. For reading, StructureReader walks
 * the text into a table of objects and value positions, and ConfigValues looks keys up there; when
 * the walk fails, it searches the raw text for the quoted key instead. Both ways give the index
 * just past a colon, which the same string, number and boolean decoders then take. For writing,
 * configLines renders a record as key and value pairs in a fixed order, formatConfigText lays them
 * out, and profileLines reduces each further profile to what differs from the first.
 */
#include "settings/ConfigText.h"

#include "settings/GameProfiles.h"
#include "settings/SettingsRanges.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <utility>

namespace {

// Index just past the ":" that follows the first quoted occurrence of the key, or npos.
size_t lenientValueStart(const std::string& text, std::string_view key) {
    // The quotes are part of the search text, so that looking for panSpeed does not stop at
    // "panSpeedMin".
    std::string quoted;
    quoted.reserve(key.size() + 2);
    quoted += '"';
    quoted += key;
    quoted += '"';
    const size_t at = text.find(quoted);
    if (at == std::string::npos) return std::string::npos;
    const size_t colon = text.find(':', at + quoted.size());
    if (colon == std::string::npos) return std::string::npos;
    return colon + 1;
}

// Stops at a line break, unlike skipBlanks, which crosses lines.
size_t skipBlanksAndTabs(const std::string& text, size_t index) {
    while (index < text.size() && (text[index] == ' ' || text[index] == '\t')) ++index;
    return index;
}

const char* boolText(bool value) { return value ? "true" : "false"; }

// The code unit of four hexadecimal digits at text[at], or -1.
int hexUnit(const std::string& text, size_t at) {
    // The first test keeps the unsigned subtraction from wrapping when `at` lies past the end.
    if (at > text.size() || text.size() - at < 4) return -1;
    int unit = 0;
    for (size_t k = at; k < at + 4; ++k) {
        const char c = text[k];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return -1;
        // Each digit shifts the earlier ones up by four bits: 00E9 goes 0, 0, 14, then 14 * 16 + 9
        // = 233.
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
// The code must be no surrogate and at most 0x10FFFF, which decodeUnicodeEscape ensures by
// replacing lone surrogates before the call.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character of the \u escape whose four digits start at text[at], as UTF-8; `at` moves past
// what was used, a following low surrogate included. A lone surrogate has no UTF-8 form and
// becomes U+FFFD. False, with nothing used, when four digits do not follow.
bool decodeUnicodeEscape(const std::string& text, size_t& at, std::string& out) {
    const int unit = hexUnit(text, at);
    if (unit < 0) return false;
    at += 4;
    char32_t code = static_cast<char32_t>(unit);
    if (isHighSurrogate(unit)) {
        const bool escapeFollows = at + 1 < text.size() && text[at] == '\\' && text[at + 1] == 'u';
        // Without a second escape this is -1, which isLowSurrogate rejects, so both failures end
        // in the same branch below.
        const int low = escapeFollows ? hexUnit(text, at + 2) : -1;
        if (isLowSurrogate(low)) {
            // Each half gives ten bits above 0x10000: D83D and DE00 make 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The six characters then skipped are the second escape's backslash,
            // its u and its four digits.
            code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
            at += 6;
        } else {
            // `at` stays in front of whatever follows, so an escape there that is not a low
            // surrogate is still decoded in its own right.
            code = 0xFFFD;
        }
    } else if (isLowSurrogate(unit)) {
        code = 0xFFFD;
    }
    appendUtf8(out, code);
    return true;
}

// JSON has no form for NaN or an infinity; such a value, from wherever it came, is written as
// the setting's default.
MagnifierSettings withFiniteNumbers(MagnifierSettings settings) {
    // The settings came in by value, so the replacements do not touch the caller's record. The
    // fields checked are those listed in numberRanges().
    const MagnifierSettings defaults;
    for (const NumberRange& row : numberRanges())
        if (!std::isfinite(settings.*row.field)) settings.*row.field = defaults.*row.field;
    return settings;
}

// The string whose opening quote is at text[open], decoded; `end` receives the index past its
// closing quote. Absent without a closing quote.
std::optional<std::string> decodeString(const std::string& text, size_t open, size_t& end) {
    std::string value;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            end = i + 1;
            return value;
        }
        if (c != '\\') {
            // Bytes are copied unchecked, raw line breaks and invalid UTF-8 included;
            // configStringToWide decides later how to interpret them.
            value += c;
            continue;
        }
        // A backslash as the very last byte escapes nothing, and the string counts as unclosed.
        if (++i == text.size()) break;
        switch (text[i]) {
        case 'b': value += '\b'; break;
        case 'f': value += '\f'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'u': {
            size_t digits = i + 1;
            if (decodeUnicodeEscape(text, digits, value)) {
                // One less than the first unused index, because the loop's own ++i follows.
                i = digits - 1;
                break;
            }
            value += 'u';
            break;
        }
        // \", \\ and \/, and as in files of earlier versions any other byte: the byte itself.
        default: value += text[i]; break;
        }
    }
    return std::nullopt;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t skipBlanks(const std::string& text, size_t index) {
    while (index < text.size() && isBlank(text[index])) ++index;
    return index;
}

// A bare word ends where a blank, a quote or a bracket, a comma or a colon begins.
bool endsWord(char c) {
    return isBlank(c) || c == '"' || c == ',' || c == ':' || c == '{' || c == '}' || c == '[' || c == ']';
}

// An iterative walk, so that deep nesting costs memory rather than stack.
class StructureReader {
public:
    // Keeps a reference, so the text has to outlive the reader. read() moves the result out at the
    // end, so a reader serves for one walk.
    explicit StructureReader(const std::string& text) : text_(text) {}

    std::optional<ConfigStructure> read() {
        size_t at = skipBlanks(text_, 0);
        if (at == text_.size() || text_[at] != '{') return std::nullopt;
        // Opened before the loop so that stack_.back() is valid in every state; done_ ends the
        // walk as soon as the stack is empty again.
        open(true, at);
        for (;;) {
            at = skipBlanks(text_, at);
            if (at == text_.size()) return std::nullopt;
            const char c = text_[at];
            switch (expect_) {
            case Expect::KeyOrClose:
                if (c == '}') {
                    close(at);
                    break;
                }
                if (c != '"') return std::nullopt;
                {
                    size_t end = 0;
                    std::optional<std::string> key = decodeString(text_, at, end);
                    if (!key) return std::nullopt;
                    // The value position is a placeholder until the colon is reached. Up to the
                    // next key of the same object this member stays the last one, which is how the
                    // Colon state and linkToParent find it.
                    structure_.objects[stack_.back().object].members.push_back({std::move(*key), 0, {}, {}});
                    at = end;
                }
                expect_ = Expect::Colon;
                break;
            case Expect::Colon:
                if (c != ':') return std::nullopt;
                structure_.objects[stack_.back().object].members.back().valueStart = ++at;
                expect_ = Expect::Value;
                break;
            case Expect::ValueOrClose:
                // Accepted both for an empty array and after a comma, so a trailing comma in an
                // array does not fail the walk; KeyOrClose does the same for objects.
                if (c == ']') {
                    close(at);
                    break;
                }
                [[fallthrough]];
            case Expect::Value:
                if (c == '{' || c == '[') {
                    open(c == '{', at);
                    // Has to follow open(), because it reads both the new entry and its parent
                    // from the stack.
                    linkToParent();
                } else if (c == '"') {
                    size_t end = 0;
                    // Decoded merely to find the closing quote, so that brackets and commas inside
                    // the string are not taken for structure. The decoded text is dropped, and a
                    // lookup decodes it again from valueStart.
                    if (!decodeString(text_, at, end)) return std::nullopt;
                    at = end;
                    expect_ = Expect::CommaOrClose;
                } else if (endsWord(c)) {
                    // Rejects a missing value, as in {"a":,}. It also guarantees that the word
                    // loop below moves forward by at least one character.
                    return std::nullopt;
                } else {
                    while (at < text_.size() && !endsWord(text_[at])) ++at;
                    // The word itself is not checked: true, 1.5 and abc all pass here, and their
                    // meaning is left to the decoder that a lookup uses.
                    expect_ = Expect::CommaOrClose;
                }
                break;
            case Expect::CommaOrClose:
                if (c == ',') {
                    ++at;
                    expect_ = stack_.back().isObject ? Expect::KeyOrClose : Expect::ValueOrClose;
                } else if (c == (stack_.back().isObject ? '}' : ']')) {
                    close(at);
                } else {
                    return std::nullopt;
                }
                break;
            }
            if (done_) {
                // Nothing but blanks may follow the outermost object; any other text makes the
                // whole walk fail, and lookups then use the plain text search.
                if (skipBlanks(text_, at) != text_.size()) return std::nullopt;
                return std::move(structure_);
            }
        }
    }

private:
    enum class Expect { KeyOrClose, Colon, Value, ValueOrClose, CommaOrClose };
    struct Open {
        bool isObject;
        size_t object;  // index in the structure, for an object
        // For an array that is a member's value: that member, as object and member index.
        std::optional<std::pair<size_t, size_t>> owner;
    };

    // An object that is a member's value, or an element of an array that is one, is recorded
    // in that member.
    void linkToParent() {
        Open& opened = stack_.back();
        // A parent exists because the outermost object is opened without this call.
        const Open& parent = stack_[stack_.size() - 2];
        if (parent.isObject) {
            const size_t member = structure_.objects[parent.object].members.size() - 1;
            if (opened.isObject)
                structure_.objects[parent.object].members[member].object = opened.object;
            else
                opened.owner = std::make_pair(parent.object, member);
        } else if (opened.isObject && parent.owner) {
            // Covers objects that are direct elements. An array inside an array gets no owner, so
            // objects in it are in the structure's list but in no member's elements.
            structure_.objects[parent.owner->first].members[parent.owner->second].elements.push_back(opened.object);
        }
    }

    void open(bool isObject, size_t& at) {
        size_t object = 0;
        if (isObject) {
            // Objects are numbered in the order they open, so the outermost has index 0. The index
            // is kept rather than a pointer because the vector may reallocate as it grows.
            object = structure_.objects.size();
            structure_.objects.emplace_back();
        }
        stack_.push_back({isObject, object, std::nullopt});
        expect_ = isObject ? Expect::KeyOrClose : Expect::ValueOrClose;
        ++at;
    }

    // The outermost object's end ends the walk.
    void close(size_t& at) {
        stack_.pop_back();
        ++at;
        // What was closed was itself a value of the enclosing object or array, so a comma or that
        // one's closing bracket comes next. After the outermost object this state is not used.
        expect_ = Expect::CommaOrClose;
        done_ = stack_.empty();
    }

    const std::string& text_;
    ConfigStructure structure_;
    std::vector<Open> stack_;
    Expect expect_ = Expect::KeyOrClose;
    bool done_ = false;
};

}  // namespace

std::optional<std::string> stringValueAt(const std::string& text, size_t start) {
    if (start == std::string::npos) return std::nullopt;
    // Takes the next quote anywhere after start, whatever stands between. Callers that know the
    // structure have to check first that the value really begins with a quote.
    const size_t open = text.find('"', start);
    if (open == std::string::npos) return std::nullopt;
    size_t end = 0;
    return decodeString(text, open, end);
}

std::optional<float> numberValueAt(const std::string& text, size_t start) {
    if (start == std::string::npos) return std::nullopt;
    start = skipBlanksAndTabs(text, start);
    // The program never leaves the "C" locale, so the decimal point is ".".
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    // Reads the longest numeric prefix and ignores the rest, so "2.5," gives 2.5, while a quoted
    // number gives nothing. strtof also accepts words such as inf and nan, hence the pass through
    // finiteSetting.
    const float value = std::strtof(begin, &end);
    if (end == begin) return std::nullopt;
    return finiteSetting(value);
}

std::optional<bool> boolValueAt(const std::string& text, size_t start) {
    if (start == std::string::npos) return std::nullopt;
    start = skipBlanksAndTabs(text, start);
    // Any text that does not begin with false reads as true; the result is absent just when the
    // key was not found. A start equal to the text's length is allowed by compare.
    return text.compare(start, 5, "false") != 0;
}

std::optional<std::string> findStringValue(const std::string& text, std::string_view key) {
    return stringValueAt(text, lenientValueStart(text, key));
}

std::optional<float> findNumberValue(const std::string& text, std::string_view key) {
    return numberValueAt(text, lenientValueStart(text, key));
}

std::optional<bool> findBoolValue(const std::string& text, std::string_view key) {
    return boolValueAt(text, lenientValueStart(text, key));
}

std::optional<ConfigStructure> readConfigStructure(const std::string& text) { return StructureReader(text).read(); }

// When the walk succeeds, both pointers refer into ownStructure_, which therefore has to stay
// where it is. When it fails, object_ is what valueStart tests to choose the plain text search.
ConfigValues::ConfigValues(const std::string& text) : text_(text), ownStructure_(readConfigStructure(text)) {
    if (ownStructure_) {
        structure_ = &*ownStructure_;
        object_ = &ownStructure_->objects.front();
    }
}

// Views one object of a structure that somebody else owns, so that structure must outlive this
// reader. An index outside it throws std::out_of_range.
ConfigValues::ConfigValues(const std::string& text, const ConfigStructure& structure, size_t object)
    : text_(text), structure_(&structure), object_(&structure.objects.at(object)) {}

// The result holds indices into the structure's objects, the form the second constructor takes. It
// is empty for an absent key, for a value without object elements, and when the text had no
// readable structure.
std::vector<size_t> ConfigValues::arrayObjects(std::string_view key) const {
    if (!object_) return {};
    for (const ConfigMember& member : object_->members) {
        if (member.key == key) return member.elements;
    }
    return {};
}

size_t ConfigValues::valueStart(std::string_view key) const {
    size_t start = std::string::npos;
    if (!object_) {
        start = lenientValueStart(text_, key);
    } else {
        // The first of several equal keys wins, as in the text search: {"a":1,"a":2} gives the
        // position of 1.
        for (const ConfigMember& member : object_->members) {
            if (member.key == key) {
                start = member.valueStart;
                break;
            }
        }
    }
    // Counts lookups that found their key, whether or not the value there can then be decoded.
    if (start != std::string::npos) ++keysFound_;
    return start;
}

std::optional<std::string> ConfigValues::string(std::string_view key) const {
    const size_t start = valueStart(key);
    if (start == std::string::npos) return std::nullopt;
    // A member's value is a string only when it starts with a quote.
    if (object_) {
        // Without this check, logFile in {"logFile": 5, "uiTheme": "dark"} would read as uiTheme,
        // the next quoted text after the colon.
        const size_t open = skipBlanks(text_, start);
        if (open == text_.size() || text_[open] != '"') return std::nullopt;
    }
    return stringValueAt(text_, start);
}

std::optional<float> ConfigValues::number(std::string_view key) const { return numberValueAt(text_, valueStart(key)); }

std::optional<bool> ConfigValues::boolean(std::string_view key) const { return boolValueAt(text_, valueStart(key)); }

std::wstring utf8ToWide(std::string_view bytes) {
    // The Windows call takes its length as an int and fails on a length of 0, so both cases are
    // answered here.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return {};
    const int size = static_cast<int>(bytes.size());
    // The first call measures and the second fills. With an explicit length no terminating NUL is
    // counted, and with flags 0 invalid bytes are replaced instead of failing the conversion.
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    if (units <= 0) return {};
    std::wstring text(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), units);
    return text;
}

std::wstring configStringToWide(std::string_view bytes, unsigned codePage) {
    // Valid UTF-8 takes precedence over the code page. Plain ASCII and empty text go this way too,
    // while a lone byte E9 is not valid UTF-8 and is read in codePage.
    if (isValidUtf8(bytes)) return utf8ToWide(bytes);
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return {};
    const int size = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (units <= 0) return {};
    std::wstring text(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), units);
    return text;
}

std::string wideToUtf8(std::wstring_view text) {
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
    const int size = static_cast<int>(text.size());
    // The last two arguments must be null for CP_UTF8; the call fails otherwise.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

// Writes what decodeString reads back as the same bytes. Bytes from 0x80 up pass through
// unescaped, so the result is valid UTF-8 exactly when the input is.
std::string formatConfigString(std::string_view utf8) {
    std::string quoted;
    quoted.reserve(utf8.size() + 2);
    quoted += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\b': quoted += "\\b"; break;
        case '\f': quoted += "\\f"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default:
            // The cast matters where char is signed: bytes from 0x80 up would be negative, pass as
            // control characters and be escaped one by one.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
                quoted += escape;
            } else {
                quoted += c;
            }
            break;
        }
    }
    quoted += '"';
    return quoted;
}

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t code = 0;
        char32_t smallest = 0;  // anything below it is an overlong form
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            // The leads left for the branch below are stray continuation bytes, 80 to BF, and F8
            // to FF, which start no sequence.
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        // i is below the size here, so the subtraction cannot wrap; a sequence cut off by the end
        // of the text is invalid.
        if (bytes.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // C0 AF, for example, decodes to 0x2F, below the 0x80 that two bytes must reach, and is
        // refused as overlong.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string formatConfigNumber(float value) {
    std::ostringstream out;
    // The classic locale gives a "." and no digit grouping, as numberValueAt expects. The stream's
    // default precision keeps six significant digits: 1.2345678 is written as 1.23457 and 2.0 as
    // 2.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

namespace {

using ConfigLine = std::pair<const char*, std::string>;

// Every key of a record with its written value, in the file's order.
std::vector<ConfigLine> configLines(const MagnifierSettings& settings, std::wstring_view fallbackLanguageCode) {
    const MagnifierSettings s = withFiniteNumbers(settings);
    const auto text = [](std::wstring_view value) { return formatConfigString(wideToUtf8(value)); };
    const auto number = formatConfigNumber;
    // A view into s or the caller's text; it is turned into a string of its own before the
    // function returns.
    const std::wstring_view language = s.uiLanguage.empty() ? fallbackLanguageCode : s.uiLanguage;
    // Kept as the bytes read, so it may be anything a broken file held.
    const std::string color = isValidUtf8(s.cursorColor) ? s.cursorColor : MagnifierSettings().cursorColor;

    // The number and order of entries must not depend on the settings, because profileLines
    // compares two records index by index. profileName has to stay last, since profileLines moves
    // the last kept line to the front.
    return {
        {"gameProcess", text(s.gameProcess)},
        {"gameWindowTitle", text(s.gameWindowTitle)},
        {"hotkeyZoomIn", text(s.hotkeyZoomIn.text)},
        {"hotkeyZoomOut", text(s.hotkeyZoomOut.text)},
        {"hotkeyOff", text(s.hotkeyOff.text)},
        {"hotkeySpeedDown", text(s.hotkeySpeedDown.text)},
        {"hotkeySpeedUp", text(s.hotkeySpeedUp.text)},
        {"hotkeyPlayMode", text(s.hotkeyPlayMode.text)},
        {"zoomMin", number(s.zoomMin)},
        {"zoomMax", number(s.zoomMax)},
        {"zoomStep", number(s.zoomStep)},
        {"zoomStart", number(s.zoomStart)},
        {"panSpeed", number(s.panSpeed)},
        {"panSpeedMin", number(s.panSpeedMin)},
        {"panSpeedMax", number(s.panSpeedMax)},
        {"panSpeedStep", number(s.panSpeedStep)},
        {"mouseSensitivity", number(s.mouseSensitivity)},
        {"inputMode", s.inputMode == InputMode::Passthrough ? "\"passthrough\"" : "\"swallow\""},
        {"rememberView", boolText(s.rememberView)},
        {"stretchToMonitor", boolText(s.stretchToMonitor)},
        {"keepZoomOn", boolText(s.keepZoomOn)},
        {"stretchWindowed", boolText(s.stretchWindowed)},
        {"wasdPan", boolText(s.wasdPan)},
        {"scalerMode", std::to_string(static_cast<int>(s.scalerMode))},
        {"sharpness", number(s.sharpness)},
        {"cursorScale", number(s.cursorScale)},
        {"cursorColor", formatConfigString(color)},
        {"cursorOutline", std::to_string(static_cast<int>(s.cursorOutline))},
        {"cursorOutlinePx", number(s.cursorOutlinePx)},
        {"uiTheme", text(s.uiTheme)},
        {"uiLanguage", text(language)},
        {"lastZoom", number(s.lastZoom)},
        {"lastCenterU", number(s.lastCenterU)},
        {"lastCenterV", number(s.lastCenterV)},
        {"logFile", text(s.logFile)},
        // Keys added since: after all the earlier ones, so that a file's old part keeps its layout.
        {"pixelExactZoom", boolText(s.pixelExactZoom)},
        {"zoomAnimationMs", number(s.zoomAnimationMs)},
        {"overview", boolText(s.overview)},
        {"hotkeyOverview", text(s.hotkeyOverview.text)},
        {"profileName", text(s.profileName)},
    };
}

// The lines of one object at an indent, with a comma after all but the last unless more follow.
void appendMembers(std::string& file, const std::vector<ConfigLine>& lines, std::string_view indent,
                   bool moreFollow = false) {
    for (size_t i = 0; i < lines.size(); ++i) {
        file += indent;
        file += '"';
        // Keys go in unescaped, as they are the fixed names from configLines.
        file += lines[i].first;
        file += "\": ";
        file += lines[i].second;
        // The last line still needs its comma when the profiles array comes after it.
        if (moreFollow || i + 1 < lines.size()) file += ',';
        file += '\n';
    }
}

// A further profile: its name and target always, and the per-game values that would read back
// other than the first profile's.
std::vector<ConfigLine> profileLines(const MagnifierSettings& profile, const std::vector<ConfigLine>& first,
                                     std::wstring_view fallbackLanguageCode) {
    std::vector<ConfigLine> own;
    std::vector<ConfigLine> lines = configLines(profile, fallbackLanguageCode);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view key = lines[i].first;
        // Compares the written text rather than the numbers, so two floats that round to the same
        // six digits count as equal and the line is left out.
        if (isProfileIdentityKey(key) || (isGameValueKey(key) && lines[i].second != first[i].second))
            own.push_back(std::move(lines[i]));
    }
    // The name first, where a person reading the file looks for it.
    std::rotate(own.begin(), own.end() - 1, own.end());
    return own;
}

}  // namespace

std::string formatConfigText(const MagnifierSettings& settings, std::wstring_view fallbackLanguageCode) {
    // Also the baseline for the further profiles below, which is why the lines are kept after
    // being written.
    const std::vector<ConfigLine> lines = configLines(settings, fallbackLanguageCode);
    std::string file = "{\n";
    appendMembers(file, lines, "  ", !settings.profiles.empty());
    if (!settings.profiles.empty()) {
        file += "  \"profiles\": [\n";
        for (size_t i = 0; i < settings.profiles.size(); ++i) {
            file += "    {\n";
            // A further profile is written flat; a profiles list of its own would not be written.
            appendMembers(file, profileLines(settings.profiles[i], lines, fallbackLanguageCode), "      ");
            file += i + 1 < settings.profiles.size() ? "    },\n" : "    }\n";
        }
        file += "  ]\n";
    }
    file += "}\n";
    return file;
}

/*
 * Converts between hotkey text and the modifier bits and key code of a Hotkey. parseHotkey cuts
 * the text at each plus sign, gathers modifier words and looks up the remaining word with
 * keyNameToVirtualKey; formatHotkey goes the other way through virtualKeyToKeyName. The default
 * and migrated shortcuts also run through the parser, so they have the same form as ones read from
 * a config. The functions share no state.
 */
#include "settings/HotkeyText.h"

#include <windows.h>

namespace {

// VK_F1 to VK_F24 are consecutive codes, so a function key's number is its offset from VK_F1 plus
// 1.
constexpr std::uint32_t kFirstFunctionKey = VK_F1;
constexpr std::uint32_t kFunctionKeyCount = 24;

// The C library's whitespace set, as wtol and the trimming of tokens see it.
bool isBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// ASCII only and independent of the locale; any other letter is returned unchanged.
wchar_t upperAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

std::wstring trimmedUpper(std::wstring_view token) {
    size_t begin = 0;
    size_t end = token.size();
    while (begin < end && isBlank(token[begin])) ++begin;
    while (end > begin && isBlank(token[end - 1])) --end;
    // For a token of blanks only, begin has met end, so the result is empty.
    std::wstring result(token.substr(begin, end - begin));
    for (wchar_t& c : result) c = upperAscii(c);
    return result;
}

// Expects an upper-cased word. 0 means "not a modifier", which makes parseHotkey take the word as
// a key name.
std::uint32_t modifierOfWord(const std::wstring& word) {
    if (word == L"ALT" || word == L"MENU") return MOD_ALT;
    if (word == L"CTRL" || word == L"CONTROL") return MOD_CONTROL;
    if (word == L"SHIFT") return MOD_SHIFT;
    if (word == L"WIN" || word == L"WINDOWS") return MOD_WIN;
    return 0;
}

// Reads a number the way wtol does: leading blanks, an optional sign, digits up to the first
// non-digit, 0 without digits. Saturates instead of overflowing; only 1..24 matters here.
long leadingNumber(std::wstring_view text) {
    // Capping after each digit keeps the next step at 10000009 or less, which fits a 32-bit long.
    constexpr long kCap = 1000000;
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > kCap) value = kCap;
    }
    return negative ? -value : value;
}

// The parse result is dropped, so the text must be a valid hotkey: a bad one would give key 0.
Hotkey parsedDefault(std::wstring_view text) {
    Hotkey hotkey;
    parseHotkey(text, hotkey);
    return hotkey;
}

}  // namespace

bool parseHotkey(std::wstring_view text, Hotkey& hotkey) {
    std::uint32_t modifiers = 0;
    std::wstring keyName;
    // The last token is always the key name; earlier ones may be modifier words.
    const auto handleToken = [&](std::wstring_view raw, bool final) {
        std::wstring token = trimmedUpper(raw);
        // An empty token leaves the key name found so far: "Ctrl+Q+" ends in one and still reads
        // as Ctrl+Q.
        if (token.empty()) return;
        // In last place a modifier word counts as a key name, so "Ctrl+Alt" finds no key and
        // fails.
        if (!final) {
            if (const std::uint32_t modifier = modifierOfWord(token)) {
                modifiers |= modifier;
                return;
            }
        }
        keyName = std::move(token);
    };

    size_t tokenStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'+') continue;
        handleToken(text.substr(tokenStart, i - tokenStart), false);
        tokenStart = i + 1;
    }
    // After a trailing plus tokenStart equals the size, for which substr gives an empty view.
    handleToken(text.substr(tokenStart), true);

    const std::uint32_t key = keyNameToVirtualKey(keyName);
    hotkey.text = std::wstring(text);
    // MOD_NOREPEAT stops a held key from firing the hotkey again and again.
    hotkey.modifiers = key == 0 ? 0 : (modifiers | MOD_NOREPEAT);
    hotkey.key = key;
    return key != 0;
}

std::uint32_t keyNameToVirtualKey(std::wstring_view name) {
    if (name.size() == 1) {
        const wchar_t c = upperAscii(name[0]);
        // The virtual-key codes of letters and digits equal their ASCII codes.
        if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return c;
    }
    if (name == L"SPACE") return VK_SPACE;
    if (name == L"TAB") return VK_TAB;
    if (name == L"ESC" || name == L"ESCAPE") return VK_ESCAPE;
    if (name.size() < 2) return 0;
    if (name[0] == L'F' || name[0] == L'f') {
        const long number = leadingNumber(name.substr(1));
        // F0 and F25 fall outside and give 0.
        if (number >= 1 && number <= static_cast<long>(kFunctionKeyCount))
            return kFirstFunctionKey - 1 + static_cast<std::uint32_t>(number);
    }
    return 0;
}

// Bits without a word here, such as MOD_NOREPEAT, leave no trace in the text.
std::wstring formatHotkey(std::uint32_t modifiers, std::uint32_t virtualKey) {
    std::wstring text;
    if (modifiers & MOD_CONTROL) text += L"Ctrl+";
    if (modifiers & MOD_ALT) text += L"Alt+";
    if (modifiers & MOD_SHIFT) text += L"Shift+";
    if (modifiers & MOD_WIN) text += L"Win+";
    return text + virtualKeyToKeyName(virtualKey);
}

std::wstring virtualKeyToKeyName(std::uint32_t virtualKey) {
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return std::wstring(1, static_cast<wchar_t>(virtualKey));
    if (virtualKey == VK_TAB) return L"TAB";
    if (virtualKey == VK_ESCAPE) return L"ESCAPE";
    if (virtualKey == VK_SPACE) return L"SPACE";
    // VK_F1 + 4 gives "F5".
    if (virtualKey >= kFirstFunctionKey && virtualKey < kFirstFunctionKey + kFunctionKeyCount)
        return L"F" + std::to_wstring(virtualKey - kFirstFunctionKey + 1);
    return {};
}

void setDefaultHotkeys(MagnifierSettings& settings) {
    settings.hotkeyZoomIn = parsedDefault(L"Alt+Q");
    settings.hotkeyZoomOut = parsedDefault(L"Alt+S");
    settings.hotkeyOff = parsedDefault(L"Alt+W");
    settings.hotkeySpeedDown = parsedDefault(L"Ctrl+4");
    settings.hotkeySpeedUp = parsedDefault(L"Ctrl+5");
    settings.hotkeyPlayMode = parsedDefault(L"Ctrl+Alt+Q");
    settings.hotkeyOverview = parsedDefault(L"Alt+E");
}

bool migrateLegacyHotkeys(MagnifierSettings& settings) {
    // All four must match, so a single shortcut the user changed keeps the whole set as it is.
    if (settings.hotkeyZoomIn.text != L"Ctrl+1" || settings.hotkeyZoomOut.text != L"Ctrl+2" ||
        settings.hotkeyOff.text != L"Ctrl+3" || settings.hotkeyPlayMode.text != L"Ctrl+Alt+1")
        return false;
    settings.hotkeyZoomIn = parsedDefault(L"Alt+Q");
    settings.hotkeyZoomOut = parsedDefault(L"Alt+S");
    settings.hotkeyOff = parsedDefault(L"Alt+W");
    settings.hotkeyPlayMode = parsedDefault(L"Ctrl+Alt+Q");
    return true;
}

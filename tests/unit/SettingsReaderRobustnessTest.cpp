/*
 * Throws 100000 seeded random texts at the config reader and demands that each one yield a record
 * with its fields in range. Generator makes a text from raw bytes, from loose keys and values, or,
 * in eight cases of ten, from a written file damaged by a few edits. rangeViolation then names the
 * first field that breaks its rule, and escaped makes the text printable for the failure message.
 * The ranges are spelled out here as literals, so a change of a range has to be made here as well.
 */
#include "settings/SettingsReader.h"

#include "settings/ConfigText.h"
#include "settings/HotkeyText.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kKeys[] = {
    "gameProcess", "gameWindowTitle", "hotkeyZoomIn", "hotkeyZoomOut", "hotkeyOff",
    "hotkeySpeedDown", "hotkeySpeedUp", "hotkeyPlayMode", "hotkeyShow", "hotkeyHide", "zoomMin",
    "zoomMax", "zoomStep", "zoomStart", "panSpeed", "panSpeedMin", "panSpeedMax", "panSpeedStep",
    "mouseSensitivity", "inputMode", "logFile", "rememberView", "stretchToMonitor", "keepZoomOn",
    "stretchWindowed", "wasdPan", "scalerMode", "sharpness", "cursorScale", "cursorColor",
    "cursorOutline", "cursorOutlinePx", "lastZoom", "lastCenterU", "lastCenterV", "uiTheme",
    "uiLanguage", "overview", "hotkeyOverview",
};

// Values that probe the number, string and boolean readers at their edges.
const char* const kValues[] = {
    "nan", "-nan", "NAN(123)", "inf", "-inf", "infinity", "1e999", "-1e999", "1e-999", "1e-45",
    "3.4028236e38", "-3.4028236e38", "99999999999999999999999999999999999999999", "-0", "0x1p200",
    "0x", "1.5", "1.4999999", "2147483648", "-2147483649", "4294967296", "\"", "\\", "\"\\",
    "\"\"", "", ":", ",", "{", "}", "false", "\"false\"", "fals", "true", "\"passthrough\"",
    "\"Ctrl+Alt+Q\"", "\"F25\"", "\"Ctrl+\"", "\"+\"", "\"\\u0000\"", "\"\xEF\xBB\xBF\"",
    "\"dark\"", "\"EN\"", "\"ru\"", "1e", "+", "-", ".", "e5", "0.", "\t", "\n", "\r\n",
};

// The entries are std::string because the last one is a NUL byte built with an explicit length; as
// a plain literal it would be an empty string.
const std::string kBadUtf8[] = {
    "\xC0\xAF", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80", "\xFF\xFE", "\xE2\x82", "\x80",
    "\xF4\x90\x80\x80", "\xEF\xBB\xBF", std::string("\0", 1),
};

// The engine's numbers are fixed by the standard but the distributions are not, so a text number
// from a failure can be reproduced with the same seed and the same standard library.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    std::string next() {
        switch (below(10)) {
        case 0: return randomBytes();
        case 1: return tokenSoup();
        default: return mutated(validFile());
        }
    }

private:
    // Needs n of at least 1: for 0, n - 1 wraps to the largest size_t and the result would be a
    // huge index.
    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    template <typename T, size_t N> const T& pick(const T (&list)[N]) { return list[below(N)]; }

    float randomFloat() {
        switch (below(4)) {
        case 0: return std::uniform_real_distribution<float>(-10.0f, 10.0f)(random_);
        case 1: return std::uniform_real_distribution<float>(-10000.0f, 10000.0f)(random_);
        case 2: return static_cast<float>(below(20)) * 0.5f;
        // Powers of two from 2^-128, which is subnormal, to 2^127; the exponent is 0..255 minus
        // 128.
        default: return std::ldexp(1.0f, static_cast<int>(below(256)) - 128);
        }
    }

    std::wstring randomWide() {
        std::wstring text;
        for (size_t n = below(12); n > 0; --n) {
            const wchar_t pool[] = L"aZ09 +\"\\\t\n\u0418\u0439\uFFFD";
            // Leaves out the terminator that std::size counts, so no NUL gets into the text.
            text += pool[below(std::size(pool) - 1)];
        }
        // Now and then a lone surrogate, which has no UTF-8 form.
        if (below(8) == 0) text += static_cast<wchar_t>(0xD800 + below(0x800));
        return text;
    }

    Hotkey randomHotkey() {
        const wchar_t* texts[] = {L"Alt+Q", L"ctrl + f9", L"Shift+Win+Esc", L"F24", L"Ctrl+1", L"Ctrl+"};
        Hotkey hotkey;
        parseHotkey(texts[below(std::size(texts))], hotkey);
        return hotkey;
    }

    // Valid in its shape, not in its values: three records in four get numbers, words and modes
    // that may lie outside their ranges, and the writer is handed them unclamped.
    std::string validFile() {
        MagnifierSettings s;
        setDefaultHotkeys(s);
        if (below(4) != 0) {
            float* const numbers[] = {&s.zoomMin, &s.zoomMax, &s.zoomStep, &s.zoomStart, &s.panSpeed,
                                      &s.panSpeedMin, &s.panSpeedMax, &s.panSpeedStep,
                                      &s.mouseSensitivity, &s.sharpness, &s.cursorScale,
                                      &s.cursorOutlinePx, &s.lastZoom, &s.lastCenterU, &s.lastCenterV};
            for (float* number : numbers) *number = randomFloat();
            s.gameProcess = randomWide();
            s.gameWindowTitle = randomWide();
            s.uiTheme = randomWide();
            s.uiLanguage = randomWide();
            s.hotkeyZoomIn = randomHotkey();
            s.hotkeyOff = randomHotkey();
            s.scalerMode = static_cast<ScalerMode>(static_cast<int>(below(9)) - 3);
            s.cursorOutline = static_cast<CursorOutline>(static_cast<int>(below(11)) - 3);
            s.cursorColor = wideToUtf8(randomWide());
            s.rememberView = below(2) == 0;
        }
        return formatConfigText(s, L"en");
    }

    std::string randomBytes() {
        std::string text(below(2000), '\0');
        for (char& c : text) c = static_cast<char>(below(256));
        return text;
    }

    std::string tokenSoup() {
        std::string text = below(2) ? "{" : "";
        for (size_t n = below(80); n > 0; --n) {
            switch (below(4)) {
            case 0: text += std::string("\"") + pick(kKeys) + "\""; break;
            case 1: text += pick(kValues); break;
            case 2: text += ": "[below(2)]; break;
            // The bound must match the number of characters in the literal, which is nine; a
            // larger one could pick its terminating NUL.
            default: text += ",\"\\:{} \t\n"[below(9)]; break;
            }
        }
        return text;
    }

    // A byte position inside the text, or its end.
    size_t position(const std::string& text) { return below(text.size() + 1); }

    // Makes one to four edits, and a later one works on what the earlier ones left, so the text
    // may already be empty or without a colon.
    std::string mutated(std::string text) {
        for (size_t n = 1 + below(4); n > 0; --n) {
            switch (below(10)) {
            case 0: text.resize(position(text)); break;
            case 1: text.insert(position(text), 1, "\"\\:,"[below(4)]); break;
            case 2: {
                const size_t at = position(text);
                text.erase(at, below(40));
                break;
            }
            case 3:
                if (!text.empty()) text[below(text.size())] = static_cast<char>(below(256));
                break;
            case 4: text.insert(position(text), pick(kBadUtf8)); break;
            case 5: text.insert(below(3) ? 0 : position(text), "\xEF\xBB\xBF"); break;
            case 6: {
                const size_t from = position(text);
                text.insert(position(text), text.substr(from, below(200)));
                break;
            }
            case 7: text.insert(position(text), std::string("\"") + pick(kKeys) + "\": " + pick(kValues)); break;
            default: {
                // Swap one value for an edge value.
                const size_t colon = text.find(':', position(text));
                // Leaves the switch, not the loop; this edit is dropped and the next one still
                // runs.
                if (colon == std::string::npos) break;
                const size_t end = text.find_first_of(",\n}", colon + 1);
                // In {"a": 5, the colon is at 4 and the comma at 7, so 7 - 4 - 1 = 2 characters,
                // the blank and the 5, are replaced and the comma stays. Without an end mark the
                // rest of the text goes.
                text.replace(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1,
                             std::string(" ") + pick(kValues));
                break;
            }
            }
        }
        return text;
    }

    // One engine serves all the draws, so adding, removing or reordering a draw changes the texts
    // that follow it for the same seed.
    std::mt19937 random_;
};

std::string escaped(const std::string& bytes) {
    std::string out;
    // Where char is signed, the unsigned type keeps a byte such as 0xFF from turning negative and
    // printing as FFFFFFFF, which would not fit the buffer either.
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// The first broken range of the record, or the empty string.
std::string rangeViolation(const MagnifierSettings& s) {
    std::ostringstream out;
    // A NaN fails both comparisons, so without the isfinite test it would pass as in range.
    const auto check = [&](const char* name, float value, float low, float high) {
        if (!out.str().empty()) return;
        if (!std::isfinite(value) || value < low || value > high)
            out << name << " = " << value << " outside " << low << ".." << high;
    };
    check("zoomMin", s.zoomMin, 1, 16);
    // The low bound is the record's own zoomMin, checked just before, so an inverted pair shows up
    // here.
    check("zoomMax", s.zoomMax, s.zoomMin, 16);
    check("zoomStep", s.zoomStep, 0.1f, 2);
    check("zoomStart", s.zoomStart, s.zoomMin, s.zoomMax);
    check("panSpeedMin", s.panSpeedMin, 50, 2000);
    check("panSpeedMax", s.panSpeedMax, s.panSpeedMin, 8000);
    check("panSpeedStep", s.panSpeedStep, 25, 600);
    check("panSpeed", s.panSpeed, s.panSpeedMin, s.panSpeedMax);
    check("mouseSensitivity", s.mouseSensitivity, 0.2f, 4);
    check("lastZoom", s.lastZoom, s.zoomMin, s.zoomMax);
    check("lastCenterU", s.lastCenterU, 0, 1);
    check("lastCenterV", s.lastCenterV, 0, 1);
    check("sharpness", s.sharpness, 0, 1);
    check("cursorScale", s.cursorScale, 0.6f, 4);
    check("cursorOutlinePx", s.cursorOutlinePx, 0.5f, 8);
    check("scalerMode", static_cast<float>(s.scalerMode), 0, 2);
    check("cursorOutline", static_cast<float>(s.cursorOutline), 0, 4);
    check("inputMode", static_cast<float>(s.inputMode), 0, 1);
    if (!out.str().empty()) return out.str();

    if (s.uiTheme != L"dark" && s.uiTheme != L"neutral" && s.uiTheme != L"light") return "uiTheme";
    if (s.uiLanguage != L"en" && s.uiLanguage != L"ru") return "uiLanguage";
    for (const auto field : kHotkeyFields) {
        const Hotkey* h = &(s.*field);
        // The flag tested below, MOD_NOREPEAT, stops Windows from repeating the hotkey message
        // while the keys are held; a stored hotkey has to carry it.
        Hotkey again;
        // Every hotkey in a read record is one that parses to itself.
        if (!parseHotkey(h->text, again) || again != *h || (h->modifiers & MOD_NOREPEAT) == 0)
            return "hotkey " + wideToUtf8(h->text);
    }
    return {};
}

TEST(SettingsReaderRobustness, AnyTextGivesARecordWithEveryFieldInRange) {
    constexpr int kTexts = 100000;
    Generator generator(20240611u);
    for (int i = 0; i < kTexts; ++i) {
        const std::string text = generator.next();
        const std::string violation = rangeViolation(settingsFromConfigText(text));
        // Stops at the first failure; the escaped text can be pasted into a test of its own.
        ASSERT_EQ(violation, "") << "text #" << i << ": \"" << escaped(text) << "\"";
    }
}

}  // namespace

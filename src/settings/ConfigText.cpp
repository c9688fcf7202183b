#include "settings/ConfigText.h"

#include "settings/SettingsRanges.h"

#include <windows.h>

#include <climits>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <utility>

namespace {

// Index just past the ":" that follows the first quoted occurrence of the key, or npos.
size_t valueStart(const std::string& text, std::string_view key) {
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

size_t skipBlanksAndTabs(const std::string& text, size_t index) {
    while (index < text.size() && (text[index] == ' ' || text[index] == '\t')) ++index;
    return index;
}

const char* boolText(bool value) { return value ? "true" : "false"; }

// JSON has no form for NaN or an infinity; such a value, from wherever it came, is written as
// the setting's default.
MagnifierSettings withFiniteNumbers(MagnifierSettings settings) {
    const MagnifierSettings defaults;
    for (const NumberRange& row : numberRanges())
        if (!std::isfinite(settings.*row.field)) settings.*row.field = defaults.*row.field;
    return settings;
}

}  // namespace

std::optional<std::string> findStringValue(const std::string& text, std::string_view key) {
    const size_t start = valueStart(text, key);
    if (start == std::string::npos) return std::nullopt;
    const size_t open = text.find('"', start);
    if (open == std::string::npos) return std::nullopt;
    std::string value;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') return value;
        if (c == '\\') {
            if (++i == text.size()) break;
            value += text[i];
        } else {
            value += c;
        }
    }
    return std::nullopt;
}

std::optional<float> findNumberValue(const std::string& text, std::string_view key) {
    size_t start = valueStart(text, key);
    if (start == std::string::npos) return std::nullopt;
    start = skipBlanksAndTabs(text, start);
    // The program never leaves the "C" locale, so the decimal point is ".".
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    const float value = std::strtof(begin, &end);
    if (end == begin) return std::nullopt;
    return finiteSetting(value);
}

std::optional<bool> findBoolValue(const std::string& text, std::string_view key) {
    size_t start = valueStart(text, key);
    if (start == std::string::npos) return std::nullopt;
    start = skipBlanksAndTabs(text, start);
    return text.compare(start, 5, "false") != 0;
}

std::wstring utf8ToWide(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return {};
    const int size = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    if (units <= 0) return {};
    std::wstring text(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), units);
    return text;
}

std::string wideToUtf8(std::wstring_view text) {
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
    const int size = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

std::string formatConfigString(std::string_view utf8) {
    std::string quoted;
    quoted.reserve(utf8.size() + 2);
    quoted += '"';
    for (const char c : utf8) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string formatConfigNumber(float value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string formatConfigText(const MagnifierSettings& settings, std::wstring_view fallbackLanguageCode) {
    const MagnifierSettings s = withFiniteNumbers(settings);
    const auto text = [](std::wstring_view value) { return formatConfigString(wideToUtf8(value)); };
    const auto number = formatConfigNumber;
    const std::wstring_view language = s.uiLanguage.empty() ? fallbackLanguageCode : s.uiLanguage;

    const std::pair<const char*, std::string> lines[] = {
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
        {"cursorColor", formatConfigString(s.cursorColor)},
        {"cursorOutline", std::to_string(static_cast<int>(s.cursorOutline))},
        {"cursorOutlinePx", number(s.cursorOutlinePx)},
        {"uiTheme", text(s.uiTheme)},
        {"uiLanguage", text(language)},
        {"lastZoom", number(s.lastZoom)},
        {"lastCenterU", number(s.lastCenterU)},
        {"lastCenterV", number(s.lastCenterV)},
        {"logFile", text(s.logFile)},
    };

    std::string file = "{\n";
    for (size_t i = 0; i < std::size(lines); ++i) {
        file += "  \"";
        file += lines[i].first;
        file += "\": ";
        file += lines[i].second;
        if (i + 1 < std::size(lines)) file += ',';
        file += '\n';
    }
    file += "}\n";
    return file;
}

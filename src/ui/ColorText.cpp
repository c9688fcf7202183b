/*
 * Converts between "#RRGGBB" text and three colour channels, one function for each direction. Both
 * scale by 255, so a text that parses formats back to the same three bytes.
 */
#include "ui/ColorText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

bool parseColorText(const std::string& text, ColorChannels& color) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const auto last = text.find_last_not_of(' ');
    const std::string trimmed = text.substr(first, last - first + 1);
    if (trimmed.size() != 7 || trimmed[0] != '#') return false;
    const char* digits = trimmed.c_str() + 1;
    char* end = nullptr;
    const unsigned long value = std::strtoul(digits, &end, 16);
    // The number has to end right after the sixth digit: "#12G456" stops at the G and is refused.
    if (end != digits + 6) return false;
    color.red = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
    color.green = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
    color.blue = static_cast<float>(value & 0xFF) / 255.0f;
    return true;
}

std::string formatColorText(const ColorChannels& color) {
    auto byte = [](float channel) {
        // Rounds to the nearest byte: 0.54 * 255 = 137.7 becomes 138, printed as 8A.
        return static_cast<unsigned>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(color.red), byte(color.green), byte(color.blue));
    return text;
}

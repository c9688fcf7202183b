#pragma once

#include <cstdint>
#include <string>

// Colours of the settings window, as 0xRRGGBB.
struct ThemePalette {
    uint32_t windowBackground;
    uint32_t cardBackground;
    uint32_t buttonFace;
    uint32_t inputBackground;
    uint32_t border;
    uint32_t text;
    uint32_t mutedText;
    uint32_t accent;
    uint32_t pressedFace;
    uint32_t textOnAccent;
    uint32_t danger;
    uint32_t listSelection;
    bool isDark;
};

// Exactly "light" or "neutral" name those palettes; every other name is the dark one.
const ThemePalette& themePalette(const std::wstring& name);

// GDI wants red in the low byte.
constexpr uint32_t toColorRef(uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

struct ButtonLook {
    uint32_t face;
    uint32_t outline;
    uint32_t text;

    bool operator==(const ButtonLook&) const = default;
};

// How an owner-drawn button looks; `highlighted` covers selected and primary buttons.
ButtonLook buttonLook(const ThemePalette& palette, bool isExit, bool pressed, bool highlighted, bool disabled);

#include "ui/Theme.h"

namespace {

constexpr ThemePalette kDark{0x10121A, 0x1B1F2C, 0x242A3C, 0x141722, 0x384058, 0xF4F1EA,
                             0x9AA3B8, 0xC9A254, 0xDEBA6C, 0x1C1810, 0xD67A76, 0x342E20, true};
constexpr ThemePalette kNeutral{0xE8E4DC, 0xF4F1EA, 0xDDD8CE, 0xFAF8F3, 0xBEB8AC, 0x2A2824,
                                0x6C665C, 0x4A6FA5, 0x5C7A6E, 0xFFFFFF, 0xA44E46, 0xD6E0EC, false};
// The light border is darker than the rest of the theme would suggest: lighter, the outline of a
// button, a field or a white swatch vanishes on the near-white surfaces.
constexpr ThemePalette kLight{0xF6F8FC, 0xFFFFFF, 0xECF1F8, 0xFFFFFF, 0xB4BFD0, 0x18202C,
                              0x606C7E, 0x2F6FED, 0x0E9C8C, 0xFFFFFF, 0xC44048, 0xE2ECFF, false};

}  // namespace

const ThemePalette& themePalette(const std::wstring& name) {
    if (name == L"light") return kLight;
    if (name == L"neutral") return kNeutral;
    return kDark;
}

ButtonLook buttonLook(const ThemePalette& p, bool isExit, bool pressed, bool highlighted, bool disabled) {
    ButtonLook look{p.buttonFace, p.border, p.text};
    if (isExit && pressed) {
        look = {p.danger, p.danger, p.textOnAccent};
    } else if (isExit) {
        look = {p.buttonFace, p.danger, p.danger};
    } else if (pressed) {
        look = {p.pressedFace, p.pressedFace, p.isDark ? 0x0C1018u : 0xFFFFFFu};
    } else if (highlighted) {
        look = {p.accent, p.accent, p.textOnAccent};
    }
    if (disabled) look.text = p.mutedText;
    return look;
}

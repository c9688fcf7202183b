#include "ui/Theme.h"

#include <gtest/gtest.h>

namespace {

TEST(Theme, OnlyExactNamesChooseTheLightAndNeutralPalettes) {
    const struct {
        const wchar_t* name;
        uint32_t window;
        uint32_t accent;
        bool dark;
    } cases[] = {{L"dark", 0x10121A, 0xC9A254, true},    {L"neutral", 0xE8E4DC, 0x4A6FA5, false},
                 {L"light", 0xF6F8FC, 0x2F6FED, false},  {L"Light", 0x10121A, 0xC9A254, true},
                 {L"", 0x10121A, 0xC9A254, true},        {L"light ", 0x10121A, 0xC9A254, true}};
    for (const auto& c : cases) {
        const ThemePalette& p = themePalette(c.name);
        EXPECT_EQ(p.windowBackground, c.window) << c.name;
        EXPECT_EQ(p.accent, c.accent) << c.name;
        EXPECT_EQ(p.isDark, c.dark) << c.name;
    }
    const ThemePalette& dark = themePalette(L"dark");
    EXPECT_EQ(dark.listSelection, 0x342E20u);
    EXPECT_EQ(dark.inputBackground, 0x141722u);
    EXPECT_EQ(themePalette(L"neutral").danger, 0xA44E46u);
    EXPECT_EQ(themePalette(L"light").pressedFace, 0x0E9C8Cu);
}

TEST(Theme, ColorRefPutsRedInTheLowByte) {
    EXPECT_EQ(toColorRef(0x2F6FED), 0xED6F2Fu);
    EXPECT_EQ(toColorRef(0xFF0000), 0x0000FFu);
}

TEST(Theme, ButtonLooks) {
    const ThemePalette& light = themePalette(L"light");
    const ThemePalette& dark = themePalette(L"dark");
    const struct {
        const char* what;
        const ThemePalette& palette;
        bool exit, pressed, highlighted, disabled;
        ButtonLook look;
    } cases[] = {
        {"light pressed", light, false, true, false, false, {0x0E9C8C, 0x0E9C8C, 0xFFFFFF}},
        {"dark pressed", dark, false, true, true, false, {0xDEBA6C, 0xDEBA6C, 0x0C1018}},
        {"dark selected", dark, false, false, true, false, {0xC9A254, 0xC9A254, 0x1C1810}},
        {"dark plain", dark, false, false, false, false, {0x242A3C, 0x384058, 0xF4F1EA}},
        {"exit", dark, true, false, true, false, {0x242A3C, 0xD67A76, 0xD67A76}},
        {"exit pressed", light, true, true, false, false, {0xC44048, 0xC44048, 0xFFFFFF}},
        {"disabled selected", light, false, false, true, true, {0x2F6FED, 0x2F6FED, 0x606C7E}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buttonLook(c.palette, c.exit, c.pressed, c.highlighted, c.disabled), c.look) << c.what;
}

}  // namespace

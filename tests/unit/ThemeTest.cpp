/*
 * Checks the colours the theme functions return: the palette chosen for a name, the three colours
 * of a button in a given state, and the byte order of a Windows colour value. The tests call free
 * functions and share no state, so their order does not matter. Most expect fixed colours. One
 * works on ratios instead: it walks the three palettes, pairs surfaces with what is drawn on them
 * and asks contrast() whether the edge can be seen.
 */
#include "ui/Theme.h"

#include "ui/CursorPreview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Case and spaces count: L"Light", L"light " and the empty name match nothing and get the dark
// palette.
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

// The contrast ratio of two colours by their relative luminance (WCAG 2), 1 to 21.
double contrast(uint32_t a, uint32_t b) {
    // The weights in the sum add up to 1, so white gives 1 and black 0, and their contrast is 1.05
    // / 0.05 = 21.
    auto luminance = [](uint32_t rgb) {
        auto channel = [](uint32_t byte) {
            const double v = static_cast<double>(byte) / 255.0;
            // Bytes up to 10 take the linear branch (10 / 255 = 0.0392); from 11 on the power
            // curve applies.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Something drawn with a fill and a one-pixel outline shows its edge when either of them stands
// out from the surface around it. Below 1.5:1 an edge fades into its surface on an ordinary
// screen, as the light theme's buttons (1.27:1) and the dark preview panel in its frame (1.03:1)
// did.
TEST(Theme, EveryEdgeStandsOutFromTheSurfaceAroundIt) {
    constexpr double kVisibleEdge = 1.5;
    for (const wchar_t* name : {L"dark", L"neutral", L"light"}) {
        const ThemePalette& p = themePalette(name);
        // A preview panel has no outline of its own, so it passes its fill twice and must stand
        // out by that alone.
        struct Edge {
            std::string what;
            uint32_t surface, fill, outline;
        };
        std::vector<Edge> edges = {
            {"button on the window", p.windowBackground, p.buttonFace, p.border},
            {"button on the card", p.cardBackground, p.buttonFace, p.border},
            {"field frame on the card", p.cardBackground, p.inputBackground, p.border},
            {"card on the window", p.windowBackground, p.cardBackground, p.border},
        };
        // The preview's panels lie in a frame of the border colour.
        for (uint32_t panel : kPreviewBackgrounds) edges.push_back({"preview panel", p.border, panel, panel});
        for (uint32_t swatch : kSwatchColors) edges.push_back({"swatch", p.cardBackground, swatch, p.border});
        for (const Edge& e : edges) {
            // The better of the two counts: a swatch in the card's own colour still passes if its
            // outline reaches 1.5.
            const double seen = std::max(contrast(e.fill, e.surface), contrast(e.outline, e.surface));
            EXPECT_GE(seen, kVisibleEdge) << std::string(name, name + std::wcslen(name)) << ": " << e.what << " "
                                           << std::hex << e.fill << " on " << e.surface;
        }
    }
}

// COLORREF is 0x00BBGGRR while the palettes hold 0xRRGGBB, so 2F and ED change places and 6F
// stays.
TEST(Theme, ColorRefPutsRedInTheLowByte) {
    EXPECT_EQ(toColorRef(0x2F6FED), 0xED6F2Fu);
    EXPECT_EQ(toColorRef(0xFF0000), 0x0000FFu);
}

// The rows show which state wins. Pressed beats highlighted: the dark row with both set gets
// 0xDEBA6C, not the accent 0xC9A254. A highlighted exit button keeps the plain face 0x242A3C and
// changes its other two colours. Disabled changes only the third colour, so a selected button
// keeps its accent.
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

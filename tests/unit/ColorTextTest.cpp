/*
 * Checks both directions between a "#RRGGBB" text and three float channels from 0 to 1, then joins
 * them in a round trip.
 */
#include "ui/ColorText.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorText, Parses) {
    struct Case {
        const char* text;
        bool ok;
        float red, green, blue;
    };
    // Two hex digits make one channel: 8A is 138, so green is expected as 138 / 255.
    const Case cases[] = {
        {"#FF8A1F", true, 1.0f, 138 / 255.0f, 31 / 255.0f},
        {"#ff8a1f", true, 1.0f, 138 / 255.0f, 31 / 255.0f},
        {"  #000000 ", true, 0.0f, 0.0f, 0.0f},
        {"#FFFFFF", true, 1.0f, 1.0f, 1.0f},
        {"FF8A1F", false, 0, 0, 0},
        {"#FF8A1", false, 0, 0, 0},
        {"#FF8A1F0", false, 0, 0, 0},
        {"#GG8A1F", false, 0, 0, 0},
        {"#FF8A1G", false, 0, 0, 0},
        {"\t#FF8A1F", false, 0, 0, 0},  // only spaces are trimmed
        {"", false, 0, 0, 0},
        {"   ", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Three different values, none of which a good row expects, so a failed parse that writes
        // even one channel shows.
        ColorChannels color{0.25f, 0.5f, 0.75f};
        EXPECT_EQ(parseColorText(c.text, color), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(color.red, c.red) << c.text;
            EXPECT_FLOAT_EQ(color.green, c.green) << c.text;
            EXPECT_FLOAT_EQ(color.blue, c.blue) << c.text;
        } else {
            // A failed parse leaves the pre-loaded colour alone.
            EXPECT_EQ(color.red, 0.25f) << c.text;
            EXPECT_EQ(color.green, 0.5f) << c.text;
            EXPECT_EQ(color.blue, 0.75f) << c.text;
        }
    }
}

TEST(ColorText, FormatsClampedAndRoundedUpperCase) {
    EXPECT_EQ(formatColorText({1.0f, 0.54f, 0.12f}), "#FF8A1F");
    // Out of range clamps to 00 and FF; 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex.
    EXPECT_EQ(formatColorText({-1.0f, 2.0f, 0.5f}), "#00FF80");
    ColorChannels back{};
    ASSERT_TRUE(parseColorText(formatColorText({0.2f, 0.4f, 0.6f}), back));
    EXPECT_EQ(formatColorText(back), "#336699");
}

}  // namespace

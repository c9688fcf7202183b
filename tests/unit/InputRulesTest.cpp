#include "input/InputRules.h"
#include "settings/HotkeyText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

Hotkey parsed(const wchar_t* text) {
    Hotkey hotkey;
    EXPECT_TRUE(parseHotkey(text, hotkey)) << text;
    return hotkey;
}

TEST(HotkeyMatch, ModifiersMustBeExactlyThoseOfTheHotkey) {
    struct Case {
        uint32_t virtualKey;
        ModifierBits held;
        const wchar_t* hotkey;
        bool match;
    };
    const Case cases[] = {
        {'Q', MOD_ALT, L"Alt+Q", true},
        {'Q', MOD_ALT | MOD_CONTROL, L"Alt+Q", false},  // an extra modifier prevents the match
        {'Q', MOD_ALT | MOD_CONTROL, L"Ctrl+Alt+Q", true},
        {'Q', MOD_ALT, L"Ctrl+Alt+Q", false},
        {'Q', 0, L"Alt+Q", false},
        {'W', MOD_ALT, L"Alt+Q", false},
        {VK_NUMPAD4, MOD_CONTROL, L"Ctrl+4", true},  // keypad digits are digits
        {'4', MOD_CONTROL | MOD_SHIFT, L"Ctrl+4", false},
        {VK_F5, MOD_WIN, L"Win+F5", true},
        {VK_NUMPAD0, 0, L"Ctrl+4", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchHotkey(hotkeyKeyCode(c.virtualKey), c.held, parsed(c.hotkey)), c.match)
            << c.virtualKey << " " << c.held;
    }
    // MOD_NOREPEAT, which parsing adds, plays no part; an empty hotkey never matches.
    EXPECT_NE(parsed(L"Alt+Q").modifiers & MOD_NOREPEAT, 0u);
    EXPECT_FALSE(matchHotkey(0, 0, Hotkey{}));
}

TEST(PanKeys, ArrowsAlwaysAndWasdOnlyWhenOnAndNoModifierHeld) {
    struct Case {
        uint32_t key;
        ModifierBits held;
        bool wasdPan;
        PanKey pan;
    };
    const Case cases[] = {
        {VK_LEFT, 0, false, PanKey::Left},   {VK_RIGHT, 0, true, PanKey::Right},
        {VK_UP, 0, true, PanKey::Up},        {VK_DOWN, 0, true, PanKey::Down},
        {'A', 0, true, PanKey::Left},        {'D', 0, true, PanKey::Right},
        {'W', 0, true, PanKey::Up},          {'S', 0, true, PanKey::Down},
        {'W', 0, false, PanKey::None},       {'W', MOD_SHIFT, true, PanKey::None},
        {'D', MOD_CONTROL, true, PanKey::None}, {VK_LEFT, MOD_CONTROL, true, PanKey::None},
        {'Q', 0, true, PanKey::None},
    };
    for (const Case& c : cases) EXPECT_EQ(classifyPanKey(c.key, c.held, c.wasdPan), c.pan) << c.key << " " << c.held;
}

TEST(Gamepad, StickDeadZoneAndShoulderEdges) {
    struct Axis {
        int16_t raw;
        float value;
    };
    const Axis axes[] = {{0, 0.0f}, {6553, 0.0f}, {-8000, 0.0f}, {8192, 8192 / 32767.0f},
                         {32767, 1.0f}, {-32768, -1.0f}, {-16384, -16384 / 32767.0f}};
    for (const Axis& a : axes) EXPECT_FLOAT_EQ(stickAxis(a.raw), a.value) << a.raw;

    struct Edge {
        bool rightBefore, leftBefore, rightNow, leftNow;
        int32_t steps;
    };
    const Edge edges[] = {
        {false, false, true, false, 1},  {true, false, true, false, 0},  // held: one step only
        {false, false, false, true, -1}, {false, false, true, true, 0},  // both at once cancel
        {true, true, false, false, 0},   {true, false, false, true, -1},
    };
    for (const Edge& e : edges)
        EXPECT_EQ(shoulderSteps(e.rightBefore, e.leftBefore, e.rightNow, e.leftNow), e.steps);
}

TEST(HotkeyPoll, ReadsTheKeysAgainOnlyWhenInputMayHaveChangedThem) {
    const struct {
        const char* name;
        KeyPollMemo memo;
        bool known;
        uint32_t inputTick;
        bool mayHaveChanged;
    } cases[] = {
        {"no read yet", {false, 100, 200}, true, 100, true},
        {"no input since a later read", {true, 100, 200}, true, 100, false},
        {"new input", {true, 100, 200}, true, 101, true},
        {"input and read in one millisecond", {true, 200, 200}, true, 200, true},
        {"last input unknown", {true, 100, 200}, false, 100, true},
        {"across the tick wrap", {true, 0xFFFFFFF0u, 5}, true, 0xFFFFFFF0u, false},
    };
    for (const auto& c : cases) EXPECT_EQ(keyStateMayHaveChanged(c.memo, c.known, c.inputTick), c.mayHaveChanged) << c.name;
}

TEST(ButtonQueue, KeepsOrderDropsWhenFullAndHandsOutSixteenAtATime) {
    ButtonQueue queue;
    for (uint32_t i = 0; i < 20; ++i) ASSERT_TRUE(queue.push(i % 6 + 1));
    uint32_t out[16] = {};
    ASSERT_EQ(queue.take(out, 16), 16);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(out[i], i % 6 + 1);
    ASSERT_EQ(queue.take(out, 16), 4);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(out[i], (16 + i) % 6 + 1);
    EXPECT_EQ(queue.take(out, 16), 0);

    // 31 codes fit; the 32nd is dropped until the reader makes room.
    for (int i = 0; i < 31; ++i) ASSERT_TRUE(queue.push(LeftDown));
    EXPECT_FALSE(queue.push(LeftUp));
    ASSERT_EQ(queue.take(out, 1), 1);
    EXPECT_TRUE(queue.push(RightDown));
    queue.drop();
    EXPECT_EQ(queue.take(out, 16), 0);
    EXPECT_TRUE(queue.push(MiddleUp));
    queue.reset();
    EXPECT_EQ(queue.take(out, 16), 0);
}

}  // namespace

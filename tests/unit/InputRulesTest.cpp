#include "input/InputRules.h"
#include "settings/HotkeyText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <thread>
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

TEST(PanKeys, ArrowsAlwaysAndWasdOnlyWhenOn) {
    struct Case {
        uint32_t key;
        bool wasdPan;
        PanKey pan;
    };
    const Case cases[] = {
        {VK_LEFT, false, PanKey::Left}, {VK_RIGHT, true, PanKey::Right}, {VK_UP, true, PanKey::Up},
        {VK_DOWN, true, PanKey::Down},  {'A', true, PanKey::Left},       {'D', true, PanKey::Right},
        {'W', true, PanKey::Up},        {'S', true, PanKey::Down},       {'W', false, PanKey::None},
        {'Q', true, PanKey::None},
    };
    for (const Case& c : cases) EXPECT_EQ(classifyPanKey(c.key, c.wasdPan), c.pan) << c.key;
}

// One event of a stroke, as the keyboard hook sees it; the defaults are a key of no interest,
// pressed for the first time with the view not steered.
KeyFacts keyEvent(bool down, uint8_t track, PanKey pan = PanKey::None, int hotkey = -1) {
    KeyFacts facts;
    facts.down = down;
    facts.track = track;
    facts.pan = pan;
    facts.hotkey = hotkey;
    facts.swallowPans = true;
    return facts;
}

TEST(KeyDecision, WhatReachedTheGameComesUpThereAndEveryUpEndsItsPan) {
    constexpr uint8_t held = KeySeen | KeyHeld;
    constexpr uint8_t inGame = KeySeen | KeyHeld | KeyReachedGame;
    constexpr uint8_t fired = KeySeen | KeyHeld | KeyFiredHotkey;
    const auto steered = [](KeyFacts f) { f.steering = true; return f; };
    const auto withModifier = [](KeyFacts f) { f.modifierHeld = true; return f; };
    const auto latched = [](KeyFacts f) { f.hotkeyLatched = true; return f; };
    const auto passthrough = [](KeyFacts f) { f.swallowPans = false; return f; };
    struct Case {
        const char* what;
        KeyFacts facts;
        bool swallow, post;
        PanKey panOn, panOff;
        uint8_t track;
    };
    const Case cases[] = {
        {"W pressed while steering pans and is kept from the game", steered(keyEvent(true, 0, PanKey::Up)), true, false,
         PanKey::Up, PanKey::None, held},
        {"with passthrough it pans and reaches the game", passthrough(steered(keyEvent(true, 0, PanKey::Up))), false,
         false, PanKey::Up, PanKey::None, inGame},
        {"W held from before the view was steered comes up in the game", steered(keyEvent(false, inGame, PanKey::Up)),
         false, false, PanKey::None, PanKey::Up, KeySeen},
        {"its repeats reach the game and do not pan", steered(keyEvent(true, inGame, PanKey::Up)), false, false,
         PanKey::None, PanKey::None, inGame},
        {"a repeat that now makes Alt+W fires nothing, not even the registered hotkey",
         withModifier(steered(keyEvent(true, inGame, PanKey::Up, 2))), true, false, PanKey::None, PanKey::None,
         inGame},
        {"and so does its up", withModifier(keyEvent(false, inGame, PanKey::Up, 2)), false, false, PanKey::None,
         PanKey::Up, KeySeen},
        {"W released with Shift held still ends its pan, and its up stays with its down",
         withModifier(steered(keyEvent(false, held, PanKey::Up))), true, false, PanKey::None, PanKey::Up, KeySeen},
        {"W released after the view stopped being steered ends its pan and stays kept",
         keyEvent(false, held, PanKey::Up), true, false, PanKey::None, PanKey::Up, KeySeen},
        {"W released while steering, its down kept from the game", steered(keyEvent(false, held, PanKey::Up)), true,
         false, PanKey::None, PanKey::Up, KeySeen},
        {"Shift+W neither pans nor is kept", withModifier(steered(keyEvent(true, 0, PanKey::Up))), false, false,
         PanKey::None, PanKey::None, inGame},
        {"a kept W repeating once the view is not steered reaches the game", keyEvent(true, held, PanKey::Up), false,
         false, PanKey::None, PanKey::None, inGame},
        {"a hotkey's first down fires and is kept", withModifier(keyEvent(true, 0, PanKey::None, 0)), true, true,
         PanKey::None, PanKey::None, fired},
        {"its repeats are kept and fire nothing", latched(withModifier(keyEvent(true, fired, PanKey::None, 0))), true,
         false, PanKey::None, PanKey::None, fired},
        {"its up is kept", latched(withModifier(keyEvent(false, fired, PanKey::None, 0))), true, false, PanKey::None,
         PanKey::None, KeySeen},
        {"released modifier first, the key's up is kept all the same", keyEvent(false, fired), true, false,
         PanKey::None, PanKey::None, KeySeen},
        {"Alt+S with Alt let go first: S repeating neither pans nor reaches the game",
         steered(keyEvent(true, fired, PanKey::Down)), true, false, PanKey::None, PanKey::None, fired},
        {"nor fires the hotkey its new modifiers make", withModifier(keyEvent(true, fired, PanKey::None, 5)), true,
         false, PanKey::None, PanKey::None, fired},
        {"and its up is kept", steered(keyEvent(false, fired, PanKey::Down)), true, false, PanKey::None,
         PanKey::Down, KeySeen},
        {"a hotkey on a press that fired none (a kept pan key, Alt joining) does not take the key",
         latched(withModifier(steered(keyEvent(true, held, PanKey::Up, 2)))), true, false, PanKey::None,
         PanKey::None, held},
        {"a key the hook never saw go down comes up wherever it went down", keyEvent(false, 0), false, false,
         PanKey::None, PanKey::None, KeySeen},
        {"any other key passes", keyEvent(true, 0), false, false, PanKey::None, PanKey::None, inGame},
    };
    for (const Case& c : cases) {
        const KeyVerdict v = decideKey(c.facts);
        EXPECT_EQ(v.swallow, c.swallow) << c.what;
        EXPECT_EQ(v.post, c.post) << c.what;
        EXPECT_EQ(v.panOn, c.panOn) << c.what;
        EXPECT_EQ(v.panOff, c.panOff) << c.what;
        EXPECT_EQ(v.track, c.track) << c.what;
    }
}

TEST(KeyDecision, APanKeyTakenByAHotkeyIsNotHeldForThePan) {
    EXPECT_TRUE(panKeyHeld(KeySeen | KeyHeld));
    EXPECT_TRUE(panKeyHeld(KeySeen | KeyHeld | KeyReachedGame));
    EXPECT_FALSE(panKeyHeld(KeySeen | KeyHeld | KeyFiredHotkey));
    EXPECT_FALSE(panKeyHeld(KeySeen));
}

TEST(HotkeyPoll, OnePressFiresOnceWhateverModifiersComeAndGo) {
    struct Read {
        bool down, match;
        bool post, latched;
    };
    // Alt+Q pressed and held, Ctrl joining and leaving, released; then Q pressed before Alt.
    const Read reads[] = {
        {true, true, true, true},   {true, true, false, true},  {true, false, false, true},
        {true, true, false, true},  {false, false, false, false}, {true, false, false, true},
        {true, true, false, true},  {false, true, false, false}, {true, true, true, true},
    };
    bool latched = false;
    for (size_t i = 0; i < std::size(reads); ++i) {
        const PollVerdict v = pollHotkey(reads[i].down, reads[i].match, latched);
        EXPECT_EQ(v.post, reads[i].post) << i;
        EXPECT_EQ(v.latched, reads[i].latched) << i;
        latched = v.latched;
    }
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

TEST(ButtonQueue, KeepsOrderKeepsRoomAndHandsOutSixteenAtATime) {
    ButtonQueue queue;
    for (uint32_t i = 0; i < 20; ++i) ASSERT_TRUE(queue.push(i % 6 + 1));
    uint32_t out[16] = {};
    ASSERT_EQ(queue.take(out, 16), 16);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(out[i], i % 6 + 1);
    ASSERT_EQ(queue.take(out, 16), 4);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(out[i], (16 + i) % 6 + 1);
    EXPECT_EQ(queue.take(out, 16), 0);

    // 31 codes fit; one that must leave room behind it goes only while there is that room.
    for (int i = 0; i < 28; ++i) ASSERT_TRUE(queue.push(LeftDown));
    EXPECT_FALSE(queue.push(RightDown, 3));
    EXPECT_TRUE(queue.push(RightDown, 2));
    EXPECT_TRUE(queue.push(RightUp, 1));
    EXPECT_TRUE(queue.push(LeftUp));
    EXPECT_FALSE(queue.push(LeftUp));
    ASSERT_EQ(queue.take(out, 1), 1);
    EXPECT_TRUE(queue.push(MiddleDown));
    queue.drop();
    EXPECT_EQ(queue.take(out, 16), 0);
    EXPECT_TRUE(queue.push(MiddleUp));
    ASSERT_EQ(queue.take(out, 16), 1);
    EXPECT_EQ(out[0], uint32_t{MiddleUp});
}

TEST(ButtonQueue, EmptyingItWhileTheHookPushesNeverHandsOutACodeTwice) {
    // The producer numbers its codes; whatever the consumer takes must keep rising, however often
    // it empties the queue meanwhile.
    ButtonQueue queue;
    constexpr uint32_t kCodes = 400000;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (uint32_t code = 1; code <= kCodes;)
            if (queue.push(code)) ++code;
        done.store(true);
    });
    uint32_t last = 0;
    uint32_t repeats = 0;
    uint32_t round = 0;
    uint32_t out[16] = {};
    while (!done.load()) {
        const int32_t count = queue.take(out, 16);
        for (int32_t i = 0; i < count; ++i) {
            if (out[i] <= last) ++repeats;
            last = std::max(last, out[i]);
        }
        if (++round % 3 == 0) queue.drop();
    }
    producer.join();
    EXPECT_EQ(repeats, 0u) << "after " << round << " rounds";
}

TEST(ButtonCodes, EachNamesItsButtonAndWhetherItIsADown) {
    const struct {
        uint32_t code;
        int button;
        bool down;
    } cases[] = {{LeftDown, 0, true}, {LeftUp, 0, false}, {RightDown, 1, true},
                 {RightUp, 1, false}, {MiddleDown, 2, true}, {MiddleUp, 2, false},
                 {X1Down, 3, true},   {X1Up, 3, false},      {X2Down, 4, true},    {X2Up, 4, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(buttonOfCode(c.code), c.button) << c.code;
        EXPECT_EQ(isButtonDown(c.code), c.down) << c.code;
    }
    EXPECT_EQ(buttonOfCode(0), -1);
    EXPECT_EQ(buttonOfCode(11), -1);
}

TEST(KeyUps, NameTheKeyAsTheGamesMessagesDo) {
    const std::pair<uint32_t, uint32_t> keys[] = {
        {VK_LSHIFT, VK_SHIFT}, {VK_RSHIFT, VK_SHIFT}, {VK_LCONTROL, VK_CONTROL}, {VK_RCONTROL, VK_CONTROL},
        {VK_LMENU, VK_MENU},   {VK_RMENU, VK_MENU},   {'W', 'W'},                {VK_F8, VK_F8},
        {VK_LWIN, VK_LWIN},
    };
    for (const auto& [hook, message] : keys) EXPECT_EQ(windowMessageKey(hook), message) << hook;
    // One release of a key that was down: repeat count 1, bits 30 and 31; the scan code in 16-23.
    EXPECT_EQ(keyUpLParam(0x42, false), 0xC0420001u);
    EXPECT_EQ(keyUpLParam(0x1D, true), 0xC11D0001u);
    EXPECT_EQ(keyUpLParam(0x1FF, false), 0xC0FF0001u);
}

}  // namespace

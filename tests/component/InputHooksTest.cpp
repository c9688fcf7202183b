// The input hooks with real low-level hooks on their own thread, fed with injected keyboard and
// mouse events, as the game's desktop would deliver them.
#include "input/InputHooks.h"
#include "settings/HotkeyText.h"

#include "DesktopTestSupport.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <xinput.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<WPARAM> postedHotkeys;
std::vector<WPARAM> gameKeysDown;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOTKEY) postedHotkeys.push_back(wParam);
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) gameKeysDown.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

INPUT key(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Presses and releases: a positive entry presses the key, a negative one releases it.
void type(const std::vector<int>& strokes) {
    for (int stroke : strokes) {
        INPUT input = key(static_cast<WORD>(stroke < 0 ? -stroke : stroke), stroke < 0);
        SendInput(1, &input, sizeof input);
        runFor(30);
    }
}

INPUT mouseButton(DWORD flags, ULONG_PTR extra) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.dwExtraInfo = extra;
    return input;
}

class InputHooksTest : public testing::Test {
protected:
    void SetUp() override {
        log_.start();
        ASSERT_TRUE(registerTestWindowClass(L"InputHooksTestWindow", recordingProc));
        messageWindow_ = CreateWindowExW(0, L"InputHooksTestWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(messageWindow_, nullptr);
        game_ = createTestWindow(L"InputHooksTestWindow", L"Game", WS_OVERLAPPEDWINDOW, RECT{100, 100, 700, 500});
        ASSERT_NE(game_, nullptr);
        showInForeground(game_);
        setDefaultHotkeys(settings_);
        postedHotkeys.clear();
        gameKeysDown.clear();
    }

    void TearDown() override {
        hooks_.stop();
        DestroyWindow(game_);
        DestroyWindow(messageWindow_);
    }

    void startHooks() {
        ASSERT_TRUE(hooks_.start(messageWindow_, settings_));
        runFor(50);
        postedHotkeys.clear();
    }

    // The magnifier on and steering the game in the foreground.
    void magnify() {
        hooks_.setGameWindow(game_);
        hooks_.setActive(true);
        hooks_.setGameFocused(true);
        hooks_.setSteering(true);
    }

    TestLog log_{L"input-hooks.log"};
    MagnifierSettings settings_;
    InputHooks hooks_;
    HWND messageWindow_ = nullptr;
    HWND game_ = nullptr;
};

TEST_F(InputHooksTest, StartsItsThreadAndLogsTheHotkeys) {
    startHooks();
    EXPECT_TRUE(hooks_.running());
    EXPECT_TRUE(hooks_.rawMouseRegistered());
    EXPECT_TRUE(log_.hasLine("INFO", L"Raw mouse зарегистрирован"));
    EXPECT_TRUE(log_.hasLine("INFO", L"Хуки ввода на отдельном потоке: Alt+Q / Alt+S / Alt+W / Ctrl+4 / Ctrl+5"));
    EXPECT_TRUE(log_.hasLine("INFO", L"Хоткей режима игры: Ctrl+Alt+Q"));
    hooks_.stop();
    EXPECT_FALSE(hooks_.running());
    // Stopped, the hooks pass everything and report nothing.
    type({VK_MENU, 'Q', -'Q', -VK_MENU});
    EXPECT_TRUE(postedHotkeys.empty());
}

TEST_F(InputHooksTest, WithoutAMessageWindowRawInputIsNotRegistered) {
    ASSERT_TRUE(hooks_.start(nullptr, settings_));
    EXPECT_FALSE(hooks_.rawMouseRegistered());
    EXPECT_TRUE(log_.hasLine("WARN", L"Raw mouse недоступен, курсор останется на экранных дельтах."));
}

TEST_F(InputHooksTest, RecognisesEachPressOnceWithExactlyItsModifiers) {
    struct Case {
        const char* what;
        std::vector<int> strokes;
        std::vector<WPARAM> hotkeys;
    };
    const Case cases[] = {
        {"Alt+Q", {VK_MENU, 'Q', -'Q', -VK_MENU}, {1}},
        {"Ctrl+Alt+Q is play mode, not zoom in", {VK_CONTROL, VK_MENU, 'Q', -'Q', -VK_MENU, -VK_CONTROL}, {6}},
        {"key repeats while held", {VK_MENU, 'Q', 'Q', 'Q', -'Q', -VK_MENU}, {1}},
        {"released and pressed again", {VK_MENU, 'Q', -'Q', 'Q', -'Q', -VK_MENU}, {1, 1}},
        {"Alt released first re-arms", {VK_MENU, 'Q', -VK_MENU, -'Q', VK_MENU, 'Q', -'Q', -VK_MENU}, {1, 1}},
        {"keypad 4 with Ctrl", {VK_CONTROL, VK_NUMPAD4, -VK_NUMPAD4, -VK_CONTROL}, {4}},
        {"Shift+Alt+Q is nothing", {VK_SHIFT, VK_MENU, 'Q', -'Q', -VK_MENU, -VK_SHIFT}, {}},
        {"Ctrl+5", {VK_CONTROL, '5', -'5', -VK_CONTROL}, {5}},
    };
    startHooks();
    for (const Case& c : cases) {
        postedHotkeys.clear();
        type(c.strokes);
        runFor(60);
        EXPECT_EQ(postedHotkeys, c.hotkeys) << c.what;
    }
}

TEST_F(InputHooksTest, ThePollDoesNotRepeatAPressTheHookHandled) {
    startHooks();
    const auto poll = [this] { hooks_.pollHotkeys(); };
    for (int press = 0; press < 3; ++press) {
        type({VK_MENU, 'Q'});
        runFor(150, poll, 5);
        type({-'Q'});
        runFor(150, poll, 5);
        type({-VK_MENU});
        runFor(150, poll, 5);
    }
    EXPECT_EQ(postedHotkeys, (std::vector<WPARAM>{1, 1, 1}));
}

TEST_F(InputHooksTest, SuspendedHotkeysAreNeitherHookedNorPolled) {
    startHooks();
    hooks_.setHotkeysSuspended(true);
    type({VK_MENU, 'Q'});
    runFor(100, [this] { hooks_.pollHotkeys(); }, 5);
    type({-'Q', -VK_MENU});
    EXPECT_TRUE(postedHotkeys.empty());
    hooks_.setHotkeysSuspended(false);
    type({VK_MENU, 'Q', -'Q', -VK_MENU});
    runFor(60);
    EXPECT_EQ(postedHotkeys, (std::vector<WPARAM>{1}));
}

// A restart while suspended (settings applied during a capture) must not leave the new thread
// deaf to every hotkey.
TEST_F(InputHooksTest, ARestartedHookMatchesHotkeysWhateverTheOldOneWasTold) {
    startHooks();
    hooks_.setHotkeysSuspended(true);
    startHooks();
    type({VK_MENU, 'Q', -'Q', -VK_MENU});
    runFor(60, [this] { hooks_.pollHotkeys(); }, 5);
    EXPECT_EQ(postedHotkeys, (std::vector<WPARAM>{1}));
}

TEST_F(InputHooksTest, PanKeysPanAndReachTheGameOnlyWithPassthrough) {
    struct Case {
        InputMode mode;
        int panKey;
        std::vector<int> held;  // modifiers held around the key
        float keyX, keyY;
        bool reachesGame;
    };
    const Case cases[] = {
        {InputMode::Swallow, VK_RIGHT, {}, 1, 0, false},
        {InputMode::Swallow, 'W', {}, 0, -1, false},
        {InputMode::Passthrough, 'A', {}, -1, 0, true},
        {InputMode::Passthrough, VK_DOWN, {}, 0, 1, true},
        {InputMode::Swallow, 'W', {VK_SHIFT}, 0, 0, true},  // Shift+W neither pans nor is swallowed
        {InputMode::Swallow, VK_LEFT, {VK_CONTROL}, -1, 0, true},  // an arrow pans with Ctrl held
    };
    XINPUT_STATE state{};
    const bool gamepadConnected = XInputGetState(0, &state) == ERROR_SUCCESS;
    for (const Case& c : cases) {
        settings_.inputMode = c.mode;
        startHooks();
        magnify();
        gameKeysDown.clear();
        for (int modifier : c.held) type({modifier});
        type({c.panKey});
        const PanInput pan = hooks_.pollPanInput();
        type({-c.panKey});
        for (int modifier : c.held) type({-modifier});
        EXPECT_EQ(pan.keyX, c.keyX) << c.panKey;
        EXPECT_EQ(pan.keyY, c.keyY) << c.panKey;
        if (!gamepadConnected) {
            // Without a controller there is no stick motion and no zoom step.
            EXPECT_EQ(pan.stickX, 0.0f);
            EXPECT_EQ(pan.stickY, 0.0f);
            EXPECT_EQ(pan.zoomSteps, 0);
        }
        const bool reached = std::find(gameKeysDown.begin(), gameKeysDown.end(), WPARAM(c.panKey)) != gameKeysDown.end();
        EXPECT_EQ(reached, c.reachesGame) << c.panKey;
        EXPECT_EQ(hooks_.pollPanInput().keyX, 0.0f) << "released";
    }
    // Nothing pans while the magnifier is not active.
    hooks_.setActive(false);
    type({VK_RIGHT});
    EXPECT_EQ(hooks_.pollPanInput().keyX, 0.0f);
    type({-VK_RIGHT});
}

TEST_F(InputHooksTest, OnlyTheProgramsOwnInjectedClicksAreReportedAndAllPass) {
    startHooks();
    magnify();
    hooks_.setMouseCaptured(true);
    struct Case {
        ULONG_PTR extra;
        bool seen;
    };
    const Case cases[] = {{InjectedInputTag, true}, {0, false}, {InjectedInputTag + 1, false}};
    for (const Case& c : cases) {
        hooks_.takeInjectedClickSeen();
        INPUT clicks[2] = {mouseButton(MOUSEEVENTF_RIGHTDOWN, c.extra), mouseButton(MOUSEEVENTF_RIGHTUP, c.extra)};
        SendInput(2, clicks, sizeof(INPUT));
        runFor(80);
        EXPECT_EQ(hooks_.injectedClickSeen(), c.seen) << c.extra;
        // Injected clicks are never queued as the user's.
        EXPECT_EQ(hooks_.takeMouseInput().count, 0) << c.extra;
    }
}

TEST_F(InputHooksTest, RawMovementCountsOnlyWhileCapturedAndFocused) {
    startHooks();
    magnify();
    EXPECT_FALSE(hooks_.addRawMouseDelta(5, 5)) << "not captured";
    hooks_.setMouseCaptured(true);
    EXPECT_TRUE(hooks_.addRawMouseDelta(5, -3));
    EXPECT_TRUE(hooks_.addRawMouseDelta(2, 0));
    hooks_.setGameFocused(false);
    EXPECT_FALSE(hooks_.addRawMouseDelta(100, 100)) << "game not focused";
    hooks_.setGameFocused(true);
    const MouseInput mouse = hooks_.takeMouseInput();
    EXPECT_EQ(mouse.dx, 7.0f);
    EXPECT_EQ(mouse.dy, -3.0f);
    EXPECT_EQ(hooks_.takeMouseInput().dx, 0.0f) << "taken";
    // While the mouse is captured, its movement is for the cursor step, not the pan.
    hooks_.addRawMouseDelta(4, 4);
    EXPECT_EQ(hooks_.pollPanInput().mouseDx, 0.0f);
    EXPECT_EQ(hooks_.takeMouseInput().dx, 4.0f);
}

}  // namespace

// The input hooks with real low-level hooks on their own thread, fed with injected keyboard and
// mouse events, as the game's desktop would deliver them.
#include "app/MagnifierApp.h"
#include "input/InputHooks.h"
#include "settings/HotkeyText.h"

#include "DesktopTestSupport.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <dbt.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace {

std::vector<WPARAM> postedHotkeys;
std::vector<WPARAM> gameKeysDown;
// What the game window received: a positive entry a key's down, a negative one its up.
std::vector<int> gameKeys;
std::vector<UINT> gameButtons;
// The hotkeys acted on as the application acts: the system's own reports only when claimed from
// these hooks, each action taking actionMs (a switch-on waits for its first frame).
InputHooks* claimingHooks = nullptr;
std::vector<WPARAM> actedHotkeys;
DWORD actionMs = 0;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOTKEY) postedHotkeys.push_back(wParam);
    if (message == WM_HOTKEY && claimingHooks &&
        (lParam == 0 || claimingHooks->claimRegisteredHotkey(static_cast<int>(wParam) - 1))) {
        actedHotkeys.push_back(wParam);
        Sleep(actionMs);
    }
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        gameKeysDown.push_back(wParam);
        gameKeys.push_back(static_cast<int>(wParam));
    }
    if (message == WM_KEYUP || message == WM_SYSKEYUP) gameKeys.push_back(-static_cast<int>(wParam));
    if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONUP) gameButtons.push_back(message);
    // Menu mode after a lone Alt would take the keys that follow.
    if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Gamepad 0 as the fake reader reports it, and how often it was asked.
struct FakePad {
    bool connected = false;
    XINPUT_STATE state{};
    int reads = 0;
};
FakePad fakePad;

DWORD WINAPI readFakePad(DWORD userIndex, XINPUT_STATE* state) {
    ++fakePad.reads;
    if (userIndex != 0 || !fakePad.connected) return ERROR_DEVICE_NOT_CONNECTED;
    *state = fakePad.state;
    return ERROR_SUCCESS;
}

bool keyStateDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// The keys whose last event in the game window was a down.
std::vector<int> keysLeftDown(const std::vector<int>& keys) {
    std::vector<int> down;
    for (int key : keys) {
        if (key > 0 && std::find(down.begin(), down.end(), key) == down.end()) down.push_back(key);
        if (key < 0) down.erase(std::remove(down.begin(), down.end(), -key), down.end());
    }
    return down;
}

// The keys that came up in the game window while it did not hold them down.
std::vector<int> upsWithoutDown(const std::vector<int>& keys) {
    std::vector<int> down;
    std::vector<int> stray;
    for (int key : keys) {
        if (key > 0 && std::find(down.begin(), down.end(), key) == down.end()) down.push_back(key);
        if (key >= 0) continue;
        const auto held = std::find(down.begin(), down.end(), -key);
        if (held == down.end()) {
            stray.push_back(-key);
        } else {
            down.erase(held);
        }
    }
    return stray;
}

INPUT key(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Presses and releases: a positive entry presses the key (again: a repeat), a negative one
// releases it; tick runs between the strokes, as the application's tick would.
void type(const std::vector<int>& strokes, const std::function<void()>& tick = {}) {
    for (int stroke : strokes) {
        INPUT input = key(static_cast<WORD>(stroke < 0 ? -stroke : stroke), stroke < 0);
        SendInput(1, &input, sizeof input);
        runFor(30, tick, 5);
    }
}

INPUT mouseButton(DWORD flags, ULONG_PTR extra, LONG dx = 0, LONG dy = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.dwExtraInfo = extra;
    return input;
}

// Waits until `count` hotkeys were posted, then a little longer for any that should not come.
void waitForHotkeys(size_t count) {
    waitFor([count] { return postedHotkeys.size() >= count; }, {}, 2000);
    runFor(100);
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
        fakePad = FakePad{};
        hooks_.setGamepadReader(&readFakePad);
        postedHotkeys.clear();
        gameKeysDown.clear();
        gameKeys.clear();
        gameButtons.clear();
    }

    void TearDown() override {
        claimingHooks = nullptr;
        actionMs = 0;
        for (int id = 1; id <= kHotkeyCount; ++id) UnregisterHotKey(messageWindow_, id);
        hooks_.stop();
        InputHooks::useKeyStateReader(nullptr);
        DestroyWindow(game_);
        DestroyWindow(messageWindow_);
    }

    void startHooks() {
        ASSERT_TRUE(hooks_.start(messageWindow_, settings_));
        runFor(50);
        postedHotkeys.clear();
    }

    // The hotkeys registered with the system as well, under the numbers the hook posts, as the
    // application has them: what the hook passes, the system may take as a hotkey.
    void registerHotkeys() {
        for (int id = 1; id <= kHotkeyCount; ++id) {
            const Hotkey& key = settings_.*kHotkeyFields[id - 1];
            ASSERT_TRUE(RegisterHotKey(messageWindow_, id, key.modifiers, key.key)) << id;
        }
    }

    // The magnifier on and steering the game in the foreground.
    void magnify() {
        hooks_.setGameWindow(game_);
        hooks_.setActive(true);
        hooks_.setGameFocused(true);
        hooks_.setSteering(true);
    }

    // The real cursor over the game's client area, where its clicks land.
    void pointAtGame() {
        RECT client{};
        GetClientRect(game_, &client);
        POINT middle{client.right / 2, client.bottom / 2};
        ClientToScreen(game_, &middle);
        SetCursorPos(middle.x, middle.y);
        runFor(30);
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
    EXPECT_TRUE(log_.hasLine("INFO", L"Хоткей обзора: Alt+E"));
    // The message window asked for the arrivals of HID devices.
    EXPECT_FALSE(log_.hasLine("WARN", L"Подключение HID-устройств не отслеживается: новый геймпад заметен за 2 с"));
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
        {"key repeats while held", {VK_MENU, 'Q', 'Q', 'Q', 'Q', 'Q', -'Q', -VK_MENU}, {1}},
        {"released and pressed again", {VK_MENU, 'Q', -'Q', 'Q', -'Q', -VK_MENU}, {1, 1}},
        {"Alt released first re-arms", {VK_MENU, 'Q', -VK_MENU, -'Q', VK_MENU, 'Q', -'Q', -VK_MENU}, {1, 1}},
        {"Ctrl let go while Ctrl+Alt+Q repeats is still one press",
         {VK_CONTROL, VK_MENU, 'Q', 'Q', -VK_CONTROL, 'Q', 'Q', -'Q', -VK_MENU}, {6}},
        {"keypad 4 with Ctrl", {VK_CONTROL, VK_NUMPAD4, -VK_NUMPAD4, -VK_CONTROL}, {4}},
        {"Shift+Alt+Q is nothing", {VK_SHIFT, VK_MENU, 'Q', -'Q', -VK_MENU, -VK_SHIFT}, {}},
        {"Q pressed before Alt is no hotkey", {'Q', VK_MENU, 'Q', 'Q', -'Q', -VK_MENU}, {}},
        {"Ctrl+5", {VK_CONTROL, '5', -'5', -VK_CONTROL}, {5}},
        {"Alt+E is the overview", {VK_MENU, 'E', -'E', -VK_MENU}, {7}},
    };
    startHooks();
    registerHotkeys();
    // The poll runs between the strokes, as on every tick of the application.
    const auto poll = [this] { hooks_.pollHotkeys(); };
    const std::vector<int> hotkeyKeys = {'Q', VK_NUMPAD4, '5', 'E'};
    for (const Case& c : cases) {
        postedHotkeys.clear();
        gameKeys.clear();
        type(c.strokes, poll);
        waitForHotkeys(c.hotkeys.size());
        EXPECT_EQ(postedHotkeys, c.hotkeys) << c.what;
        // A hotkey's key never goes down in the game; every key that did comes up there.
        for (int key : gameKeys) {
            if (!c.hotkeys.empty()) {
                EXPECT_EQ(std::find(hotkeyKeys.begin(), hotkeyKeys.end(), key), hotkeyKeys.end())
                    << c.what << " " << key;
            }
        }
        EXPECT_TRUE(keysLeftDown(gameKeys).empty()) << c.what;
    }
}

TEST_F(InputHooksTest, ThePollAloneFiresEachPressOnceWhileTheHooksAreStopped) {
    // As after a failed start: the message window is known, no hook runs.
    startHooks();
    hooks_.stop();
    const auto poll = [this] { hooks_.pollHotkeys(); };
    type({VK_MENU, 'Q'}, poll);
    runFor(200, poll, 5);
    waitForHotkeys(1);
    EXPECT_EQ(postedHotkeys, (std::vector<WPARAM>{1}));
    type({-'Q', 'Q'}, poll);
    runFor(200, poll, 5);
    type({-'Q', -VK_MENU}, poll);
    waitForHotkeys(2);
    EXPECT_EQ(postedHotkeys, (std::vector<WPARAM>{1, 1}));
}

// A hook that cannot see the key (failed, removed): the system's registered hotkey and the poll
// both see the press, and the first action outlasts any debounce.
TEST_F(InputHooksTest, OnePressActsOnceWhenTheRegisteredHotkeyAndThePollBothSawIt) {
    startHooks();
    hooks_.stop();
    registerHotkeys();
    claimingHooks = &hooks_;
    actionMs = 150;
    actedHotkeys.clear();
    const auto poll = [this] { hooks_.pollHotkeys(); };
    for (int round = 0; round < 3; ++round) {
        type({VK_MENU, 'Q'}, poll);
        runFor(300, poll, 5);
        type({-'Q', -VK_MENU}, poll);
        runFor(300, poll, 5);
    }
    EXPECT_EQ(actedHotkeys, (std::vector<WPARAM>{1, 1, 1})) << postedHotkeys.size() << " reports";
}

// A key the hook kept never shows in the key state: a poll that read it there would take the
// hook's latch for a release. W held panning, then Alt: W's repeats must not make Alt+W.
TEST_F(InputHooksTest, ThePollDoesNotRepeatAPressTheHookHandled) {
    settings_.inputMode = InputMode::Swallow;
    startHooks();
    const auto poll = [this] { hooks_.pollHotkeys(); };
    magnify();
    type({'W'}, poll);
    runFor(150, poll, 5);
    type({VK_MENU, 'W', 'W', 'W', -'W', -VK_MENU}, poll);
    runFor(150, poll, 5);
    EXPECT_EQ(postedHotkeys, std::vector<WPARAM>{});
    hooks_.setActive(false);
    for (int round = 0; round < 3; ++round) {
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
    waitForHotkeys(1);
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
    for (const Case& c : cases) {
        settings_.inputMode = c.mode;
        startHooks();
        magnify();
        gameKeysDown.clear();
        // Nothing may pan by the key state alone: the key is up before it is pressed.
        ASSERT_FALSE(keyStateDown(c.panKey)) << c.panKey;
        for (int modifier : c.held) type({modifier});
        type({c.panKey});
        const PanInput pan = hooks_.pollPanInput();
        type({-c.panKey});
        for (int modifier : c.held) type({-modifier});
        EXPECT_EQ(pan.keyX, c.keyX) << c.panKey;
        EXPECT_EQ(pan.keyY, c.keyY) << c.panKey;
        // Without a controller there is no stick motion and no zoom step.
        EXPECT_EQ(pan.stickX, 0.0f);
        EXPECT_EQ(pan.stickY, 0.0f);
        EXPECT_EQ(pan.zoomSteps, 0);
        const bool reached = std::find(gameKeysDown.begin(), gameKeysDown.end(), WPARAM(c.panKey)) != gameKeysDown.end();
        EXPECT_EQ(reached, c.reachesGame) << c.panKey;
        const PanInput released = hooks_.pollPanInput();
        EXPECT_EQ(released.keyX, 0.0f) << "released " << c.panKey;
        EXPECT_EQ(released.keyY, 0.0f) << "released " << c.panKey;
    }
    // While the magnifier is not active, a pan key is the game's.
    hooks_.setActive(false);
    gameKeysDown.clear();
    type({VK_RIGHT, -VK_RIGHT});
    EXPECT_EQ(gameKeysDown, (std::vector<WPARAM>{VK_RIGHT}));
}

TEST_F(InputHooksTest, TheStickPansOnlyWhileSteeringAndStopsWhenThePadIsUnplugged) {
    startHooks();
    fakePad.connected = true;
    fakePad.state.Gamepad.sThumbRX = 32767;
    fakePad.state.Gamepad.sThumbRY = 32767;  // up
    fakePad.state.Gamepad.sThumbLX = 32767;  // the left stick never pans
    const auto stick = [this] {
        const PanInput pan = hooks_.pollPanInput();
        return std::vector<float>{pan.stickX, pan.stickY};
    };
    EXPECT_EQ(stick(), (std::vector<float>{0, 0})) << "magnifier off";
    magnify();
    EXPECT_EQ(stick(), (std::vector<float>{1, -1})) << "steering";
    hooks_.setSteering(false);
    EXPECT_EQ(stick(), (std::vector<float>{0, 0})) << "play mode";
    hooks_.setSteering(true);
    EXPECT_EQ(stick(), (std::vector<float>{1, -1})) << "back to the view";
    hooks_.setGameFocused(false);
    EXPECT_EQ(stick(), (std::vector<float>{0, 0})) << "another window in front";
    hooks_.setGameFocused(true);
    fakePad.connected = false;
    EXPECT_EQ(stick(), (std::vector<float>{0, 0})) << "unplugged mid-pan";
    fakePad.state = XINPUT_STATE{};
    for (int tick = 0; tick < 20; ++tick) EXPECT_EQ(stick(), (std::vector<float>{0, 0})) << "tick " << tick;
}

TEST_F(InputHooksTest, AShoulderPressZoomsOnlyWithTheGameInFrontAndNotWhenHeldAtSwitchOn) {
    startHooks();
    fakePad.connected = true;
    const auto hold = [](WORD buttons) { fakePad.state.Gamepad.wButtons = buttons; };
    const auto steps = [this] { return hooks_.pollPanInput().zoomSteps; };
    hold(XINPUT_GAMEPAD_RIGHT_SHOULDER);
    magnify();
    EXPECT_EQ(steps(), 0) << "held at switch-on";
    EXPECT_EQ(steps(), 0) << "still held";
    hold(0);
    EXPECT_EQ(steps(), 0);
    hold(XINPUT_GAMEPAD_RIGHT_SHOULDER);
    EXPECT_EQ(steps(), 1) << "pressed after switch-on";
    hold(0);
    steps();
    hooks_.setGameFocused(false);
    hold(XINPUT_GAMEPAD_LEFT_SHOULDER);
    EXPECT_EQ(steps(), 0) << "pressed with another window in front";
    hooks_.setGameFocused(true);
    EXPECT_EQ(steps(), 0) << "that press is dropped, not kept for later";
    hold(0);
    steps();
    hold(XINPUT_GAMEPAD_LEFT_SHOULDER);
    EXPECT_EQ(steps(), -1);
    // Switched off and on again with the shoulder held throughout.
    hooks_.setActive(false);
    steps();
    magnify();
    EXPECT_EQ(steps(), 0) << "held across a switch-on";
}

TEST_F(InputHooksTest, AnEmptySlotIsReadEveryTwoSecondsAndAtOnceWhenADeviceArrives) {
    startHooks();
    const auto tick = [this] { hooks_.pollPanInput(); };
    runFor(300, tick, 1);
    EXPECT_EQ(fakePad.reads, 0) << "not read while the magnifier is off";
    magnify();
    // 1 ms ticks for 2.5 s: read at switch-on and once 2 s later.
    runFor(2500, tick, 1);
    EXPECT_EQ(fakePad.reads, 2);
    hooks_.setActive(false);
    magnify();
    runFor(300, tick, 1);
    EXPECT_EQ(fakePad.reads, 2) << "switching off and on again is no reason to read";

    DEV_BROADCAST_DEVICEINTERFACE_W device{};
    device.dbcc_size = sizeof device;
    device.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    const LPARAM notice = reinterpret_cast<LPARAM>(&device);
    hooks_.onDeviceChange(DBT_DEVICEREMOVECOMPLETE, notice);
    runFor(100, tick, 1);
    EXPECT_EQ(fakePad.reads, 2) << "a removal is no reason to read";
    fakePad.connected = true;
    hooks_.onDeviceChange(DBT_DEVICEARRIVAL, notice);
    tick();
    EXPECT_EQ(fakePad.reads, 3) << "read at the arrival";
    // A connected pad is read on every tick.
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(fakePad.reads, 13);
}

// Steps of a stroke row besides the strokes: what the magnifier does between them.
constexpr int kMagnify = 1000;    // switched on (after its hotkey, as the application does)
constexpr int kPlayMode = 1001;   // the view no longer steered
constexpr int kBackToView = 1002;
constexpr int kNoPan = 1003;      // nothing pans right now

// The hook knows only the keys it has seen since it went in; one held from before is as it was then.
TEST_F(InputHooksTest, KeysHeldBeforeTheHooksStartedCountUntilTheirUp) {
    settings_.inputMode = InputMode::Swallow;
    // The desktop is shared with the other tests: a program there that still steers its game may
    // take a pan key for a moment; the case needs both keys down before the hooks go in.
    for (int attempt = 0; attempt < 20 && !(keyStateDown(VK_RIGHT) && keyStateDown(VK_SHIFT)); ++attempt) {
        type({VK_RIGHT, VK_SHIFT});
        runFor(100);
    }
    ASSERT_TRUE(keyStateDown(VK_RIGHT) && keyStateDown(VK_SHIFT));
    startHooks();
    magnify();
    gameKeysDown.clear();
    EXPECT_EQ(hooks_.pollPanInput().keyX, 1.0f) << "the arrow held from before pans";
    type({'W'});
    EXPECT_EQ(hooks_.pollPanInput().keyY, 0.0f) << "with Shift held from before, W is no pan key";
    type({-'W', -VK_SHIFT, -VK_RIGHT});
    EXPECT_EQ(hooks_.pollPanInput().keyX, 0.0f) << "the arrow's up was seen";
    // Their downs reached the system before the hook was there: their ups are not kept from it.
    EXPECT_FALSE(keyStateDown(VK_RIGHT));
    EXPECT_FALSE(keyStateDown(VK_SHIFT));
    type({'W'});
    EXPECT_EQ(hooks_.pollPanInput().keyY, -1.0f) << "Shift's up was seen";
    type({-'W'});
    EXPECT_EQ(gameKeysDown, (std::vector<WPARAM>{'W'})) << "only the W typed with Shift reached the game";
}

TEST_F(InputHooksTest, EveryKeyThatReachedTheGameComesUpThereAndNothingPansAfterTheLastRelease) {
    struct Row {
        const char* what;
        std::vector<int> steps;
        std::vector<WPARAM> hotkeys;
    };
    const Row rows[] = {
        {"W down, Alt+Q, W up", {'W', 'W', VK_MENU, 'Q', -'Q', -VK_MENU, kMagnify, -'W'}, {1}},
        {"magnify, W down, Shift down, W up, Shift up", {kMagnify, 'W', 'W', VK_SHIFT, -'W', -VK_SHIFT}, {}},
        {"W down, Alt down, W repeats, W up, Alt up", {'W', VK_MENU, 'W', 'W', 'W', -'W', -VK_MENU}, {}},
        {"magnify, W down, Alt down, W repeats, W up, Alt up", {kMagnify, 'W', VK_MENU, 'W', 'W', -'W', -VK_MENU}, {}},
        {"play mode, W down, back, W up", {kMagnify, kPlayMode, 'W', 'W', kBackToView, -'W'}, {}},
        {"Alt+Q held through repeats", {VK_MENU, 'Q', 'Q', 'Q', 'Q', 'Q', 'Q', -'Q', -VK_MENU}, {1}},
        {"Alt+Q, Alt let go first, Q up", {VK_MENU, 'Q', -VK_MENU, -'Q'}, {1}},
        {"magnify, Alt+S, Alt let go first, S repeats, S up",
         {kMagnify, VK_MENU, 'S', -VK_MENU, kNoPan, 'S', 'S', kNoPan, -'S'}, {2}},
        {"magnify, Alt+W, Alt let go first, W repeats, W up",
         {kMagnify, VK_MENU, 'W', 'W', -VK_MENU, kNoPan, 'W', 'W', -'W'}, {3}},
    };
    const int rowKeys[] = {'W', 'Q', 'S', VK_MENU, VK_SHIFT};
    startHooks();
    registerHotkeys();
    const auto poll = [this] { hooks_.pollHotkeys(); };
    for (const Row& row : rows) {
        hooks_.setActive(false);
        hooks_.setSteering(true);
        postedHotkeys.clear();
        gameKeys.clear();
        for (int step : row.steps) {
            if (step == kMagnify) {
                magnify();
            } else if (step == kPlayMode) {
                hooks_.setSteering(false);
            } else if (step == kBackToView) {
                hooks_.setSteering(true);
            } else if (step == kNoPan) {
                const PanInput pan = hooks_.pollPanInput();
                EXPECT_EQ(pan.keyX, 0.0f) << row.what;
                EXPECT_EQ(pan.keyY, 0.0f) << row.what;
            } else {
                type({step}, poll);
            }
        }
        waitForHotkeys(row.hotkeys.size());
        EXPECT_EQ(postedHotkeys, row.hotkeys) << row.what;
        EXPECT_TRUE(keysLeftDown(gameKeys).empty()) << row.what;
        EXPECT_EQ(upsWithoutDown(gameKeys), std::vector<int>{}) << row.what;
        for (int key : rowKeys) EXPECT_FALSE(keyStateDown(key)) << row.what << " " << key;
        const PanInput pan = hooks_.pollPanInput();
        EXPECT_EQ(pan.keyX, 0.0f) << row.what;
        EXPECT_EQ(pan.keyY, 0.0f) << row.what;
        // Whatever a row left behind, the next one starts with nothing held.
        hooks_.setActive(false);
        for (int key : rowKeys)
            if (keyStateDown(key)) type({key, -key});
    }
}

// The key state as a test sets it, for the hook fed directly: what Windows shows after keys
// came up on the secure desktop, where no hook sees them.
std::atomic<bool> fakeKeysDown[256];

SHORT WINAPI fakeKeyState(int virtualKey) {
    return fakeKeysDown[virtualKey & 0xFF].load() ? static_cast<SHORT>(0x8000) : 0;
}

// One key event handed to the hook's key procedure as the system would; true when swallowed.
bool feedKey(int stroke) {
    KBDLLHOOKSTRUCT event{};
    event.vkCode = static_cast<DWORD>(stroke < 0 ? -stroke : stroke);
    event.flags = stroke < 0 ? LLKHF_UP : 0;
    const WPARAM message = stroke < 0 ? WM_KEYUP : WM_KEYDOWN;
    return InputHooks::keyboardProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&event)) != 0;
}

// The hooks' session window in this process.
HWND sessionWindow() {
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, InputHooks::kSessionWindowClass, nullptr); window;
         window = FindWindowExW(HWND_MESSAGE, window, InputHooks::kSessionWindowClass, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId()) return window;
    }
    return nullptr;
}

TEST_F(InputHooksTest, AKeyReleasedWhereNoHookSeesItIsHealedOnlyWhenItReachedTheGame) {
    enum class Healing { SessionLocked, SessionUnlocked, KeyStateSaidUpForAWhile };
    const std::pair<const char*, Healing> rows[] = {
        {"session locked", Healing::SessionLocked},
        {"session unlocked", Healing::SessionUnlocked},
        {"the key state said up for a while", Healing::KeyStateSaidUpForAWhile},
    };
    for (auto& down : fakeKeysDown) down.store(false);
    InputHooks::useKeyStateReader(&fakeKeyState);
    settings_.inputMode = InputMode::Swallow;
    const auto heal = [](Healing healing) {
        if (healing == Healing::KeyStateSaidUpForAWhile) {
            runFor(2 * KeyHealing::kCheckMs + 500);
            return;
        }
        const HWND window = sessionWindow();
        ASSERT_NE(window, nullptr);
        PostMessageW(window, WM_WTSSESSION_CHANGE, healing == Healing::SessionLocked ? WTS_SESSION_LOCK : WTS_SESSION_UNLOCK, 0);
        runFor(200);
    };
    for (const auto& [what, healing] : rows) {
        SCOPED_TRACE(what);
        startHooks();
        magnify();
        // Left Ctrl went down in the game; its up came while the secure desktop was up.
        EXPECT_FALSE(feedKey(VK_LCONTROL));
        heal(healing);
        for (int stroke : std::vector<int>{VK_LMENU, 'Q', -'Q', -VK_LMENU}) feedKey(stroke);
        waitForHotkeys(1);
        EXPECT_EQ(postedHotkeys, (std::vector<WPARAM>{1})) << "Alt+Q, not Ctrl+Alt+Q";
        EXPECT_TRUE(feedKey('W')) << "W pans, kept from the game";
        EXPECT_EQ(hooks_.pollPanInput().keyY, -1.0f);
        // The key state never shows a key the hook kept from the system: W stays held.
        heal(healing);
        EXPECT_EQ(hooks_.pollPanInput().keyY, -1.0f) << "a held W that was swallowed";
        feedKey(-'W');
        EXPECT_EQ(hooks_.pollPanInput().keyY, 0.0f);
        hooks_.stop();
        postedHotkeys.clear();
    }

    // A key the key state shows held is held, however long.
    startHooks();
    magnify();
    fakeKeysDown[VK_LCONTROL].store(true);
    fakeKeysDown[VK_CONTROL].store(true);
    feedKey(VK_LCONTROL);
    heal(Healing::KeyStateSaidUpForAWhile);
    for (int stroke : std::vector<int>{VK_LMENU, 'Q', -'Q', -VK_LMENU}) feedKey(stroke);
    waitForHotkeys(1);
    EXPECT_EQ(postedHotkeys, (std::vector<WPARAM>{6})) << "Ctrl+Alt+Q";
    feedKey(-VK_LCONTROL);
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

// The program moves the real cursor to its own cursor's point on every tick that point moves;
// the user's moves in between are the user's all the same.
TEST_F(InputHooksTest, WhileTheProgramsCursorMoveIsUnderWayOnlyThatMoveReachesTheGame) {
    startHooks();
    ASSERT_TRUE(hooks_.rawMouseRegistered());
    magnify();
    pointAtGame();
    hooks_.setMouseCaptured(true);
    POINT start{};
    GetCursorPos(&start);
    const POINT target{start.x + 40, start.y};
    hooks_.expectCursorWarp(target);
    INPUT move = mouseButton(MOUSEEVENTF_MOVE, 0, 5, 0);
    SendInput(1, &move, sizeof move);
    runFor(80);
    POINT now{};
    GetCursorPos(&now);
    EXPECT_EQ(now.x, start.x) << "the user's move during the warp went through";
    SetCursorPos(target.x, target.y);
    runFor(80);
    GetCursorPos(&now);
    EXPECT_EQ(now.x, target.x) << "the program's own move was kept";
    SendInput(1, &move, sizeof move);
    runFor(80);
    GetCursorPos(&now);
    EXPECT_EQ(now.x, target.x) << "a user's move after the warp went through";
}

TEST_F(InputHooksTest, TheProgramsOwnMovesPassWhileOthersAreTakenAsTheUsers) {
    startHooks();
    magnify();
    pointAtGame();
    struct Case {
        ULONG_PTR extra;
        bool moves;  // the real cursor moved, as the game sees it
    };
    // The anchoring nudge carries the program's tag and must reach the game.
    const Case cases[] = {{InjectedInputTag, true}, {0, false}};
    for (const Case& c : cases) {
        hooks_.pollPanInput();
        POINT before{};
        GetCursorPos(&before);
        INPUT move = mouseButton(MOUSEEVENTF_MOVE, c.extra, 5, 0);
        SendInput(1, &move, sizeof move);
        runFor(80);
        POINT after{};
        GetCursorPos(&after);
        EXPECT_EQ(after.x != before.x, c.moves) << c.extra;
        EXPECT_EQ(hooks_.pollPanInput().mouseDx != 0.0f, !c.moves) << c.extra;
    }
}

// The mouse hook's answer to one button event of the user's (the system flags every event a
// program injects, and the hook lets those through): whether it keeps it from the system.
bool hookKeeps(UINT message, WORD sideButton = 0) {
    MSLLHOOKSTRUCT event{};
    GetCursorPos(&event.pt);
    event.mouseData = MAKELONG(0, sideButton);
    return InputHooks::mouseProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&event)) != 0;
}

TEST_F(InputHooksTest, AButtonComesUpWhereItsDownWent) {
    startHooks();
    magnify();
    struct Case {
        const char* what;
        bool capturedAtDown, capturedAtUp;
        bool downKept, upKept;
        int queued;  // codes for the program
    };
    const Case cases[] = {
        {"pressed in play mode, released in the view", false, true, false, false, 0},
        // The program injects that up itself when it lets go.
        {"pressed in the view, released after the view let go", true, false, true, true, 1},
        {"through the view", true, true, true, true, 2},
        {"outside it", false, false, false, false, 0},
    };
    // The side buttons as well as the main ones: players bind them (push-to-talk).
    const struct {
        UINT down, up;
        WORD side;
        uint32_t code;
    } buttons[] = {{WM_RBUTTONDOWN, WM_RBUTTONUP, 0, RightDown},
                   {WM_XBUTTONDOWN, WM_XBUTTONUP, XBUTTON1, X1Down},
                   {WM_XBUTTONDOWN, WM_XBUTTONUP, XBUTTON2, X2Down}};
    for (const auto& b : buttons) {
        for (const Case& c : cases) {
            hooks_.setMouseCaptured(c.capturedAtDown);
            EXPECT_EQ(hookKeeps(b.down, b.side), c.downKept) << c.what << " " << b.code;
            const MouseInput atDown = hooks_.takeMouseInput();
            hooks_.setMouseCaptured(c.capturedAtUp);
            EXPECT_EQ(hookKeeps(b.up, b.side), c.upKept) << c.what << " " << b.code;
            const MouseInput atUp = hooks_.takeMouseInput();
            EXPECT_EQ(atDown.count + atUp.count, c.queued) << c.what << " " << b.code;
            if (atDown.count > 0) {
                EXPECT_EQ(atDown.events[0], b.code) << c.what;
            }
            if (atUp.count > 0) {
                EXPECT_EQ(atUp.events[0], b.code + 1) << c.what;
            }
        }
    }
    hooks_.setMouseCaptured(false);
}

TEST_F(InputHooksTest, AFullQueueStillHoldsTheUpOfEveryDownInIt) {
    startHooks();
    magnify();
    hooks_.setMouseCaptured(true);
    // Far more clicks than the queue holds, while the program takes none.
    for (int i = 0; i < 25; ++i) {
        hookKeeps(WM_LBUTTONDOWN);
        hookKeeps(WM_LBUTTONUP);
    }
    hookKeeps(WM_MBUTTONDOWN);
    hookKeeps(WM_XBUTTONDOWN, XBUTTON1);
    hookKeeps(WM_XBUTTONDOWN, XBUTTON2);
    hookKeeps(WM_RBUTTONDOWN);
    hookKeeps(WM_RBUTTONUP);
    hookKeeps(WM_XBUTTONUP, XBUTTON2);
    hookKeeps(WM_MBUTTONUP);
    hookKeeps(WM_XBUTTONUP, XBUTTON1);
    std::vector<uint32_t> codes;
    for (MouseInput input = hooks_.takeMouseInput(); input.count > 0; input = hooks_.takeMouseInput())
        codes.insert(codes.end(), input.events, input.events + input.count);
    EXPECT_GE(codes.size(), 28u);
    bool down[kMouseButtons] = {};
    for (uint32_t code : codes) {
        const int button = buttonOfCode(code);
        EXPECT_NE(down[button], isButtonDown(code)) << "code " << code;
        down[button] = isButtonDown(code);
    }
    for (bool held : down) EXPECT_FALSE(held) << codes.size() << " codes";
    hooks_.setMouseCaptured(false);
}

TEST_F(InputHooksTest, TheCrashFilterGivesTheDesktopItsMouseAndKeysBack) {
    startHooks();
    magnify();
    hooks_.setMouseCaptured(true);
    EXPECT_TRUE(hookKeeps(WM_LBUTTONDOWN));
    EXPECT_TRUE(hookKeeps(WM_LBUTTONUP));
    type({'W', -'W'});
    EXPECT_TRUE(gameKeys.empty());

    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    CONTEXT context{};
    EXCEPTION_POINTERS pointers{&record, &context};
    EXPECT_EQ(MagnifierApp::unhandledExceptionFilter(&pointers), EXCEPTION_CONTINUE_SEARCH);

    EXPECT_FALSE(hookKeeps(WM_LBUTTONDOWN));
    EXPECT_FALSE(hookKeeps(WM_LBUTTONUP));
    type({'W', -'W'});
    EXPECT_EQ(gameKeys, (std::vector<int>{'W', -'W'}));
    UINT devices = 0;
    GetRegisteredRawInputDevices(nullptr, &devices, sizeof(RAWINPUTDEVICE));
    EXPECT_EQ(devices, 0u);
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

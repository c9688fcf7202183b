// The game cursor steered through the view on real windows and the real cursor, with the injected
// input, the hooks' record of the mouse and the system cursor's shapes taken by a fake.
#include "core/CursorSteering.h"

#include "DesktopTestSupport.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

// Found by the assertions for the system's own type.
inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

namespace {

constexpr wchar_t kGameClass[] = L"LumenvikCursorSteeringTestGame";
constexpr wchar_t kOtherClass[] = L"LumenvikCursorSteeringTestOther";
constexpr LONG kGameLeft = 100;
constexpr LONG kGameTop = 100;
constexpr LONG kGameWidth = 640;
constexpr LONG kGameHeight = 480;

// The button ups the game window was told directly, at their client points.
struct PostedUp {
    UINT message = 0;
    POINT client{0, 0};
};
std::vector<PostedUp> gPostedUps;

LRESULT CALLBACK gameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP || message == WM_XBUTTONUP)
        gPostedUps.push_back({message, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}});
    return DefWindowProcW(window, message, wParam, lParam);
}

class FakePorts final : public CursorSteering::Ports {
public:
    // One injected event, with where the real cursor was and what held it when it went out.
    struct Sent {
        DWORD flags = 0;
        LONG dx = 0;
        LONG dy = 0;
        DWORD data = 0;
        POINT cursor{0, 0};
        RECT clip{0, 0, 0, 0};
    };

    bool sendInput(INPUT* inputs, UINT count) override {
        for (UINT i = 0; i < count; ++i) {
            Sent event{inputs[i].mi.dwFlags, inputs[i].mi.dx, inputs[i].mi.dy, inputs[i].mi.mouseData};
            GetCursorPos(&event.cursor);
            GetClipCursor(&event.clip);
            sent.push_back(event);
            // The mouse hook sees each of them at once.
            if (event.flags == MOUSEEVENTF_MOVE)
                ++movesSeen;
            else
                clickSeen = true;
        }
        return true;
    }
    MouseInput takeMouseInput() override {
        if (mouse.empty()) return MouseInput{};
        const MouseInput next = mouse.front();
        mouse.pop_front();
        return next;
    }
    void dropButtonEvents() override { ++buttonEventsDropped; }
    bool injectedClickSeen() const override { return clickSeen; }
    void takeInjectedClickSeen() override { clickSeen = false; }
    uint32_t injectedMovesSeen() const override { return movesSeen; }
    void expectCursorWarp(POINT point) override { warps.push_back(point); }
    void setGameFocused(bool focused) override { gameFocused = focused; }
    void setMouseCaptured(bool captured) override { mouseCaptured = captured; }
    void hideSystemCursor() override { cursorHidden = true; }
    void restoreSystemCursor(bool countUp) override {
        if (!cursorHidden) return;
        cursorHidden = false;
        restoredCountingUp = countUp;
    }
    bool systemCursorHidden() const override { return cursorHidden; }

    // The buttons and wheel events sent, without the nudge's moves.
    std::vector<Sent> buttons() const {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.flags != MOUSEEVENTF_MOVE) out.push_back(s);
        return out;
    }

    std::vector<Sent> sent;
    std::deque<MouseInput> mouse;
    std::vector<POINT> warps;
    bool clickSeen = false;
    uint32_t movesSeen = 0;
    int buttonEventsDropped = 0;
    bool gameFocused = false;
    bool mouseCaptured = false;
    bool cursorHidden = false;
    bool restoredCountingUp = false;
};

// The mouse between two ticks: motion in counts, and button codes each after the motion before it.
MouseInput mouseOf(float dx, float dy, std::initializer_list<std::pair<uint32_t, float>> buttonsAfterX = {}) {
    MouseInput input;
    input.dx = dx;
    input.dy = dy;
    for (const auto& [code, beforeX] : buttonsAfterX) {
        input.events[input.count] = code;
        input.beforeX[input.count] = beforeX;
        input.beforeY[input.count] = dy * (dx == 0.0f ? 1.0f : beforeX / dx);
        ++input.count;
    }
    return input;
}

bool pinnedAt(const RECT& clip, POINT point) {
    return clip.left == point.x && clip.top == point.y && clip.right == point.x + 1 && clip.bottom == point.y + 1;
}

class CursorSteeringTest : public testing::Test {
protected:
    void SetUp() override {
        log_.start();
        gPostedUps.clear();
        registerTestWindowClass(kGameClass, gameProc);
        registerTestWindowClass(kOtherClass);
        game_ = createTestWindow(kGameClass, L"Steered game", WS_POPUP | WS_VISIBLE,
                                 RECT{kGameLeft, kGameTop, kGameLeft + kGameWidth, kGameTop + kGameHeight});
        overlay_ = createTestWindow(kOtherClass, L"Overlay", WS_POPUP, RECT{0, 0, 1280, 960});
        ASSERT_NE(game_, nullptr);
        ASSERT_NE(overlay_, nullptr);
        showInForeground(game_);
        view_.sourceSize = {static_cast<uint32_t>(kGameWidth), static_cast<uint32_t>(kGameHeight)};
        view_.zoom = 2.0f;
        view_.viewCenter = {320.0f, 240.0f};
    }

    void TearDown() override {
        ClipCursor(nullptr);
        for (HWND window : {game_, overlay_, other_})
            if (window && IsWindow(window)) DestroyWindow(window);
        pumpMessages();
    }

    CursorScene scene() {
        CursorScene scene{view_, [this] { viewDirty_ = true; }};
        scene.gameWindow = game_;
        scene.gameProcessId = gameProcessId_;
        scene.overlayWindow = overlay_;
        scene.mouseSensitivity = 1.0f;
        return scene;
    }

    void anchorAtMiddle() {
        steering_.anchorCursor(scene(), true, kMiddle);
        ASSERT_EQ(steering_.gameCursor(), kMiddle);
    }

    // Ticks with the game in front until `buttons` buttons went out and nothing is in flight.
    void tickUntilSent(size_t buttons) {
        ASSERT_TRUE(waitFor(
            [&] {
                steering_.cursorTickStep(scene(), true);
                return ports_.buttons().size() >= buttons;
            },
            {}, 5000))
            << log_.text();
        runFor(100, [&] { steering_.cursorTickStep(scene(), true); }, 2);
        EXPECT_EQ(ports_.buttons().size(), buttons);
    }

    static constexpr POINT kMiddle{kGameLeft + kGameWidth / 2, kGameTop + kGameHeight / 2};

    TestLog log_{L"cursor-steering.log"};
    FakePorts ports_;
    CursorSteering steering_{ports_};
    ViewState view_;
    bool viewDirty_ = false;
    DWORD gameProcessId_ = GetCurrentProcessId();
    HWND game_ = nullptr;
    HWND overlay_ = nullptr;
    HWND other_ = nullptr;
};

TEST_F(CursorSteeringTest, AnAnchorPinsTheCursorAndHidesItOnlyWhileTheGameHasTheFocus) {
    struct Case {
        const char* name;
        bool gameFocused;
        bool pinned;
    };
    for (const Case& c : {Case{"game in front", true, true}, Case{"another window in front", false, false}}) {
        SCOPED_TRACE(c.name);
        ClipCursor(nullptr);
        SetCursorPos(kMiddle.x - 100, kMiddle.y - 50);
        viewDirty_ = false;
        steering_.anchorCursor(scene(), c.gameFocused, kMiddle);
        EXPECT_EQ(steering_.gameCursor(), kMiddle);
        EXPECT_TRUE(viewDirty_);
        EXPECT_TRUE(ports_.mouseCaptured);
        EXPECT_EQ(ports_.gameFocused, c.gameFocused);
        EXPECT_EQ(ports_.cursorHidden, c.pinned);
        EXPECT_EQ(steering_.steersGameCursor(), c.gameFocused);
        RECT clip{};
        GetClipCursor(&clip);
        POINT cursor{};
        GetCursorPos(&cursor);
        EXPECT_EQ(pinnedAt(clip, kMiddle), c.pinned);
        EXPECT_EQ(cursor == kMiddle, c.pinned);
        // Engaged, the drawn arrow stands where the game cursor is, in the middle of the view.
        if (c.pinned) {
            EXPECT_NEAR(view_.visualCursor.x, 640.0f, 2.0f);
            EXPECT_NEAR(view_.visualCursor.y, 480.0f, 2.0f);
        }
        steering_.releaseCursor(scene());
    }
    // Without a point the anchor is the real cursor, once the system took a move there and back.
    ClipCursor(nullptr);
    SetCursorPos(kMiddle.x + 30, kMiddle.y + 20);
    ports_.sent.clear();
    steering_.anchorCursor(scene(), true);
    EXPECT_EQ(steering_.gameCursor(), (POINT{kMiddle.x + 30, kMiddle.y + 20}));
    ASSERT_EQ(ports_.sent.size(), 2u);
    EXPECT_EQ(ports_.sent[0].dx + ports_.sent[1].dx, 0);
}

TEST_F(CursorSteeringTest, EachButtonGoesDownAndUpAtItsPointWithTheCursorPinnedThere) {
    anchorAtMiddle();
    // A click after some motion: down and up where the motion took the cursor. A drag: the up
    // where the motion after the down took it.
    ports_.mouse.push_back(mouseOf(40.0f, 0.0f, {{LeftDown, 40.0f}, {LeftUp, 40.0f}}));
    tickUntilSent(2);
    const POINT clicked = steering_.gameCursor();
    EXPECT_GT(clicked.x, kMiddle.x);
    ports_.mouse.push_back(mouseOf(0.0f, 0.0f, {{RightDown, 0.0f}}));
    ports_.mouse.push_back(mouseOf(-30.0f, 20.0f, {{RightUp, -30.0f}}));
    tickUntilSent(4);
    const POINT dragged = steering_.gameCursor();
    EXPECT_LT(dragged.x, clicked.x);
    EXPECT_GT(dragged.y, clicked.y);

    const std::vector<FakePorts::Sent> sent = ports_.buttons();
    ASSERT_EQ(sent.size(), 4u);
    const DWORD flags[] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP};
    const POINT points[] = {clicked, clicked, clicked, dragged};
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].flags, flags[i]);
        EXPECT_EQ(sent[i].cursor, points[i]);
        EXPECT_TRUE(pinnedAt(sent[i].clip, points[i]));
    }
}

TEST_F(CursorSteeringTest, LettingGoGivesEveryHeldButtonItsUpOnItsGamePointAndTheCursorBack) {
    struct Case {
        const char* name;
        bool gameInFront;
    };
    for (const Case& c : {Case{"game in front", true}, Case{"another window in front over the game", false}}) {
        SCOPED_TRACE(c.name);
        ports_.sent.clear();
        ports_.buttonEventsDropped = 0;
        gPostedUps.clear();
        showInForeground(game_);
        anchorAtMiddle();
        ports_.mouse.push_back(mouseOf(0.0f, 0.0f, {{LeftDown, 0.0f}}));
        ports_.mouse.push_back(mouseOf(50.0f, 0.0f, {{X2Down, 50.0f}}));
        tickUntilSent(2);
        const std::vector<FakePorts::Sent> downs = ports_.buttons();
        ASSERT_EQ(downs.size(), 2u);

        // The game window moves with both held, before the tracking noticed: each up lands on
        // the game point of its down.
        constexpr LONG kMovedX = 30, kMovedY = 20;
        SetWindowPos(game_, nullptr, kGameLeft + kMovedX, kGameTop + kMovedY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!c.gameInFront) {
            // The game of another process (for this window's count), covered by a window in front.
            gameProcessId_ = 0;
            other_ = createTestWindow(kOtherClass, L"In front", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1280, 960},
                                      WS_EX_TOPMOST);
            showInForeground(other_);
        }
        const POINT gameCursor{steering_.gameCursor().x + kMovedX, steering_.gameCursor().y + kMovedY};
        steering_.releaseCursor(scene());
        pumpMessages();

        std::vector<FakePorts::Sent> sent = ports_.buttons();
        ASSERT_EQ(sent.size(), 4u);
        const POINT leftAt{downs[0].cursor.x + kMovedX, downs[0].cursor.y + kMovedY};
        const POINT sideAt{downs[1].cursor.x + kMovedX, downs[1].cursor.y + kMovedY};
        EXPECT_EQ(sent[2].flags, static_cast<DWORD>(MOUSEEVENTF_LEFTUP));
        EXPECT_EQ(sent[2].cursor, leftAt);
        EXPECT_EQ(sent[3].flags, static_cast<DWORD>(MOUSEEVENTF_XUP));
        EXPECT_EQ(sent[3].data, static_cast<DWORD>(XBUTTON2));
        EXPECT_EQ(sent[3].cursor, sideAt);
        EXPECT_EQ(ports_.buttonEventsDropped, 1);

        // Told directly only when the injected ups are another window's.
        if (c.gameInFront) {
            EXPECT_TRUE(gPostedUps.empty());
        } else {
            ASSERT_EQ(gPostedUps.size(), 2u);
            EXPECT_EQ(gPostedUps[0].message, static_cast<UINT>(WM_LBUTTONUP));
            EXPECT_EQ(gPostedUps[0].client, (POINT{leftAt.x - kGameLeft - kMovedX, leftAt.y - kGameTop - kMovedY}));
            EXPECT_EQ(gPostedUps[1].message, static_cast<UINT>(WM_XBUTTONUP));
        }

        // The cursor is the user's again, free and shown where the game cursor was.
        EXPECT_FALSE(ports_.mouseCaptured);
        EXPECT_FALSE(ports_.cursorHidden);
        EXPECT_TRUE(ports_.restoredCountingUp);
        EXPECT_FALSE(steering_.steersGameCursor());
        RECT clip{};
        GetClipCursor(&clip);
        EXPECT_FALSE(pinnedAt(clip, gameCursor));
        POINT cursor{};
        GetCursorPos(&cursor);
        EXPECT_EQ(cursor, gameCursor);
        EXPECT_EQ(view_.visualCursor.x, -1.0f);

        gameProcessId_ = GetCurrentProcessId();
        SetWindowPos(game_, HWND_TOP, kGameLeft, kGameTop, 0, 0, SWP_NOSIZE);
        if (other_) DestroyWindow(other_);
        other_ = nullptr;
        pumpMessages();
    }
}

TEST_F(CursorSteeringTest, TheSystemCursorHidesWhileTheGameHasTheFocusAndComesBackWhenItLoses) {
    anchorAtMiddle();
    ports_.mouse.push_back(mouseOf(0.0f, 0.0f, {{MiddleDown, 0.0f}}));
    tickUntilSent(1);
    EXPECT_TRUE(ports_.cursorHidden);

    // Another window in front: the held button goes up and the cursor is shown and free.
    steering_.cursorTickStep(scene(), false);
    EXPECT_FALSE(ports_.cursorHidden);
    EXPECT_TRUE(ports_.restoredCountingUp);
    std::vector<FakePorts::Sent> sent = ports_.buttons();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].flags, static_cast<DWORD>(MOUSEEVENTF_MIDDLEUP));
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_FALSE(pinnedAt(clip, steering_.gameCursor()));

    // The game in front again: the map engages at the real cursor, hidden again.
    ClipCursor(nullptr);
    SetCursorPos(kMiddle.x - 40, kMiddle.y + 10);
    steering_.cursorTickStep(scene(), true);
    EXPECT_TRUE(ports_.cursorHidden);
    EXPECT_EQ(steering_.gameCursor(), (POINT{kMiddle.x - 40, kMiddle.y + 10}));
    GetClipCursor(&clip);
    EXPECT_TRUE(pinnedAt(clip, steering_.gameCursor()));

    // Shut down with no game tracked: the cursor's visibility is not counted up then.
    CursorScene noGame = scene();
    noGame.gameWindow = nullptr;
    steering_.releaseCursor(noGame);
    EXPECT_FALSE(ports_.cursorHidden);
    EXPECT_FALSE(ports_.restoredCountingUp);
}

}  // namespace

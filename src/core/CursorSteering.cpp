#include "core/CursorSteering.h"

#include "core/CursorMotion.h"
#include "core/FrameClock.h"
#include "core/SystemCursors.h"
#include "core/Ticks.h"
#include "input/PostedInput.h"
#include "target/GameFinder.h"
#include "text/Log.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr uint32_t kNudgeSettleMs = 20;
constexpr uint32_t kMotionLogIntervalMs = 200;
// How long a game in the back may take to come back to its messages before a button's up is
// posted to it.
constexpr UINT kPostedUpWaitMs = 250;

POINT cursorPosition() {
    POINT point{0, 0};
    GetCursorPos(&point);
    return point;
}

INPUT mouseEvent(DWORD flags, LONG dx, LONG dy, DWORD mouseData) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.mouseData = mouseData;
    input.mi.dwFlags = flags;
    input.mi.time = 0;
    input.mi.dwExtraInfo = InjectedInputTag;
    return input;
}

class DesktopPorts final : public CursorSteering::Ports {
public:
    DesktopPorts(InputHooks& hooks, SystemCursors& cursors) : hooks_(hooks), cursors_(cursors) {}

    bool sendInput(INPUT* inputs, UINT count) override {
        return SendInput(count, inputs, sizeof(INPUT)) == count;
    }
    MouseInput takeMouseInput() override { return hooks_.takeMouseInput(); }
    void dropButtonEvents() override { hooks_.dropButtonEvents(); }
    bool injectedClickSeen() const override { return hooks_.injectedClickSeen(); }
    void takeInjectedClickSeen() override { hooks_.takeInjectedClickSeen(); }
    uint32_t injectedMovesSeen() const override { return hooks_.injectedMovesSeen(); }
    void expectCursorWarp(POINT point) override { hooks_.expectCursorWarp(point); }
    void setGameFocused(bool focused) override { hooks_.setGameFocused(focused); }
    void setMouseCaptured(bool captured) override { hooks_.setMouseCaptured(captured); }
    void hideSystemCursor() override { cursors_.hide(); }
    void restoreSystemCursor(bool countUp) override { cursors_.restore(countUp); }
    bool systemCursorHidden() const override { return cursors_.hidden(); }

private:
    InputHooks& hooks_;
    SystemCursors& cursors_;
};

int64_t performanceFrequency() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

}  // namespace

CursorSteering::CursorSteering(InputHooks& hooks, SystemCursors& cursors)
    : desktopPorts_(std::make_unique<DesktopPorts>(hooks, cursors)), ports_(*desktopPorts_),
      qpcFrequency_(performanceFrequency()) {}

CursorSteering::CursorSteering(Ports& ports) : ports_(ports), qpcFrequency_(performanceFrequency()) {}

CursorSteering::~CursorSteering() = default;

void CursorSteering::setTransparentCursor(const CursorScene& scene) const {
    if (scene.blankCursor) SetCursor(scene.blankCursor);
}

void CursorSteering::unclipCursor() {
    if (!clipped_) return;
    ClipCursor(nullptr);
    clipped_ = false;
}

// A tiny move there and back makes the system and the game notice the cursor where it is (Wine
// may tell an old place before it).
POINT CursorSteering::nudgedCursorPosition() {
    INPUT nudge[2] = {mouseEvent(MOUSEEVENTF_MOVE, 1, 0, 0), mouseEvent(MOUSEEVENTF_MOVE, -1, 0, 0)};
    const uint32_t seenBefore = ports_.injectedMovesSeen();
    if (ports_.sendInput(nudge, 2)) {
        // Once the hook has seen both moves the system has taken them; without hooks, the bound.
        const uint32_t sent = GetTickCount();
        while (ports_.injectedMovesSeen() - seenBefore < 2 && ticksSince(GetTickCount(), sent) < kNudgeSettleMs)
            Sleep(1);
        if (benchLog_)
            Log::info(L"Bench nudge seen after %u ms (%u of 2 moves)", ticksSince(GetTickCount(), sent),
                      ports_.injectedMovesSeen() - seenBefore);
    } else {
        Log::warn(L"Nudge SendInput failed: %u", static_cast<unsigned>(GetLastError()));
    }
    return cursorPosition();
}

void CursorSteering::anchorCursor(const CursorScene& scene, bool gameFocused, std::optional<POINT> at) {
    unclipCursor();
    // Measured before the cursor is read, so that a window moved since the last measurement is
    // not taken for one moved under this anchor.
    measureWindows(scene);
    gameCursor_ = at ? *at : nudgedCursorPosition();
    lastPinnedPoint_ = gameCursor_;
    anchored_ = true;
    carry_ = {0.0f, 0.0f};
    remapPending_ = true;
    mapActive_ = gameFocused;
    scene.markViewDirty();
    ports_.setGameFocused(mapActive_);
    ports_.setMouseCaptured(true);
    // With another window in front the cursor stays the user's until the game is (the tick then
    // engages the map).
    if (mapActive_) {
        hideSystemCursor();
        cursorStep(scene);
    }
    Log::info(L"Mapped cursor anchor at %d,%d", static_cast<int>(gameCursor_.x), static_cast<int>(gameCursor_.y));
}

void CursorSteering::cursorTickStep(const CursorScene& scene, bool gameFocused) {
    if (!gameFocused) {
        if (mapActive_) letGoOfButtons(scene);
        mapActive_ = false;
        unclipCursor();
        if (ports_.systemCursorHidden()) restoreSystemCursor(scene.gameWindow != nullptr);
        return;
    }
    if (!mapActive_) {
        unclipCursor();
        refreshGeometry(scene);
        gameCursor_ = cursorPosition();
        anchored_ = true;
        mapActive_ = true;
        remapPending_ = true;
    }
    if (!ports_.systemCursorHidden()) hideSystemCursor();
    setTransparentCursor(scene);
    cursorStep(scene);
}

void CursorSteering::measureWindows(const CursorScene& scene) {
    ViewState& view = scene.view;
    const POINT originBefore = view.gameClientOrigin;
    measureGeometry(view, scene.overlayWindow, scene.gameWindow);
    geometryStale_ = false;
    // The game cursor is a point of the game: when the window moves it goes along, and the view
    // follows it. So do the clicks queued and the buttons held, which go down and up on game points.
    const LONG dx = view.gameClientOrigin.x - originBefore.x, dy = view.gameClientOrigin.y - originBefore.y;
    if (anchored_) {
        gameCursor_.x += dx;
        gameCursor_.y += dy;
    }
    clicks_.moveBy(dx, dy);
    moveHeldPoints(buttons_, dx, dy);
}

void CursorSteering::refreshGeometry(const CursorScene& scene) {
    if (geometryStale_) measureWindows(scene);
}

// The game window may have moved since it was measured, and the notice of it still be on its way.
void CursorSteering::followGameWindow(const CursorScene& scene) {
    POINT origin{0, 0};
    if (scene.gameWindow && ClientToScreen(scene.gameWindow, &origin) &&
        (origin.x != scene.view.gameClientOrigin.x || origin.y != scene.view.gameClientOrigin.y))
        geometryStale_ = true;
    refreshGeometry(scene);
}

void CursorSteering::cursorStep(const CursorScene& scene) {
    ViewState& view = scene.view;
    if (!scene.gameWindow || view.sourceSize.width == 0) return;
    // A click in flight keeps the cursor at its point; what the mouse did meanwhile waits in the
    // hooks and is taken once it has been delivered.
    if (!clicks_.idle()) {
        clickStep(scene);
        if (!clicks_.idle()) return;
    }
    const bool stretch = scene.stretchToMonitor;
    refreshGeometry(scene);
    updateUvRect(view, stretch);
    remapCursor(scene);

    const MouseInput mouse = ports_.takeMouseInput();
    if (!anchored_) {
        gameCursor_ = cursorPosition();
        anchored_ = true;
        remapPending_ = true;
        remapCursor(scene);
    }
    // Each button goes where the motion before it took the cursor (a double click stays at one
    // point, a drag keeps its path), then the rest of the motion follows.
    const FloatPair scale = fitScale(view, stretch);
    FloatPair moved{0.0f, 0.0f};
    const auto moveTo = [&](float x, float y) {
        if (x == moved.x && y == moved.y) return;
        const FloatPair step = mouseToCursorDelta(x - moved.x, y - moved.y, scene.mouseSensitivity, scale);
        moveGameCursor(view, step.x, step.y);
        moved = {x, y};
    };
    POINT at[MouseInput::kMaxEvents];
    for (int32_t i = 0; i < mouse.count; ++i) {
        moveTo(mouse.beforeX[i], mouse.beforeY[i]);
        at[i] = gameCursor_;
    }
    moveTo(mouse.dx, mouse.dy);
    if (mouse.dx != 0.0f || mouse.dy != 0.0f) {
        const FloatPair delta = mouseToCursorDelta(mouse.dx, mouse.dy, scene.mouseSensitivity, scale);
        const uint32_t now = GetTickCount();
        if (ticksSince(now, lastMotionLogTick_) > kMotionLogIntervalMs) {
            lastMotionLogTick_ = now;
            Log::info(L"Cursor d=%.1f,%.1f game=%d,%d center=%.1f,%.1f zoom=%.1f", delta.x, delta.y,
                      static_cast<int>(gameCursor_.x), static_cast<int>(gameCursor_.y), view.viewCenter.x,
                      view.viewCenter.y, view.zoom);
            benchMovePending_ = benchLog_;
        }
    }
    if (centerOnGameCursor(view, gameCursor_, anchored_, stretch)) scene.markViewDirty();

    // Clipping again on every tick cost more than the rest of the cursor step under Wine, and so
    // does asking where a cursor is that has not moved for a while (Wine asks the X server then);
    // the clip is read from memory the system shares.
    const POINT p = gameCursor_;
    RECT clipNow{0, 0, 0, 0};
    GetClipCursor(&clipNow);
    if (cursorPinNeeded(clipped_, p, lastPinnedPoint_, clipNow)) {
        ports_.expectCursorWarp(p);
        pinCursor(p);
        lastPinnedPoint_ = p;
    }

    for (int32_t i = 0; i < mouse.count; ++i) clicks_.pushCode(mouse.events[i], at[i]);
    clicks_.pushWheel(mouse.wheel, p);
    if (mouse.count > 0 || mouse.wheel != 0) {
        if (benchLog_) clickCost_.begin();
        clickStep(scene);
    }
    if (mouse.count > 0) {
        Log::info(L"Cursor click visual=%.0f,%.0f game=%d,%d events=%d first=%d", view.visualCursor.x,
                  view.visualCursor.y, static_cast<int>(at[0].x), static_cast<int>(at[0].y), static_cast<int>(mouse.count),
                  static_cast<int>(mouse.events[0]));
    }
}

void CursorSteering::remapCursor(const CursorScene& scene) {
    ViewState& view = scene.view;
    if (!remapPending_ || !view.sourceSize.known()) return;
    const bool stretch = scene.stretchToMonitor;
    refreshGeometry(scene);
    updateUvRect(view, stretch);
    if (!anchored_) {
        gameCursor_ = cursorPosition();
        anchored_ = true;
    }
    gameCursor_ = clampGameCursor(view, gameCursor_);
    centerOnGameCursor(view, gameCursor_, anchored_, stretch);
    remapPending_ = false;
    scene.markViewDirty();
    Log::info(L"Mapped cursor visual=%.0f,%.0f game=%d,%d", view.visualCursor.x, view.visualCursor.y,
              static_cast<int>(gameCursor_.x), static_cast<int>(gameCursor_.y));
}

void CursorSteering::moveGameCursor(const ViewState& view, float dx, float dy) {
    gameCursor_ = clampGameCursor(view, advanceCursor(gameCursor_, carry_, dx, dy));
}

bool CursorSteering::centerViewOnGameCursor(ViewState& view, bool stretchToMonitor) {
    return centerOnGameCursor(view, gameCursor_, anchored_, stretchToMonitor);
}

void CursorSteering::centerOnSwitchOnPoint(ViewState& view, bool stretchToMonitor) {
    // A second placement in one switch-on (the run's first frame had a new size) keeps the real
    // cursor the first one read.
    POINT start = switchOnPoint_ ? *switchOnPoint_ : nudgedCursorPosition();
    centerOnGameCursor(view, start, true, stretchToMonitor);
    switchOnPoint_ = start;
}

std::optional<POINT> CursorSteering::takeSwitchOnPoint() { return std::exchange(switchOnPoint_, std::nullopt); }

void CursorSteering::pinCursor(POINT point) {
    // A cursor clipped to the old pixel would be kept there: SetCursorPos stays inside the clip,
    // and the move that the new clip forces is not a real one (Wine leaves the X pointer behind).
    if (clipped_) ClipCursor(nullptr);
    SetCursorPos(point.x, point.y);
    const RECT pixel{point.x, point.y, point.x + 1, point.y + 1};
    ClipCursor(&pixel);
    clipped_ = true;
}

// One step of the clicks in flight: the next event goes out once the last one was seen and
// settled. The tick carries on drawing meanwhile.
void CursorSteering::clickStep(const CursorScene& scene) {
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    // What goes out is placed on the window where it is now.
    if (!clicks_.idle())
        followGameWindow(scene);
    else
        refreshGeometry(scene);
    const ClickSequence::Step step = clicks_.step(GetTickCount(), ports_.injectedClickSeen(), buttons_);
    if (step.action == ClickSequence::Action::Send) {
        const ClickSequence::Event& event = step.event;
        if (event.flag != MOUSEEVENTF_WHEEL) {
            // A point away from the pinned one (moved along with the game window) is a warp of
            // the cursor, not motion of the mouse.
            if (event.at.x != lastPinnedPoint_.x || event.at.y != lastPinnedPoint_.y) {
                ports_.expectCursorWarp(event.at);
                lastPinnedPoint_ = event.at;
            }
            pinCursor(event.at);
        }
        ports_.takeInjectedClickSeen();
        INPUT input = mouseEvent(event.flag, 0, 0, event.data);
        if (!ports_.sendInput(&input, 1) && event.flag != MOUSEEVENTF_WHEEL)
            Log::warn(L"SendInput click failed: %u", static_cast<unsigned>(GetLastError()));
    }
    if (step.action != ClickSequence::Action::None) setTransparentCursor(scene);
    clickCost_.addWork(millisecondsSince(start.QuadPart, qpcFrequency_));
    if (clicks_.idle()) clickCost_.end();
}

// Delivers everything in flight or queued before the tick goes on (the cursor map letting go).
void CursorSteering::finishClicks(const CursorScene& scene) {
    for (;;) {
        clickStep(scene);
        if (clicks_.idle()) return;
        Sleep(1);
    }
}

// The cursor map lets go: what is still queued no longer applies, and each button the game got a
// down of gets its up where it went down, before the mouse is the user's again.
void CursorSteering::letGoOfButtons(const CursorScene& scene) {
    ports_.dropButtonEvents();
    // The event in flight was sent: it gets its wait at its point, then its button's up if a down.
    clicks_.dropQueued();
    finishClicks(scene);
    // The held points go along with a window moved meanwhile before the ups are taken from them.
    // With none held nothing is measured: a game window just minimized or gone would take the
    // cursor along.
    if (std::any_of(std::begin(buttons_.held), std::end(buttons_.held),
                    [](const InjectedButtons::Held& button) { return button.down; }))
        followGameWindow(scene);
    ButtonInjection ups[InjectedButtons::kButtons];
    const int count = takeHeldUps(buttons_, ups);
    const HWND game = scene.gameWindow;
    for (int i = 0; i < count; ++i) {
        const POINT at = ups[i].at;
        ports_.expectCursorWarp(at);
        clicks_.pushUp(ups[i]);
        finishClicks(scene);
        lastPinnedPoint_ = at;
        // With another application in front over that point, the injected up is that one's (the
        // game's capture counts only while it is in front): the game is told directly as well.
        // With the game in front, its capture takes the injected up wherever its window went; an
        // up posted besides would be a second one, or overtake a down still queued for the game.
        // Posted behind what the game has not taken yet: a busy game may still hold the down queued.
        const HWND front = GetForegroundWindow();
        const bool gameInFront = front && (front == game || processIdOf(front) == scene.gameProcessId);
        const HWND under = WindowFromPoint(at);
        if (game && !gameInFront && under != game && processIdOf(under) != scene.gameProcessId) {
            POINT client = at;
            ScreenToClient(game, &client);
            postBehindQueuedInput(game, buttonUpMessage(ups[i].flag), buttonUpWParam(ups[i], buttons_),
                                  MAKELPARAM(client.x, client.y), kPostedUpWaitMs);
        }
    }
}

void CursorSteering::releaseCursor(const CursorScene& scene) {
    letGoOfButtons(scene);
    ports_.setMouseCaptured(false);
    mapActive_ = false;
    unclipCursor();
    if (anchored_) SetCursorPos(gameCursor_.x, gameCursor_.y);
    restoreSystemCursor(scene.gameWindow != nullptr);
    anchored_ = false;
    scene.view.visualCursor = {-1.0f, -1.0f};
}

void CursorSteering::hideSystemCursor() { ports_.hideSystemCursor(); }

void CursorSteering::restoreSystemCursor(bool countUp) { ports_.restoreSystemCursor(countUp); }

void CursorSteering::framePresented() {
    clickCost_.framePresented();
    if (benchMovePending_) {
        benchMovePending_ = false;
        Log::info(L"Bench move presented");
    }
}


#include "app/MagnifierApp.h"

#include "core/CursorMotion.h"
#include "core/Ticks.h"
#include "input/PostedInput.h"
#include "text/Log.h"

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

DWORD processOf(HWND window) {
    DWORD process = 0;
    if (window) GetWindowThreadProcessId(window, &process);
    return process;
}

}  // namespace

void MagnifierApp::setTransparentCursor() const {
    if (zoomOn && !playMode && game.window && overlay.transparentCursor()) SetCursor(overlay.transparentCursor());
}

void MagnifierApp::unclipCursor() {
    if (!cursorClipped) return;
    ClipCursor(nullptr);
    cursorClipped = false;
}

// A tiny move there and back makes the system and the game notice the cursor where it is (Wine
// may tell an old place before it).
POINT MagnifierApp::nudgedCursorPosition() {
    INPUT nudge[2] = {mouseEvent(MOUSEEVENTF_MOVE, 1, 0, 0), mouseEvent(MOUSEEVENTF_MOVE, -1, 0, 0)};
    const uint32_t seenBefore = inputHooks.injectedMovesSeen();
    if (SendInput(2, nudge, sizeof(INPUT)) == 2) {
        // Once the hook has seen both moves the system has taken them; without hooks, the bound.
        const uint32_t sent = GetTickCount();
        while (inputHooks.injectedMovesSeen() - seenBefore < 2 && ticksSince(GetTickCount(), sent) < kNudgeSettleMs)
            Sleep(1);
        if (benchLog)
            Log::info(L"Bench nudge seen after %u ms (%u of 2 moves)", ticksSince(GetTickCount(), sent),
                      inputHooks.injectedMovesSeen() - seenBefore);
    } else {
        Log::warn(L"Nudge SendInput failed: %u", static_cast<unsigned>(GetLastError()));
    }
    return cursorPosition();
}

void MagnifierApp::anchorCursor(std::optional<POINT> at) {
    unclipCursor();
    // Measured before the cursor is read, so that a window moved since the last measurement is
    // not taken for one moved under this anchor.
    measureWindows();
    gameCursor = at ? *at : nudgedCursorPosition();
    lastPinnedPoint = gameCursor;
    cursorAnchored = true;
    cursorCarry = {0.0f, 0.0f};
    remapPending = true;
    cursorMapActive = gameHasFocus();
    zoom.markViewDirty();
    inputHooks.setGameFocused(cursorMapActive);
    inputHooks.setMouseCaptured(true);
    // With another window in front the cursor stays the user's until the game is (the tick then
    // engages the map).
    if (cursorMapActive) {
        hideSystemCursor();
        cursorStep();
    }
    Log::info(L"Mapped cursor anchor at %d,%d", static_cast<int>(gameCursor.x), static_cast<int>(gameCursor.y));
}

// The tick's cursor step: engaged while the game has the focus, let go while it has not.
void MagnifierApp::cursorTickStep() {
    if (!gameHasFocus()) {
        if (cursorMapActive) letGoOfButtons();
        cursorMapActive = false;
        unclipCursor();
        if (systemCursors.hidden()) restoreSystemCursor();
        return;
    }
    if (!cursorMapActive) {
        unclipCursor();
        refreshGeometry();
        gameCursor = cursorPosition();
        cursorAnchored = true;
        cursorMapActive = true;
        remapPending = true;
    }
    if (!systemCursors.hidden()) hideSystemCursor();
    setTransparentCursor();
    cursorStep();
}

void MagnifierApp::measureWindows() {
    const POINT originBefore = zoom.view().gameClientOrigin;
    measureGeometry(zoom.view(), overlay.window(), game.window);
    geometryStale = false;
    // The game cursor is a point of the game: when the window moves it goes along, and the view
    // follows it. So do the clicks queued and the buttons held, which go down and up on game points.
    const POINT origin = zoom.view().gameClientOrigin;
    const LONG dx = origin.x - originBefore.x, dy = origin.y - originBefore.y;
    if (cursorAnchored) {
        gameCursor.x += dx;
        gameCursor.y += dy;
    }
    clicks.moveBy(dx, dy);
    moveHeldPoints(injectedButtons, dx, dy);
}

void MagnifierApp::refreshGeometry() {
    if (geometryStale) measureWindows();
}

void MagnifierApp::cursorStep() {
    if (!game.window || zoom.view().sourceSize.width == 0) return;
    // A click in flight keeps the cursor at its point; what the mouse did meanwhile waits in the
    // hooks and is taken once it has been delivered.
    if (!clicks.idle()) {
        clickStep();
        if (!clicks.idle()) return;
    }
    const bool stretch = settings.stretchToMonitor;
    refreshGeometry();
    updateUvRect(zoom.view(), stretch);
    remapCursor();

    const MouseInput mouse = inputHooks.takeMouseInput();
    if (!cursorAnchored) {
        gameCursor = cursorPosition();
        cursorAnchored = true;
        remapPending = true;
        remapCursor();
    }
    // Each button goes where the motion before it took the cursor (a double click stays at one
    // point, a drag keeps its path), then the rest of the motion follows.
    const FloatPair scale = fitScale(zoom.view(), stretch);
    FloatPair moved{0.0f, 0.0f};
    const auto moveTo = [&](float x, float y) {
        if (x == moved.x && y == moved.y) return;
        const FloatPair step = mouseToCursorDelta(x - moved.x, y - moved.y, settings.mouseSensitivity, scale);
        moveGameCursor(step.x, step.y);
        moved = {x, y};
    };
    POINT at[MouseInput::kMaxEvents];
    for (int32_t i = 0; i < mouse.count; ++i) {
        moveTo(mouse.beforeX[i], mouse.beforeY[i]);
        at[i] = gameCursor;
    }
    moveTo(mouse.dx, mouse.dy);
    if (mouse.dx != 0.0f || mouse.dy != 0.0f) {
        const FloatPair delta = mouseToCursorDelta(mouse.dx, mouse.dy, settings.mouseSensitivity, scale);
        const uint32_t now = GetTickCount();
        if (ticksSince(now, lastMotionLogTick) > kMotionLogIntervalMs) {
            lastMotionLogTick = now;
            Log::info(L"Cursor d=%.1f,%.1f game=%d,%d center=%.1f,%.1f zoom=%.1f", delta.x, delta.y,
                      static_cast<int>(gameCursor.x), static_cast<int>(gameCursor.y), zoom.view().viewCenter.x,
                      zoom.view().viewCenter.y, zoom.view().zoom);
            benchMovePending = benchLog;
        }
    }
    if (centerOnGameCursor(zoom.view(), gameCursor, cursorAnchored, stretch)) zoom.markViewDirty();

    // Clipping again on every tick cost more than the rest of the cursor step under Wine, and so
    // does asking where a cursor is that has not moved for a while (Wine asks the X server then);
    // the clip is read from memory the system shares.
    const POINT p = gameCursor;
    RECT clipNow{0, 0, 0, 0};
    GetClipCursor(&clipNow);
    if (cursorPinNeeded(cursorClipped, p, lastPinnedPoint, clipNow)) {
        inputHooks.expectCursorWarp(p);
        pinCursor(p);
        lastPinnedPoint = p;
    }

    for (int32_t i = 0; i < mouse.count; ++i) clicks.pushCode(mouse.events[i], at[i]);
    clicks.pushWheel(mouse.wheel, p);
    if (mouse.count > 0 || mouse.wheel != 0) {
        if (benchLog) clickCost.begin();
        clickStep();
    }
    if (mouse.count > 0) {
        const FloatPair visual = zoom.view().visualCursor;
        Log::info(L"Cursor click visual=%.0f,%.0f game=%d,%d events=%d first=%d", visual.x, visual.y,
                  static_cast<int>(at[0].x), static_cast<int>(at[0].y), static_cast<int>(mouse.count),
                  static_cast<int>(mouse.events[0]));
    }
}

void MagnifierApp::remapCursor() {
    if (!remapPending || !zoom.view().sourceSize.known()) return;
    const bool stretch = settings.stretchToMonitor;
    refreshGeometry();
    updateUvRect(zoom.view(), stretch);
    if (!cursorAnchored) {
        gameCursor = cursorPosition();
        cursorAnchored = true;
    }
    gameCursor = clampGameCursor(zoom.view(), gameCursor);
    centerOnGameCursor(zoom.view(), gameCursor, cursorAnchored, stretch);
    remapPending = false;
    zoom.markViewDirty();
    Log::info(L"Mapped cursor visual=%.0f,%.0f game=%d,%d", zoom.view().visualCursor.x, zoom.view().visualCursor.y,
              static_cast<int>(gameCursor.x), static_cast<int>(gameCursor.y));
}

void MagnifierApp::moveGameCursor(float dx, float dy) {
    gameCursor = clampGameCursor(zoom.view(), advanceCursor(gameCursor, cursorCarry, dx, dy));
}

void MagnifierApp::pinCursor(POINT point) {
    // A cursor clipped to the old pixel would be kept there: SetCursorPos stays inside the clip,
    // and the move that the new clip forces is not a real one (Wine leaves the X pointer behind).
    if (cursorClipped) ClipCursor(nullptr);
    SetCursorPos(point.x, point.y);
    const RECT pixel{point.x, point.y, point.x + 1, point.y + 1};
    ClipCursor(&pixel);
    cursorClipped = true;
}

// One step of the clicks in flight: the next event goes out once the last one was seen and
// settled. The tick carries on drawing meanwhile.
void MagnifierApp::clickStep() {
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    // The game window may have moved since it was measured, and the notice of it still be on its
    // way: what goes out is placed on the window where it is now.
    POINT origin{0, 0};
    if (!clicks.idle() && game.window && ClientToScreen(game.window, &origin) &&
        (origin.x != zoom.view().gameClientOrigin.x || origin.y != zoom.view().gameClientOrigin.y))
        geometryStale = true;
    refreshGeometry();
    const ClickSequence::Step step = clicks.step(GetTickCount(), inputHooks.injectedClickSeen(), injectedButtons);
    if (step.action == ClickSequence::Action::Send) {
        const ClickSequence::Event& event = step.event;
        if (event.flag != MOUSEEVENTF_WHEEL) {
            // A point away from the pinned one (moved along with the game window) is a warp of
            // the cursor, not motion of the mouse.
            if (event.at.x != lastPinnedPoint.x || event.at.y != lastPinnedPoint.y) {
                inputHooks.expectCursorWarp(event.at);
                lastPinnedPoint = event.at;
            }
            pinCursor(event.at);
        }
        inputHooks.takeInjectedClickSeen();
        INPUT input = mouseEvent(event.flag, 0, 0, event.data);
        if (SendInput(1, &input, sizeof(INPUT)) != 1 && event.flag != MOUSEEVENTF_WHEEL)
            Log::warn(L"SendInput click failed: %u", static_cast<unsigned>(GetLastError()));
    }
    if (step.action != ClickSequence::Action::None) setTransparentCursor();
    clickCost.addWork(millisecondsSince(start.QuadPart));
    if (clicks.idle()) clickCost.end();
}

// Delivers everything in flight or queued before the tick goes on (the cursor map letting go).
void MagnifierApp::finishClicks() {
    for (;;) {
        clickStep();
        if (clicks.idle()) return;
        Sleep(1);
    }
}

// The cursor map lets go: what is still queued no longer applies, and each button the game got a
// down of gets its up where it went down, before the mouse is the user's again.
void MagnifierApp::letGoOfButtons() {
    inputHooks.dropButtonEvents();
    // The event in flight was sent: it gets its wait at its point, then its button's up if a down.
    clicks.dropQueued();
    finishClicks();
    ButtonInjection ups[InjectedButtons::kButtons];
    const int count = takeHeldUps(injectedButtons, ups);
    for (int i = 0; i < count; ++i) {
        const POINT at = ups[i].at;
        inputHooks.expectCursorWarp(at);
        clicks.pushUp(ups[i]);
        finishClicks();
        lastPinnedPoint = at;
        // With another application in front over that point, the injected up is that one's (the
        // game's capture counts only while it is in front): the game is told directly as well.
        // With the game in front, its capture takes the injected up wherever its window went; an
        // up posted besides would be a second one, or overtake a down still queued for the game.
        // Posted behind what the game has not taken yet: a busy game may still hold the down queued.
        const HWND front = GetForegroundWindow();
        const bool gameInFront = front && (front == game.window || processOf(front) == game.processId);
        const HWND under = WindowFromPoint(at);
        if (game.window && !gameInFront && under != game.window && processOf(under) != game.processId) {
            POINT client = at;
            ScreenToClient(game.window, &client);
            postBehindQueuedInput(game.window, buttonUpMessage(ups[i].flag), buttonUpWParam(ups[i], injectedButtons),
                                  MAKELPARAM(client.x, client.y), kPostedUpWaitMs);
        }
    }
}

// Every way out of magnifying ends here: the game has every button up, and the real cursor is left
// where the drawn one was, free and visible.
void MagnifierApp::releaseCursor() {
    letGoOfButtons();
    inputHooks.setMouseCaptured(false);
    cursorMapActive = false;
    unclipCursor();
    if (cursorAnchored) SetCursorPos(gameCursor.x, gameCursor.y);
    restoreSystemCursor();
    cursorAnchored = false;
    zoom.view().visualCursor = {-1.0f, -1.0f};
}

void MagnifierApp::hideSystemCursor() { systemCursors.hide(); }

void MagnifierApp::restoreSystemCursor() { systemCursors.restore(game.window != nullptr); }

void MagnifierApp::drainInput() {
    inputHooks.pollPanInput();
    inputHooks.takeMouseInput();
}

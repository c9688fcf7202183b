#pragma once

#include "core/ClickCost.h"
#include "core/ClickSequence.h"
#include "core/FloatPair.h"
#include "core/InjectedButtons.h"
#include "core/ViewModel.h"
#include "input/InputHooks.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class SystemCursors;

// What the cursor is steered through, as the coordinator holds it at the call.
struct CursorScene {
    ViewState& view;
    // Called whenever the view must be drawn again.
    std::function<void()> markViewDirty;
    HWND gameWindow = nullptr;
    DWORD gameProcessId = 0;
    HWND overlayWindow = nullptr;
    bool stretchToMonitor = false;
    float mouseSensitivity = 1.0f;
    // Shown over our own windows while the drawn arrow stands for the cursor; null while it may not.
    HCURSOR blankCursor = nullptr;
};

// The game cursor while the magnifier is on: the real cursor anchored under the drawn arrow and
// pinned to one pixel, the mouse's motion carried onto the game cursor through the view, the
// buttons and the wheel injected at the game points they belong to, every injected down given its
// up when the map lets go, and the system cursor hidden meanwhile. Main thread.
class CursorSteering {
public:
    // What the steering sends and reads besides the real cursor: injected input, the hooks' record
    // of the mouse, and the system cursor's shapes.
    class Ports {
    public:
        virtual ~Ports() = default;
        // SendInput: true when every event went in.
        virtual bool sendInput(INPUT* inputs, UINT count) = 0;
        virtual MouseInput takeMouseInput() = 0;
        virtual void dropButtonEvents() = 0;
        virtual bool injectedClickSeen() const = 0;
        virtual void takeInjectedClickSeen() = 0;
        virtual uint32_t injectedMovesSeen() const = 0;
        virtual void expectCursorWarp(POINT point) = 0;
        virtual void setGameFocused(bool focused) = 0;
        virtual void setMouseCaptured(bool captured) = 0;
        virtual void hideSystemCursor() = 0;
        virtual void restoreSystemCursor(bool countUp) = 0;
        virtual bool systemCursorHidden() const = 0;
    };

    // The desktop's own: SendInput, the input hooks and the system cursor shapes.
    CursorSteering(InputHooks& hooks, SystemCursors& cursors);
    explicit CursorSteering(Ports& ports);
    ~CursorSteering();
    CursorSteering(const CursorSteering&) = delete;
    CursorSteering& operator=(const CursorSteering&) = delete;

    // --bench-log: the nudge's, the measured move's and the click's timing lines.
    void setBenchLog(bool on) { benchLog_ = on; }

    // The cursor map starts at `at`, or at the real cursor; engaged at once while the game has the
    // focus.
    void anchorCursor(const CursorScene& scene, bool gameFocused, std::optional<POINT> at = std::nullopt);
    // The tick's cursor step: engaged while the game has the focus, let go while it has not.
    void cursorTickStep(const CursorScene& scene, bool gameFocused);
    // Every way out of magnifying ends here: the game has every button up, and the real cursor is
    // left where the drawn one was, free and visible.
    void releaseCursor(const CursorScene& scene);
    void unclipCursor();
    void hideSystemCursor();
    void restoreSystemCursor(bool countUp);

    // The overlay's and the game's client areas into the view: measureWindows reads them now,
    // refreshGeometry only when something may have moved them since (markGeometryStale).
    void measureWindows(const CursorScene& scene);
    void refreshGeometry(const CursorScene& scene);
    void markGeometryStale() { geometryStale_ = true; }
    // The frame or the part of the client area it shows changed: an anchored map is placed again.
    void remapWhenAnchored() {
        if (anchored_) remapPending_ = true;
    }

    // Where the switch-on under way starts the game cursor, once its view is placed: read from the
    // real cursor at the first placement and kept for a second one; the view is centred on it.
    void centerOnSwitchOnPoint(ViewState& view, bool stretchToMonitor);
    void forgetSwitchOnPoint() { switchOnPoint_.reset(); }
    std::optional<POINT> takeSwitchOnPoint();

    // The pan moves the game cursor, and the view follows it, while the map is engaged.
    bool steersGameCursor() const { return anchored_ && mapActive_; }
    void moveGameCursor(const ViewState& view, float dx, float dy);
    // The view around the anchored game cursor; false when it is not anchored.
    bool centerViewOnGameCursor(ViewState& view, bool stretchToMonitor);
    POINT gameCursor() const { return gameCursor_; }
    // A button or wheel event is on its way to the game.
    bool clicksInFlight() const { return !clicks_.idle(); }

    // The benchmark's click figures: a tick's work, and a frame presented.
    std::optional<ClickCostSummary> tickDone(double busyMs) { return clickCost_.tickDone(busyMs); }
    void framePresented();

private:
    POINT nudgedCursorPosition();
    void cursorStep(const CursorScene& scene);
    void remapCursor(const CursorScene& scene);
    void followGameWindow(const CursorScene& scene);
    void pinCursor(POINT point);
    void clickStep(const CursorScene& scene);
    void finishClicks(const CursorScene& scene);
    void letGoOfButtons(const CursorScene& scene);
    void setTransparentCursor(const CursorScene& scene) const;

    std::unique_ptr<Ports> desktopPorts_;
    Ports& ports_;
    bool benchLog_ = false;
    int64_t qpcFrequency_ = 0;

    POINT gameCursor_{0, 0};
    std::optional<POINT> switchOnPoint_;
    FloatPair carry_;
    bool anchored_ = false;
    // Engaged: the game has the focus and the real cursor is pinned under the arrow.
    bool mapActive_ = false;
    bool clipped_ = false;
    POINT lastPinnedPoint_{-1, -1};
    // The game window or the overlay may have moved or changed size since the last measurement.
    bool geometryStale_ = true;
    bool remapPending_ = false;
    // Buttons the game has an injected down of, and where.
    InjectedButtons buttons_;
    // The button and wheel events on their way to the game, one at a time across ticks.
    ClickSequence clicks_;
    uint32_t lastMotionLogTick_ = 0;
    // A measured move (one with its "Cursor d=" line) waits for the Present of the frame after it.
    bool benchMovePending_ = false;
    ClickCost clickCost_;
};

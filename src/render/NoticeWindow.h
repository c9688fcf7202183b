#pragma once

#include "target/GameFinder.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

// A short message in a dark bar near the top of a monitor, as wide as its text (wrapped onto
// more lines only where the monitor is narrower): topmost, never activated, click-through,
// excluded from screen capture, hidden again after the time the caller gives.
// Only the latest notice is shown; nothing is queued. Main thread only.
class NoticeWindow {
public:
    // Asked before every notice; while it holds, notices are dropped so that a topmost window
    // never pushes a game out of exclusive full screen.
    using FullscreenCheck = bool (*)();

    explicit NoticeWindow(FullscreenCheck fullscreenActive = isExclusiveFullscreenActive);
    ~NoticeWindow();
    NoticeWindow(const NoticeWindow&) = delete;
    NoticeWindow& operator=(const NoticeWindow&) = delete;

    // Registers the class and creates the hidden window. False on failure.
    bool create(HINSTANCE instance);

    // Shows text on the monitor (the primary one when null) for durationMs, replacing whatever
    // notice is on screen and restarting the time.
    void show(HMONITOR monitor, const std::wstring& text, uint32_t durationMs);

    // Hides the notice once its time has come; called on every tick.
    void expire();
    // When expire next has something to do; none while no notice is pending.
    std::optional<uint32_t> dueAt() const {
        return expiresAt_ ? std::optional<uint32_t>(expiresAt_) : std::nullopt;
    }

    // Puts a notice that is on screen back above other topmost windows (the overlay re-asserts
    // its own place twice a second); nothing while no notice is showing.
    void keepOnTop();

    // Destroys the window; safe to call again or without create.
    void destroy();

    // The notice window; null before create and after destroy.
    HWND window() const { return hwnd_; }

private:
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    FullscreenCheck fullscreenActive_;
    HWND hwnd_ = nullptr;
    std::wstring text_;
    unsigned dpi_ = 96;     // the text's size was measured at this DPI
    bool wrapped_ = false;  // on more than one line
    uint32_t expiresAt_ = 0;  // GetTickCount deadline; 0 when nothing is pending
};

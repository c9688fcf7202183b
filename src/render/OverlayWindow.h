#pragma once

#include <windows.h>

// The window that shows the magnified picture: a borderless popup over the whole game monitor,
// topmost, never activated, transparent to the mouse and excluded from screen capture (unless
// LUMENVIK_ALLOW_CAPTURE is set to a non-empty value). It draws nothing itself; the renderer's
// swap chain fills its client area. Main thread only.
class OverlayWindow {
public:
    // SetWindowDisplayAffinity, replaceable so that its failure can be tried out.
    using DisplayAffinitySetter = BOOL(WINAPI*)(HWND, DWORD);

    explicit OverlayWindow(DisplayAffinitySetter setDisplayAffinity = &SetWindowDisplayAffinity);
    ~OverlayWindow();
    OverlayWindow(const OverlayWindow&) = delete;
    OverlayWindow& operator=(const OverlayWindow&) = delete;

    // Registers the class and creates the hidden 64 x 64 window with its transparent cursor.
    // False (logged) when the class or the window cannot be made.
    bool create(HINSTANCE instance);

    // Covers the whole monitor, taskbar included, and puts the window on top; does not show it.
    // Nothing without a window or a monitor.
    void placeOnMonitor(HMONITOR monitor);

    // Shows the window on top without activating it.
    void show();
    void hide();

    // Re-asserts the topmost position while shown; nothing while hidden.
    void keepTopmost();

    // Destroys the window and the cursor; safe to call again or without create.
    void destroy();

    HWND window() const { return hwnd_; }
    bool visible() const { return visible_; }
    // Creation excluded the window from screen capture.
    bool excludedFromCapture() const { return excludedFromCapture_; }

    // A cursor that leaves the screen unchanged, set while the program steers the game cursor;
    // null when it could not be made.
    HCURSOR transparentCursor() const { return transparentCursor_; }

private:
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    DisplayAffinitySetter setDisplayAffinity_;
    HWND hwnd_ = nullptr;
    HINSTANCE instance_ = nullptr;
    bool visible_ = false;
    bool excludedFromCapture_ = false;
    HCURSOR transparentCursor_ = nullptr;
};

// Whether LUMENVIK_ALLOW_CAPTURE is set to a non-empty value (any value, even "0"), which keeps
// the overlay visible to screen capture.
bool overlayCaptureAllowed();

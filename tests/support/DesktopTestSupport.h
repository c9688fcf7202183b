#pragma once

// Helpers for tests that make real windows: a message loop that runs until a condition holds,
// plain windows of the test's own, and reading the screen back through GDI.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

inline void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Pumps messages (and runs `tick`, like the application's loop) until the condition holds or
// `timeoutMs` have passed.
inline bool waitFor(const std::function<bool()>& condition, const std::function<void()>& tick = {},
                    ULONGLONG timeoutMs = 15000) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        pumpMessages();
        if (tick) tick();
        if (condition()) return true;
        if (GetTickCount64() - start > timeoutMs) return false;
        Sleep(15);
    }
}

// Keeps the loop running for a while, for checks that something does not happen; `pauseMs`
// between rounds sets how often `tick` runs.
inline void runFor(ULONGLONG ms, const std::function<void()>& tick = {}, DWORD pauseMs = 15) {
    const ULONGLONG start = GetTickCount64();
    while (GetTickCount64() - start < ms) {
        pumpMessages();
        if (tick) tick();
        Sleep(pauseMs);
    }
}

inline RECT primaryMonitorRect() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

inline RECT windowRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

inline bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

inline std::wstring titleOf(HWND window) {
    std::wstring title(static_cast<size_t>(std::max(GetWindowTextLengthW(window), 0)) + 1, L'\0');
    title.resize(static_cast<size_t>(std::max(GetWindowTextW(window, title.data(), static_cast<int>(title.size())), 0)));
    return title;
}

// Whether a comes before b in the z-order (nearer the top).
inline bool isAbove(HWND a, HWND b) {
    for (HWND w = GetWindow(b, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
        if (w == a) return true;
    return false;
}

// Registers a window class of the test the first time its name is asked for. The system fills
// the client area with `background` where the procedure leaves painting to it.
inline bool registerTestWindowClass(const wchar_t* name, WNDPROC procedure = DefWindowProcW,
                                    std::optional<COLORREF> background = std::nullopt) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &existing)) return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    if (background) windowClass.hbrBackground = CreateSolidBrush(*background);
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass) != 0;
}

// A window of a registered class with its outer edges at `rect`, painted once if it is visible.
inline HWND createTestWindow(const wchar_t* className, const wchar_t* title, DWORD style, const RECT& rect,
                             DWORD exStyle = 0, HWND owner = nullptr) {
    HWND window = CreateWindowExW(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window) UpdateWindow(window);
    pumpMessages();
    return window;
}

// Shows a window standing in for the game and gives it the foreground, as a played game has it.
inline void showInForeground(HWND window) {
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    UpdateWindow(window);
}

// 32-bit pixels, B G R and a fourth byte, from the top row down.
inline BITMAPINFO topDownPixelFormat(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// What the screen shows over a rectangle, read back through GDI.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first

    static ScreenArea read(const RECT& area) {
        ScreenArea shot;
        shot.left = area.left;
        shot.top = area.top;
        shot.width = area.right - area.left;
        shot.height = area.bottom - area.top;
        shot.pixels.assign(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height), 0);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info = topDownPixelFormat(shot.width, shot.height);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap && bits) {
            HGDIOBJ previous = SelectObject(memory, bitmap);
            BitBlt(memory, 0, 0, shot.width, shot.height, screen, area.left, area.top,
                   SRCCOPY | CAPTUREBLT);
            GdiFlush();
            const auto* source = static_cast<const uint32_t*>(bits);
            std::copy(source, source + shot.pixels.size(), shot.pixels.begin());
            SelectObject(memory, previous);
        }
        if (bitmap) DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return shot;
    }

    // The pixel at screen position (x, y), which must lie inside the area.
    uint32_t at(int x, int y) const { return atOffset(x - left, y - top); }

    // The pixel x columns right of and y rows below the area's top left corner.
    uint32_t atOffset(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Draws until the area has stayed the same for a few reads, and returns what it then shows: a
// presented frame reaches the screen a little later.
inline ScreenArea readWhenSteady(const RECT& area, const std::function<void()>& draw) {
    ScreenArea last;
    int unchanged = 0;
    for (int round = 0; round < 200; ++round) {
        draw();
        pumpMessages();
        Sleep(40);
        ScreenArea shot = ScreenArea::read(area);
        unchanged = shot.pixels == last.pixels ? unchanged + 1 : 0;
        last = std::move(shot);
        if (round >= 5 && unchanged >= 2) break;
    }
    return last;
}

inline int redOf(uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
inline int greenOf(uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
inline int blueOf(uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

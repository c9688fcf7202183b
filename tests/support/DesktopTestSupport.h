#pragma once

// Helpers for tests that make real windows: a message loop that runs until a condition holds,
// reading the screen back through GDI, and looking for lines in the program's log.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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

// Keeps the loop running for a while, for checks that something does not happen.
inline void runFor(ULONGLONG ms, const std::function<void()>& tick = {}) {
    const ULONGLONG start = GetTickCount64();
    while (GetTickCount64() - start < ms) {
        pumpMessages();
        if (tick) tick();
        Sleep(15);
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

inline std::string toUtf8(const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), bytes,
                        nullptr, nullptr);
    return narrow;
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
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = shot.width;
        info.bmiHeader.biHeight = -shot.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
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
    uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y - top) * static_cast<size_t>(width) +
                      static_cast<size_t>(x - left)];
    }
};

inline int redOf(uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
inline int greenOf(uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
inline int blueOf(uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

#include "target/WindowMode.h"

#include <cstdint>

const wchar_t* windowModeName(WindowMode mode) {
    switch (mode) {
    case WindowMode::Windowed: return L"windowed";
    case WindowMode::Borderless: return L"borderless";
    case WindowMode::ExclusiveSuspected: return L"exclusive-suspected";
    default: return L"unknown";
    }
}

bool coversMonitor(const RECT& window, const RECT& monitor) {
    // Some games leave a pixel or two uncovered at an edge and still count as full screen.
    constexpr int64_t tolerance = 2;
    return window.left <= int64_t{monitor.left} + tolerance &&
           window.top <= int64_t{monitor.top} + tolerance &&
           window.right >= int64_t{monitor.right} - tolerance &&
           window.bottom >= int64_t{monitor.bottom} - tolerance;
}

WindowMode windowModeOf(const RECT& window, const RECT& monitor, LONG style,
                        QUERY_USER_NOTIFICATION_STATE shellState) {
    if (!coversMonitor(window, monitor)) return WindowMode::Windowed;
    if (shellState == QUNS_RUNNING_D3D_FULL_SCREEN) return WindowMode::ExclusiveSuspected;
    // A title bar needs both caption bits; a lone border or dialog frame is still borderless.
    const bool fullCaption = (static_cast<DWORD>(style) & WS_CAPTION) == WS_CAPTION;
    return fullCaption ? WindowMode::Windowed : WindowMode::Borderless;
}

bool isUsableGeometry(bool iconic, const RECT& window) {
    if (iconic) return false;
    // Minimised windows sit near -32000; anything below -9999 is parked off-screen.
    if (window.left < -9999 || window.top < -9999) return false;
    const int64_t width = int64_t{window.right} - window.left;
    const int64_t height = int64_t{window.bottom} - window.top;
    return width >= 200 && height >= 200;
}

#include "app/HotkeyIds.h"
#include "app/MagnifierApp.h"
#include "app/ProcessEntry.h"
#include "text/Log.h"

namespace {

constexpr int kHotkeyCount = 6;

}  // namespace

bool MagnifierApp::registerHotkeys() {
    const Hotkey* keys[kHotkeyCount] = {&settings.hotkeyZoomIn, &settings.hotkeyZoomOut, &settings.hotkeyOff,
                                        &settings.hotkeySpeedDown, &settings.hotkeySpeedUp,
                                        &settings.hotkeyPlayMode};
    int ok[kHotkeyCount] = {};
    unsigned error[kHotkeyCount] = {};
    bool all = true;
    for (int i = 0; i < kHotkeyCount; ++i) {
        ok[i] = RegisterHotKey(messageWindow, i + 1, keys[i]->modifiers, keys[i]->key) ? 1 : 0;
        error[i] = ok[i] ? 0 : static_cast<unsigned>(GetLastError());
        all = all && ok[i];
    }
    Log::info(L"Hotkeys registered in=%d/%u out=%d/%u off=%d/%u spd-=%d/%u spd+=%d/%u play=%d/%u", ok[0], error[0],
              ok[1], error[1], ok[2], error[2], ok[3], error[3], ok[4], error[4], ok[5], error[5]);
    return all;
}

void MagnifierApp::unregisterHotkeys() {
    if (!messageWindow) return;
    for (int id = 1; id <= kHotkeyCount; ++id) UnregisterHotKey(messageWindow, id);
}

LRESULT MagnifierApp::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_HOTKEY: {
        const uint32_t now = GetTickCount();
        if (isHotkeyRepeat(wParam, lastHotkeyId, now, lastHotkeyTick)) return 0;
        lastHotkeyId = wParam;
        lastHotkeyTick = now;
        Log::info(L"WM_HOTKEY id=%u", static_cast<unsigned>(wParam));
        switch (wParam) {
        case HotkeyZoomIn: zoomIn(); return 0;
        case HotkeyZoomOut: zoomOut(); return 0;
        case HotkeyOff: offHotkey(); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
        }
    }
    case TrayCallbackMessage:
        // The tray icon and a second start of the program both land here.
        settingsWindow.handleTrayMessage(lParam);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

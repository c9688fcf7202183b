#include "app/HotkeyIds.h"
#include "app/MagnifierApp.h"
#include "app/ProcessEntry.h"
#include "text/Log.h"

namespace {

// The largest raw input record read; a mouse record is far smaller.
constexpr UINT kRawInputBytes = 256;

}  // namespace

bool MagnifierApp::registerHotkeys() {
    int ok[kHotkeyCount] = {};
    unsigned error[kHotkeyCount] = {};
    bool all = true;
    for (int i = 0; i < kHotkeyCount; ++i) {
        const Hotkey& key = settings.*kHotkeyFields[i];
        ok[i] = RegisterHotKey(messageWindow, i + 1, key.modifiers, key.key) ? 1 : 0;
        error[i] = ok[i] ? 0 : static_cast<unsigned>(GetLastError());
        all = all && ok[i];
    }
    Log::info(L"Hotkeys registered in=%d/%u out=%d/%u off=%d/%u spd-=%d/%u spd+=%d/%u play=%d/%u overview=%d/%u",
              ok[0], error[0], ok[1], error[1], ok[2], error[2], ok[3], error[3], ok[4], error[4], ok[5], error[5],
              ok[6], error[6]);
    return all;
}

void MagnifierApp::unregisterHotkeys() {
    if (!messageWindow) return;
    for (int id = 1; id <= kHotkeyCount; ++id) UnregisterHotKey(messageWindow, id);
}

void MagnifierApp::onRawInput(LPARAM lParam) {
    const auto handle = reinterpret_cast<HRAWINPUT>(lParam);
    UINT size = 0;
    if (GetRawInputData(handle, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER)) != 0) return;
    if (size < 1 || size > kRawInputBytes) return;
    alignas(RAWINPUT) BYTE buffer[kRawInputBytes] = {};
    UINT got = size;
    if (GetRawInputData(handle, RID_INPUT, buffer, &got, sizeof(RAWINPUTHEADER)) != size) return;
    const auto* input = reinterpret_cast<const RAWINPUT*>(buffer);
    if (input->header.dwType != RIM_TYPEMOUSE) return;
    const RAWMOUSE& mouse = input->data.mouse;
    // A record's buttons mark where the hook's buttons went along the motion: at its start.
    inputHooks.addRawMouseButtons(mouse.usButtonFlags, static_cast<uint32_t>(GetMessageTime()));
    RawMouseAreas areas;
    if ((mouse.usFlags & MOUSE_MOVE_ABSOLUTE) != 0) {
        areas = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                 GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    }
    const RawMouseDelta delta = rawMouseMotion.take(
        {reinterpret_cast<uintptr_t>(input->header.hDevice), mouse.usFlags, mouse.lLastX, mouse.lLastY, mouse.usButtonFlags},
        areas);
    inputHooks.addRawMouseDelta(delta.dx, delta.dy);
}

void MagnifierApp::recordCommand(AppCommand command) {
    // A switch-on waiting for its first frame pumps messages inside the tick: what arrives then
    // acts at once, so that an off can end the wait.
    if (switchingOn) {
        applyCommand(command);
        return;
    }
    commands.push_back(command);
}

void MagnifierApp::applyCommands() {
    // A switch-on's wait for its first frame calls this again for the commands behind its own.
    while (!commands.empty()) {
        const AppCommand command = commands.front();
        commands.pop_front();
        applyCommand(command);
    }
}

void MagnifierApp::applyCommand(AppCommand command) {
    // A zoom hotkey during a switch-on's wait for the first frame would switch on inside it.
    if (switchingOn && command.kind == AppCommand::Kind::Hotkey &&
        (command.value == HotkeyZoomIn || command.value == HotkeyZoomOut))
        return;
    if (command.kind == AppCommand::Kind::Tray) {
        applyTrayAction(static_cast<TrayAction>(command.value));
        return;
    }
    switch (command.value) {
    case HotkeyZoomIn: zoomIn(); return;
    case HotkeyZoomOut: zoomOut(); return;
    case HotkeyOff: offHotkey(); return;
    case HotkeySpeedDown: changePanSpeed(-1); return;
    case HotkeySpeedUp: changePanSpeed(+1); return;
    case HotkeyPlayMode: togglePlayMode(); return;
    case HotkeyOverview: toggleOverview(); return;
    default: return;
    }
}

LRESULT MagnifierApp::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_HOTKEY: {
        // The hook and the poll post with lParam 0; the system's own report carries the keys.
        if (lParam != 0 && !inputHooks.claimRegisteredHotkey(static_cast<int>(wParam) - 1)) return 0;
        const uint32_t now = GetTickCount();
        if (isHotkeyRepeat(wParam, lastHotkeyId, now, lastHotkeyTick)) return 0;
        lastHotkeyId = wParam;
        lastHotkeyTick = now;
        Log::info(L"WM_HOTKEY id=%u", static_cast<unsigned>(wParam));
        if (wParam < HotkeyZoomIn || wParam > HotkeyOverview) return DefWindowProcW(window, message, wParam, lParam);
        recordCommand({AppCommand::Kind::Hotkey, static_cast<int>(wParam)});
        return 0;
    }
    case WM_INPUT:
        onRawInput(lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_DEVICECHANGE:
        inputHooks.onDeviceChange(wParam, lParam);
        return TRUE;
    case WM_TIMER:
        if (wParam != kModalTickTimer) return DefWindowProcW(window, message, wParam, lParam);
        tickInModalLoop();
        return 0;
    case TrayCallbackMessage:
        // The tray icon and a second start of the program both land here. The shell may send
        // rather than post it, past the main loop, and its menu runs a loop of its own.
        armModalTick();
        settingsWindow.handleTrayMessage(lParam);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

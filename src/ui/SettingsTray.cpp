#include "app/ProcessEntry.h"
#include "ui/ProgramIcon.h"
#include "ui/SettingsWindow.h"

#include <shellapi.h>

namespace {

constexpr UINT kTrayIconId = 1;
constexpr UINT_PTR kOpenSettingsCommand = 200;
constexpr UINT_PTR kExitCommand = 201;
constexpr wchar_t kShellWatchClass[] = L"LumenvikShellWatch";

bool addIconToShell(HWND owner) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = owner;
    icon.uID = kTrayIconId;
    icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    icon.uCallbackMessage = TrayCallbackMessage;
    icon.hIcon = programIcon(IconSize::Small);
    lstrcpynW(icon.szTip, L"Lumenvik", ARRAYSIZE(icon.szTip));
    return Shell_NotifyIconW(NIM_ADD, &icon) != FALSE;
}

}  // namespace

void SettingsWindow::addTrayIcon() {
    if (!trayOwner_ || trayIconAdded_) return;
    // Without an icon the window is still reachable at start-up and through a second start.
    trayIconAdded_ = addIconToShell(trayOwner_);
}

void SettingsWindow::createShellWatch() {
    if (!trayOwner_ || shellWatch_) return;
    taskbarCreatedMessage_ = RegisterWindowMessageW(L"TaskbarCreated");
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &SettingsWindow::shellWatchProc;
    windowClass.hInstance = instance_;
    windowClass.lpszClassName = kShellWatchClass;
    if (!taskbarCreatedMessage_ ||
        (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS))
        return;
    shellWatch_ = CreateWindowExW(WS_EX_TOOLWINDOW, kShellWatchClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  instance_, nullptr);
    if (!shellWatch_) return;
    SetWindowLongPtrW(shellWatch_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // A run with raised rights still hears the shell of the user's session.
    ChangeWindowMessageFilterEx(shellWatch_, taskbarCreatedMessage_, MSGFLT_ALLOW, nullptr);
}

LRESULT CALLBACK SettingsWindow::shellWatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<SettingsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == self->taskbarCreatedMessage_) {
        // A restarted shell has forgotten every icon. Should this one still be there after all,
        // the add fails and the icon stays as it was.
        if (self->trayOwner_ && addIconToShell(self->trayOwner_)) self->trayIconAdded_ = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void SettingsWindow::removeTrayIcon() {
    if (!trayIconAdded_) return;
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = trayOwner_;
    icon.uID = kTrayIconId;
    Shell_NotifyIconW(NIM_DELETE, &icon);
    trayIconAdded_ = false;
}

void SettingsWindow::handleTrayMessage(LPARAM mouseMessage) {
    switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: show(); break;
    case WM_RBUTTONUP: showTrayMenu(); break;
    default: break;
    }
}

void SettingsWindow::showTrayMenu() {
    POINT at{};
    GetCursorPos(&at);
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuW(menu, MF_STRING, kOpenSettingsCommand, uiText(54).c_str());
    AppendMenuW(menu, MF_STRING, kExitCommand, uiText(55).c_str());

    HWND owner = window_;
    HWND temporaryOwner = nullptr;
    if (!owner) {
        temporaryOwner =
            CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, at.x, at.y, 0, 0, nullptr, nullptr, instance_, nullptr);
        owner = temporaryOwner;
    }
    UINT_PTR chosen = 0;
    if (!owner) {
        TrackPopupMenu(menu, 0, at.x, at.y, 0, trayOwner_, nullptr);
        DestroyMenu(menu);
    } else {
        // The menu only closes on a click elsewhere while its owner has the foreground.
        SetForegroundWindow(owner);
        chosen = static_cast<UINT_PTR>(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr));
        PostMessageW(owner, WM_NULL, 0, 0);
        if (temporaryOwner) DestroyWindow(temporaryOwner);
        DestroyMenu(menu);
    }
    if (chosen == kOpenSettingsCommand) {
        show();
    } else if (chosen == kExitCommand && client_) {
        client_->requestExit();
    }
}

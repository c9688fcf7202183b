#include "app/ProcessEntry.h"
#include "ui/OwnerWindowProc.h"
#include "ui/ProgramIcon.h"
#include "ui/SettingsWindow.h"

#include <shellapi.h>

namespace {

constexpr UINT kTrayIconId = 1;
constexpr wchar_t kShellWatchClass[] = L"LumenvikShellWatch";

bool addIconToShell(HWND owner, const std::wstring& tip) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = owner;
    icon.uID = kTrayIconId;
    icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    icon.uCallbackMessage = TrayCallbackMessage;
    icon.hIcon = programIcon(IconSize::Small);
    lstrcpynW(icon.szTip, tip.c_str(), ARRAYSIZE(icon.szTip));
    return Shell_NotifyIconW(NIM_ADD, &icon) != FALSE;
}

}  // namespace

void SettingsWindow::addTrayIcon() {
    if (!trayOwner_ || trayIconAdded_) return;
    // Without an icon the window is still reachable at start-up and through a second start.
    trayIconAdded_ = addIconToShell(trayOwner_, trayTip_);
}

void SettingsWindow::createShellWatch() {
    if (!trayOwner_ || shellWatch_) return;
    taskbarCreatedMessage_ = RegisterWindowMessageW(L"TaskbarCreated");
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &ownerWindowProc<SettingsWindow, &SettingsWindow::shellWatchMessage>;
    windowClass.hInstance = instance_;
    windowClass.lpszClassName = kShellWatchClass;
    if (!taskbarCreatedMessage_ ||
        (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS))
        return;
    shellWatch_ = CreateWindowExW(WS_EX_TOOLWINDOW, kShellWatchClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  instance_, this);
    if (!shellWatch_) return;
    // A run with raised rights still hears the shell of the user's session.
    ChangeWindowMessageFilterEx(shellWatch_, taskbarCreatedMessage_, MSGFLT_ALLOW, nullptr);
}

LRESULT SettingsWindow::shellWatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == taskbarCreatedMessage_) {
        // A restarted shell has forgotten every icon. Should this one still be there after all,
        // the add fails and the icon stays as it was.
        if (trayOwner_ && addIconToShell(trayOwner_, trayTip_)) trayIconAdded_ = true;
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

void SettingsWindow::setTrayTip(const std::wstring& tip) {
    if (tip == trayTip_) return;
    trayTip_ = tip;
    if (!trayIconAdded_) return;
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = trayOwner_;
    icon.uID = kTrayIconId;
    icon.uFlags = NIF_TIP;
    lstrcpynW(icon.szTip, trayTip_.c_str(), ARRAYSIZE(icon.szTip));
    Shell_NotifyIconW(NIM_MODIFY, &icon);
}

void SettingsWindow::runTrayCommand(unsigned command) {
    switch (command) {
    case kTrayOpenSettings: show(); break;
    case kTrayExit:
        if (client_) client_->requestExit();
        break;
    case kTraySwitchOnOrOff:
        if (client_) client_->trayAction(TrayAction::SwitchOnOrOff);
        break;
    case kTrayPlayMode:
        if (client_) client_->trayAction(TrayAction::PlayMode);
        break;
    case kTrayPause:
        if (client_) client_->trayAction(TrayAction::Pause);
        break;
    default: break;  // dismissed
    }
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
    const TrayFacts facts = client_ ? client_->trayFacts() : TrayFacts{};
    for (const TrayMenuEntry& entry : trayMenuEntries(facts)) {
        if (entry.command == 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT flags = MF_STRING | (entry.checked ? MF_CHECKED : 0u) | (entry.enabled ? 0u : MF_GRAYED);
        AppendMenuW(menu, flags, entry.command, uiText(entry.text).c_str());
    }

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
    runTrayCommand(static_cast<unsigned>(chosen));
}

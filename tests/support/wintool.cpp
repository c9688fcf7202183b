// A small helper the end-to-end tests run inside the same Wine prefix as the program:
// it looks windows up and posts messages the way another Windows process would.
//
//   wintool find-message CLASS         prints the message-only window's handle and process id
//   wintool post-message CLASS MSG WPARAM LPARAM [MSG WPARAM LPARAM ...]
//   wintool post-thread-quit CLASS CODE   posts WM_QUIT to the thread owning that window
//   wintool hold-mutex SECONDS          holds the single-instance mutex without any window
//   wintool mutex-exists                exit code 0 when some process holds the mutex
//   wintool hold-file PATH SECONDS [exclusive]
//                                       keeps PATH open sharing only reading (with exclusive:
//                                       sharing nothing), as an editor or a virus scanner may;
//                                       prints "held" once it is open
//   wintool show-window HWND SW         ShowWindow with that command (6 minimise, 9 restore)
//   wintool move-window HWND X Y W H    SetWindowPos to that outer rectangle, without activating
//   wintool list-windows CLASS          prints "hwnd visible left top right bottom exstyle" of
//                                       each top-level window of that class
//   wintool post-window CLASS MSG WPARAM LPARAM   the same to the top-level window of CLASS
//   wintool child-rect CLASS ID        prints "left top right bottom" of a child control, on screen
//   wintool child-text CLASS ID        prints a child control's text as UTF-8
//   wintool list-rows CLASS ID         prints each row of a child list box as UTF-8, one a line
//   wintool cursor-state                prints "pos X Y clip L T R B shown 0|1 blank 0|1" of the real
//                                       cursor; blank: the standard arrow shows nothing
//   wintool foreground HWND             SetForegroundWindow, then prints "front HWND" with the
//                                       foreground window it finds; with MS and BACK, hands the
//                                       foreground back to BACK after MS milliseconds and prints
//                                       "back HWND" likewise
//   wintool hold-hotkey MODIFIERS VK SECONDS   holds a global hotkey, as another program may;
//                                       prints "held" once registered and "hotkey" for each
//                                       press the system hands it
//   wintool monitors                   prints "left top right bottom primary 0|1" of each monitor
//   wintool terminate PID               ends that process at once, as a crash or kill would
//   wintool tray-icon HWND ID           exit code 0 when the shell holds the tray icon ID of that
//                                       window (modifying it succeeds), 1 when it does not
//   wintool play-first-instance OUTFILE SECONDS
//       holds the single-instance mutex and a "LumenvikMessage" window, and writes every
//       message it receives there as "msg wparam lparam" lines
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

HWND findMessageWindow(const wchar_t* className) {
    return FindWindowExW(HWND_MESSAGE, nullptr, className, nullptr);
}

unsigned long long parseNumber(const wchar_t* text) { return std::wcstoull(text, nullptr, 0); }

FILE* recordFile = nullptr;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_APP && recordFile) {
        std::fprintf(recordFile, "0x%X %llu %lld\n", message, static_cast<unsigned long long>(wParam),
                     static_cast<long long>(lParam));
        std::fflush(recordFile);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr wchar_t kMutexName[] = L"Local\\LumenvikSingleInstance";

void pumpMessagesFor(unsigned seconds) {
    const DWORD until = GetTickCount() + seconds * 1000;
    MSG msg;
    while (static_cast<int>(until - GetTickCount()) > 0) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

int holdMutex(unsigned seconds) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kMutexName);
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 2;
    pumpMessagesFor(seconds);
    CloseHandle(mutex);
    return 0;
}

int holdFile(const wchar_t* path, unsigned seconds, DWORD share) {
    HANDLE file = CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(seconds * 1000);
    CloseHandle(file);
    return 0;
}

int playFirstInstance(const wchar_t* outPath, unsigned seconds) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kMutexName);
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 2;
    recordFile = _wfopen(outPath, L"w");
    if (!recordFile) return 3;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = recordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LumenvikMessage";
    if (!RegisterClassExW(&wc)) return 4;
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"LumenvikMsg", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, wc.hInstance, nullptr);
    if (!window) return 5;
    std::fprintf(recordFile, "ready\n");
    std::fflush(recordFile);
    pumpMessagesFor(seconds);
    DestroyWindow(window);
    std::fclose(recordFile);
    CloseHandle(mutex);
    return 0;
}

void printUtf8(const wchar_t* text) {
    char utf8[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%s\n", utf8);
}

// Whether the standard arrow is a cursor that shows nothing: a monochrome mask whose AND half is
// all ones and whose XOR half is all zeros.
bool arrowIsBlank() {
    ICONINFO info{};
    if (!GetIconInfo(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), &info)) return false;  // IDC_ARROW
    bool blank = false;
    if (!info.hbmColor && info.hbmMask) {
        BITMAP mask{};
        GetObjectW(info.hbmMask, sizeof mask, &mask);
        std::string bits(static_cast<size_t>(mask.bmWidthBytes) * static_cast<size_t>(mask.bmHeight), '\0');
        GetBitmapBits(info.hbmMask, static_cast<LONG>(bits.size()), bits.data());
        const size_t half = bits.size() / 2;
        blank = half > 0 && bits.find_first_not_of('\xFF') >= half &&
                bits.find_first_not_of('\0', half) == std::string::npos;
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return blank;
}

}  // namespace

BOOL CALLBACK printWindowOfClass(HWND window, LPARAM className) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    if (std::wcscmp(name, reinterpret_cast<const wchar_t*>(className)) != 0) return TRUE;
    RECT r{};
    GetWindowRect(window, &r);
    std::printf("0x%llX %d %ld %ld %ld %ld 0x%08lX\n",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)),
                IsWindowVisible(window) ? 1 : 0, r.left, r.top, r.right, r.bottom,
                static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)));
    return TRUE;
}

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"find-message" && argc == 3) {
        HWND window = findMessageWindow(argv[2]);
        if (!window) return 1;
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        std::printf("%p %lu\n", static_cast<void*>(window), pid);
        return 0;
    }
    if (command == L"post-message" && argc >= 6 && (argc - 3) % 3 == 0) {
        HWND window = findMessageWindow(argv[2]);
        if (!window) return 1;
        // Several messages are posted back to back, so that they wait in the queue together.
        for (int i = 3; i < argc; i += 3) {
            if (!PostMessageW(window, static_cast<UINT>(parseNumber(argv[i])), static_cast<WPARAM>(parseNumber(argv[i + 1])),
                              static_cast<LPARAM>(parseNumber(argv[i + 2]))))
                return 2;
        }
        return 0;
    }
    if (command == L"post-window" && argc == 6) {
        HWND window = FindWindowW(argv[2], nullptr);
        if (!window) return 1;
        return PostMessageW(window, static_cast<UINT>(parseNumber(argv[3])),
                            static_cast<WPARAM>(parseNumber(argv[4])),
                            static_cast<LPARAM>(parseNumber(argv[5]))) ? 0 : 2;
    }
    if ((command == L"child-rect" || command == L"child-text") && argc == 4) {
        HWND window = FindWindowW(argv[2], nullptr);
        HWND child = window ? GetDlgItem(window, static_cast<int>(parseNumber(argv[3]))) : nullptr;
        if (!child) return 1;
        if (command == L"child-rect") {
            RECT r{};
            GetWindowRect(child, &r);
            std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
            return 0;
        }
        // GetWindowText does not ask a control of another process for its text; WM_GETTEXT does.
        wchar_t text[1024] = {};
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(child, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
        printUtf8(text);
        return 0;
    }
    if (command == L"list-rows" && argc == 4) {
        HWND window = FindWindowW(argv[2], nullptr);
        HWND list = window ? GetDlgItem(window, static_cast<int>(parseNumber(argv[3]))) : nullptr;
        if (!list) return 1;
        const LRESULT rows = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < rows; ++i) {
            wchar_t text[1024] = {};
            if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < 1024)
                SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            printUtf8(text);
        }
        return 0;
    }
    if (command == L"post-thread-quit" && argc == 4) {
        HWND window = findMessageWindow(argv[2]);
        if (!window) return 1;
        const DWORD thread = GetWindowThreadProcessId(window, nullptr);
        return PostThreadMessageW(thread, WM_QUIT, static_cast<WPARAM>(parseNumber(argv[3])), 0) ? 0 : 2;
    }
    if (command == L"hold-mutex" && argc == 3) {
        return holdMutex(static_cast<unsigned>(parseNumber(argv[2])));
    }
    if (command == L"mutex-exists" && argc == 2) {
        HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kMutexName);
        if (!mutex) return 1;
        CloseHandle(mutex);
        return 0;
    }
    if (command == L"hold-file" && (argc == 4 || (argc == 5 && std::wstring(argv[4]) == L"exclusive"))) {
        return holdFile(argv[2], static_cast<unsigned>(parseNumber(argv[3])), argc == 5 ? 0 : FILE_SHARE_READ);
    }
    if (command == L"show-window" && argc == 4) {
        HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(parseNumber(argv[2])));
        ShowWindow(window, static_cast<int>(parseNumber(argv[3])));
        return IsWindow(window) ? 0 : 1;
    }
    if (command == L"move-window" && argc == 7) {
        HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(parseNumber(argv[2])));
        const auto coordinate = [&](int i) { return static_cast<int>(std::wcstol(argv[i], nullptr, 0)); };
        return SetWindowPos(window, nullptr, coordinate(3), coordinate(4), coordinate(5), coordinate(6),
                            SWP_NOZORDER | SWP_NOACTIVATE) ? 0 : 1;
    }
    if (command == L"list-windows" && argc == 3) {
        EnumWindows(printWindowOfClass, reinterpret_cast<LPARAM>(argv[2]));
        return 0;
    }
    if (command == L"monitors" && argc == 2) {
        EnumDisplayMonitors(
            nullptr, nullptr,
            [](HMONITOR monitor, HDC, LPRECT, LPARAM) -> BOOL {
                MONITORINFO info{};
                info.cbSize = sizeof info;
                if (GetMonitorInfoW(monitor, &info))
                    std::printf("%ld %ld %ld %ld primary %d\n", info.rcMonitor.left, info.rcMonitor.top,
                                info.rcMonitor.right, info.rcMonitor.bottom,
                                (info.dwFlags & MONITORINFOF_PRIMARY) ? 1 : 0);
                return TRUE;
            },
            0);
        return 0;
    }
    if (command == L"cursor-state" && argc == 2) {
        POINT pos{};
        RECT clip{};
        CURSORINFO info{};
        info.cbSize = sizeof info;
        GetCursorPos(&pos);
        GetClipCursor(&clip);
        GetCursorInfo(&info);
        std::printf("pos %ld %ld clip %ld %ld %ld %ld shown %d blank %d\n", pos.x, pos.y, clip.left, clip.top,
                    clip.right, clip.bottom, (info.flags & CURSOR_SHOWING) ? 1 : 0, arrowIsBlank() ? 1 : 0);
        return 0;
    }
    if (command == L"foreground" && (argc == 3 || argc == 5)) {
        HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(parseNumber(argv[2])));
        // Wine hands the foreground over asynchronously: what is in front is read once it took.
        const auto frontAfter = [](HWND wanted) {
            for (int i = 0; i < 200 && GetForegroundWindow() != wanted; ++i) Sleep(5);
            return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(GetForegroundWindow()));
        };
        if (!SetForegroundWindow(window)) return 2;
        std::printf("front 0x%llX\n", frontAfter(window));
        if (argc == 5) {
            Sleep(static_cast<DWORD>(parseNumber(argv[3])));
            const HWND back = reinterpret_cast<HWND>(static_cast<uintptr_t>(parseNumber(argv[4])));
            SetForegroundWindow(back);
            std::printf("back 0x%llX\n", frontAfter(back));
        }
        return 0;
    }
    if (command == L"hold-hotkey" && argc == 5) {
        if (!RegisterHotKey(nullptr, 1, static_cast<UINT>(parseNumber(argv[2])), static_cast<UINT>(parseNumber(argv[3]))))
            return 2;
        std::printf("held\n");
        std::fflush(stdout);
        const DWORD until = GetTickCount() + static_cast<DWORD>(parseNumber(argv[4])) * 1000;
        MSG msg;
        while (static_cast<int>(until - GetTickCount()) > 0) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_HOTKEY) {
                    std::printf("hotkey\n");
                    std::fflush(stdout);
                }
                DispatchMessageW(&msg);
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        UnregisterHotKey(nullptr, 1);
        return 0;
    }
    if (command == L"tray-icon" && argc == 4) {
        NOTIFYICONDATAW icon{};
        icon.cbSize = sizeof icon;
        icon.hWnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(parseNumber(argv[2])));
        icon.uID = static_cast<UINT>(parseNumber(argv[3]));
        icon.uFlags = NIF_TIP;
        lstrcpynW(icon.szTip, L"Lumenvik", ARRAYSIZE(icon.szTip));
        return Shell_NotifyIconW(NIM_MODIFY, &icon) ? 0 : 1;
    }
    if (command == L"terminate" && argc == 3) {
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(parseNumber(argv[2])));
        if (!process) return 1;
        const BOOL ended = TerminateProcess(process, 9);
        CloseHandle(process);
        return ended ? 0 : 2;
    }
    if (command == L"play-first-instance" && argc == 4) {
        return playFirstInstance(argv[2], static_cast<unsigned>(parseNumber(argv[3])));
    }
    std::fprintf(stderr, "usage: wintool find-message|post-message|post-thread-quit|hold-mutex|mutex-exists|"
                         "hold-file|show-window|move-window|list-windows|post-window|child-rect|child-text|list-rows|"
                         "cursor-state|foreground|hold-hotkey|tray-icon|terminate|play-first-instance ...\n");
    return 64;
}

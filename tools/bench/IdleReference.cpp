// The reference for Lumenvik's idle CPU figure: a Windows program that only waits for messages
// 16 ms at a time, the way Lumenvik's main loop waited while the magnifier was off. With "window"
// after the seconds it also owns one hidden window: under Wine a thread with a window pays for the
// display connection on every wait, the floor of any program with a window that wakes that often.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    const DWORD seconds = argc > 1 ? static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)) : 30;
    HWND window = nullptr;
    if (argc > 2 && std::wcscmp(argv[2], L"window") == 0) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"IdleReferenceWindow";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, windowClass.hInstance, nullptr);
        if (!window) return 1;
    }
    const DWORD until = GetTickCount() + seconds * 1000;
    MSG message;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 16, QS_ALLINPUT);
    }
    if (window) DestroyWindow(window);
    return 0;
}

// The reference for Lumenvik's idle CPU figure: a Windows program that only waits for messages
// 16 ms at a time, the way Lumenvik's main loop waits while the magnifier is off.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    const DWORD seconds = argc > 1 ? static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)) : 30;
    const DWORD until = GetTickCount() + seconds * 1000;
    MSG message;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 16, QS_ALLINPUT);
    }
    return 0;
}

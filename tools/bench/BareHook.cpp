// The reference for the input hook thread's CPU figure: a low-level mouse hook on a thread named
// like the program's, that passes every event on and does nothing else.
#include <windows.h>

#include <cwchar>

namespace {

LRESULT CALLBACK passOn(int code, WPARAM wParam, LPARAM lParam) { return CallNextHookEx(nullptr, code, wParam, lParam); }

using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const DWORD seconds = argc > 1 ? static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)) : 30;
    // Resolved at run time: older MinGW headers do not declare it.
    if (const auto describe = reinterpret_cast<SetThreadDescriptionFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription"))))
        describe(GetCurrentThread(), L"BareHook");
    HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, passOn, GetModuleHandleW(nullptr), 0);
    if (!hook) return 1;
    const DWORD until = GetTickCount() + seconds * 1000;
    MSG message;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    UnhookWindowsHookEx(hook);
    return 0;
}

/*
 * Runs the process from start to exit code. One named mutex per session decides whether this start
 * becomes the program or only wakes the running instance and leaves with code 0. The language and
 * the options are set before the application object exists, and shutDown follows a failed start as
 * well as a finished run.
 */
#include "app/ProcessEntry.h"

#include "app/CommandLine.h"
#include "app/MagnifierApp.h"
#include "text/UiText.h"

#include <cstdio>
#include <memory>

namespace {

constexpr wchar_t kInstanceMutexName[] = L"Local\\LumenvikSingleInstance";

void becomeDpiAware() {
    using SetContextFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    // Looked up at run time, because a Windows without this function could not load a program that
    // imports it directly; the older call then takes over.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto setContext = user32 ? reinterpret_cast<SetContextFn>(
                                   reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
                             : nullptr;
    if (setContext) {
        setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    } else {
        SetProcessDPIAware();
    }
}

// Wakes the instance that is already running: it treats this like a click on its tray icon.
void handOverToRunningInstance() {
    // A message-only window is found only when HWND_MESSAGE is given as the parent.
    HWND other = FindWindowExW(HWND_MESSAGE, nullptr, L"LumenvikMessage", nullptr);
    if (!other) return;
    DWORD processId = 0;
    GetWindowThreadProcessId(other, &processId);
    // Windows limits who may take the foreground, so this process passes its own right on before
    // it posts the click.
    if (processId != 0) AllowSetForegroundWindow(processId);
    PostMessageW(other, TrayCallbackMessage, 0, WM_LBUTTONUP);
}

void openConsole() {
    if (!AllocConsole()) return;
    FILE* stream = nullptr;
    freopen_s(&stream, "CONOUT$", "w", stdout);
    freopen_s(&stream, "CONOUT$", "w", stderr);
}

}  // namespace

int runProcess(HINSTANCE instance) {
    // Must come before the first window is created, since the DPI awareness is fixed from then on.
    becomeDpiAware();

    HANDLE instanceMutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
    // GetLastError has to be read straight after CreateMutexW. Without a handle the start goes on,
    // with no check for another instance.
    if (instanceMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        handOverToRunningInstance();
        CloseHandle(instanceMutex);
        return 0;
    }

    setUiLanguage(systemUiLanguage());
    const StartOptions options = parseCommandLine();
    if (options.console) openConsole();

    int exitCode = 1;
    auto app = std::make_unique<MagnifierApp>();
    if (app->start(instance, options)) {
        exitCode = app->run();
    } else {
        MessageBoxW(nullptr, uiText(kUiTextStartFailed).c_str(), L"Lumenvik", MB_ICONERROR);
    }
    app->shutDown();
    // Closing the handle ends the ownership; the mutex is never released explicitly.
    if (instanceMutex) CloseHandle(instanceMutex);
    app.reset();
    return exitCode;
}

#pragma once

// Windows of another process, for code that never counts its own process's windows: a second
// copy of the test executable, started with an environment variable that names a fresh tag,
// makes them, says it is ready and keeps them until the test lets it go.

#include "DesktopTestSupport.h"

#include <windows.h>

#include <string>

class WindowHost {
public:
    using MakeWindows = void (*)(const std::wstring& tag);

    // For a static initialiser of the test executable: in the second copy, makes the windows,
    // pumps their messages until the test is done (two minutes at most) and ends the process.
    static bool serveIfAsked(const wchar_t* variable, MakeWindows makeWindows) {
        wchar_t tag[128];
        const DWORD length = GetEnvironmentVariableW(variable, tag, 128);
        if (length == 0 || length >= 128) return false;
        makeWindows(tag);
        pumpMessages();
        HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, (std::wstring(tag) + L"-ready").c_str());
        HANDLE done = OpenEventW(SYNCHRONIZE, FALSE, (std::wstring(tag) + L"-done").c_str());
        if (!ready || !done) ExitProcess(2);
        SetEvent(ready);
        const DWORD until = GetTickCount() + 120000;
        while (MsgWaitForMultipleObjects(1, &done, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0 &&
               static_cast<int>(until - GetTickCount()) > 0) {
            pumpMessages();
        }
        ExitProcess(0);
    }

    WindowHost() = default;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;
    ~WindowHost() { stop(); }

    // Starts the second copy with a tag that begins with `tagPrefix`; true once its windows are
    // there.
    bool start(const wchar_t* variable, const std::wstring& tagPrefix) {
        tag_ = tagPrefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
        ready_ = CreateEventW(nullptr, TRUE, FALSE, (tag_ + L"-ready").c_str());
        done_ = CreateEventW(nullptr, TRUE, FALSE, (tag_ + L"-done").c_str());
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring commandLine = L"\"" + std::wstring(path) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        SetEnvironmentVariableW(variable, tag_.c_str());
        const bool created = CreateProcessW(path, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                            &startup, &child_) != FALSE;
        SetEnvironmentVariableW(variable, nullptr);
        if (!created) return false;
        HANDLE waits[] = {ready_, child_.hProcess};
        return WaitForMultipleObjects(2, waits, FALSE, 60000) == WAIT_OBJECT_0;
    }

    // Lets the second copy end and waits for it.
    void stop() {
        if (done_) SetEvent(done_);
        if (child_.hProcess) {
            WaitForSingleObject(child_.hProcess, 10000);
            CloseHandle(child_.hProcess);
            CloseHandle(child_.hThread);
        }
        if (ready_) CloseHandle(ready_);
        if (done_) CloseHandle(done_);
        child_ = {};
        ready_ = done_ = nullptr;
    }

    const std::wstring& tag() const { return tag_; }
    DWORD processId() const { return child_.dwProcessId; }

private:
    std::wstring tag_;
    HANDLE ready_ = nullptr;
    HANDLE done_ = nullptr;
    PROCESS_INFORMATION child_{};
};

#include "text/Log.h"

#include <windows.h>

#include <cstdarg>
#include <cwchar>
#include <mutex>
#include <stdio.h>
#include <string>

namespace {

// Message text is cut to one unit less than this, leaving room for the terminator.
constexpr size_t kMessageUnits = 2048;
// Timestamp (23) + " [" + "ERROR" + "] " + message + CR LF, with room to spare.
constexpr size_t kLineUnits = kMessageUnits + 64;

struct LogState {
    std::mutex lock;
    std::wstring path;
    bool fileEnabled = false;
};

// Built on first use so that lines logged during static initialisation elsewhere are safe.
LogState& logState() {
    static LogState state;
    return state;
}

const wchar_t* levelWord(LogLevel level) {
    switch (level) {
    case LogLevel::Warn: return L"WARN";
    case LogLevel::Error: return L"ERROR";
    default: return L"INFO";
    }
}

// _vsnwprintf_s is the CRT's own formatter in MSVC and in MinGW alike, so "%s" takes a
// UTF-16 string in both (the MinGW ANSI replacements would read it as a narrow one).
void formatInto(wchar_t* buffer, size_t units, const wchar_t* format, va_list args) {
    buffer[0] = L'\0';
    _vsnwprintf_s(buffer, units, _TRUNCATE, format, args);
}

void formatIntof(wchar_t* buffer, size_t units, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    formatInto(buffer, units, format, args);
    va_end(args);
}

void formatTimestamp(wchar_t* buffer, size_t units) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    formatIntof(buffer, units, L"%04u-%02u-%02u %02u:%02u:%02u.%03u", unsigned{now.wYear},
                unsigned{now.wMonth}, unsigned{now.wDay}, unsigned{now.wHour},
                unsigned{now.wMinute}, unsigned{now.wSecond}, unsigned{now.wMilliseconds});
}

HANDLE openForAppend(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// Opened and closed per write so that the file can be read, moved or deleted between lines.
void appendToFile(const std::wstring& path, const wchar_t* text, int units) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return;
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, units, utf8.data(), bytes, nullptr, nullptr);

    HANDLE file = openForAppend(path);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
}

void writeLine(LogLevel level, const wchar_t* format, va_list args) {
    try {
        wchar_t message[kMessageUnits];
        formatInto(message, kMessageUnits, format, args);

        LogState& state = logState();
        const std::lock_guard<std::mutex> guard(state.lock);
        wchar_t timestamp[32];
        formatTimestamp(timestamp, 32);
        wchar_t line[kLineUnits];
        formatIntof(line, kLineUnits, L"%s [%s] %s\r\n", timestamp, levelWord(level), message);
        if (state.fileEnabled) {
            appendToFile(state.path, line, static_cast<int>(wcslen(line)));
        }
        OutputDebugStringW(line);
    } catch (...) {
        // Logging must never take the program down; the line is lost.
    }
}

}  // namespace

void Log::start(const std::wstring& path) {
    try {
        LogState& state = logState();
        const std::lock_guard<std::mutex> guard(state.lock);
        state.path = path;
        state.fileEnabled = true;
        wchar_t timestamp[32];
        formatTimestamp(timestamp, 32);
        wchar_t banner[96];
        formatIntof(banner, 96, L"\r\n==== Lumenvik start %s ====\r\n", timestamp);
        appendToFile(state.path, banner, static_cast<int>(wcslen(banner)));
    } catch (...) {
        // As for lines: a failed start leaves the program running.
    }
}

unsigned Log::appendError(const std::wstring& path) {
    const HANDLE file = openForAppend(path);
    if (file == INVALID_HANDLE_VALUE) return static_cast<unsigned>(GetLastError());
    CloseHandle(file);
    return 0;
}

std::wstring Log::path() {
    try {
        LogState& state = logState();
        const std::lock_guard<std::mutex> guard(state.lock);
        return state.path;
    } catch (...) {
        return {};
    }
}

void Log::info(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(LogLevel::Info, format, args);
    va_end(args);
}

void Log::warn(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(LogLevel::Warn, format, args);
    va_end(args);
}

void Log::error(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(LogLevel::Error, format, args);
    va_end(args);
}

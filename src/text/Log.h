#pragma once

#include <string>

// Severity of a log line; any other value prints as "INFO".
enum class LogLevel : int { Info = 0, Warn = 1, Error = 2 };

// The program's one diagnostic channel: time-stamped UTF-8 lines appended to a file beside
// the executable and mirrored to the debugger output. Safe from any thread; never throws.
// Formats are printf-style over UTF-16 text, where %s takes a UTF-16 string.
class Log {
public:
    // Switches the file (may be called again) and appends a start banner to it.
    static void start(const std::wstring& path);
    // 0 when a line could be appended to path now (creating the file if need be), otherwise the
    // Win32 error of the open; for choosing a file before switching to it.
    static unsigned appendError(const std::wstring& path);
    // The file lines go to now; empty before start.
    static std::wstring path();

    static void info(const wchar_t* format, ...);
    static void warn(const wchar_t* format, ...);
    static void error(const wchar_t* format, ...);
};

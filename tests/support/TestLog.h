#pragma once

// The program's log as tests read it: a log file of the test's own, and the UTF-8 text that
// its lines are written in.

#include "text/Log.h"

#include "ScratchFolder.h"

#include <windows.h>

#include <string>

inline std::string toUtf8(const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), bytes,
                        nullptr, nullptr);
    return narrow;
}

inline std::wstring fromUtf8(const std::string& text) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    return wide;
}

// How often `part` stands in `text`, overlapping places included.
inline size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A line as the log writes it after its time stamp, line break included.
inline std::string logLine(const std::string& level, const std::wstring& message) {
    return "[" + level + "] " + toUtf8(message) + "\r\n";
}

// A log file in a scratch folder of its own, removed with it.
class TestLog {
public:
    explicit TestLog(const std::wstring& name) : path_(folder_.file(name)) {}

    // The program's lines go to this file from now on, after a start banner.
    void start() const { Log::start(path_); }

    // Everything written to the file so far.
    std::string text() const { return readFileBytes(path_); }

    bool hasLine(const std::string& level, const std::wstring& message) const {
        return text().find(logLine(level, message)) != std::string::npos;
    }

private:
    ScratchFolder folder_;
    std::wstring path_;
};

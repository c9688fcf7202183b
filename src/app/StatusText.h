#pragma once

#include <cstddef>
#include <string>

// What the status line tells, gathered from the settings and the tracked game window.
struct StatusFacts {
    std::wstring targetProcess;  // gameProcess
    std::wstring targetTitle;    // gameWindowTitle
    bool gameTracked = false;
    std::wstring gameProcess;  // of the tracked window
    std::wstring gameTitle;
    bool exclusiveSuspected = false;
    // Client size of the tracked window, 0 x 0 when it could not be read; its monitor's size.
    long clientWidth = 0;
    long clientHeight = 0;
    int monitorWidth = 0;
    int monitorHeight = 0;
};

// The names and titles in the line are cut to these many characters (the last one "…"), so
// that what was found, and whether it needs borderless mode, always fits the status row.
inline constexpr size_t kStatusProcessLimit = 28;
inline constexpr size_t kStatusTitleLimit = 40;

// `text` cut to `limit` characters, the last of them "…"; as it is when it is no longer.
std::wstring elidedStatusPart(const std::wstring& text, size_t limit);

// The line in the current UI language: the program's version, the game's and the monitor's size
// when the client area is known, the target, then what was found or that nothing was.
std::wstring composeStatusText(const StatusFacts& facts);

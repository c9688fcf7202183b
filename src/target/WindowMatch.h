#pragma once

#include "target/WindowMode.h"

#include <windows.h>

#include <string>
#include <vector>

// What the finder looks for. processName and windowTitle come from the settings; a non-empty
// titleOverride (from the command line) replaces both.
struct GameTarget {
    std::wstring processName;
    std::wstring windowTitle;
    std::wstring titleOverride;
};

// One top-level window the finder reported. The default value is the "nothing found" record.
struct WindowCandidate {
    HWND window = nullptr;
    DWORD processId = 0;
    std::wstring title;
    std::wstring processName;
    RECT windowRect{};
    RECT monitorRect{};
    HMONITOR monitor = nullptr;
    WindowMode mode = WindowMode::Unknown;
    bool unusable = false;
};

// What the eligibility rules read from one top-level window.
struct WindowTraits {
    bool exists = false;
    bool visible = false;
    DWORD processId = 0;
    bool owned = false;
    LONG exStyle = 0;
};

// A visible, unowned, non-tool window of another process. Our own overlay, notice and settings
// windows must never be mistaken for the game.
bool isEligible(const WindowTraits& traits, DWORD ownProcessId);

// Needle found anywhere in the haystack, folding ASCII letters only; false for an empty needle.
bool containsIgnoreCase(const std::wstring& haystack, const std::wstring& needle);

// The image's file name without directory and without everything from its first "." on:
// "C:\Games\DetroitBecomeHuman.exe" gives "DetroitBecomeHuman", "my.game.exe" gives "my".
std::wstring processNameFromImagePath(const std::wstring& imagePath);

// The process name a player typed, put through the same rule as a running image's name, with the
// blanks around it dropped: " Game.exe " and "C:\Games\Game.exe" give "Game".
std::wstring typedProcessName(const std::wstring& typed);

// How well one window fits the target: -1 when it is rejected, otherwise 40 to 140. The target's
// process name is read as typedProcessName reads it.
int matchScore(const std::wstring& processName, const std::wstring& title, const RECT& windowRect,
               const GameTarget& target);

// Index of the first of the highest non-negative scores, so that among equals the window met
// first in z-order wins; -1 when every window was rejected.
int bestMatchIndex(const std::vector<int>& scores);

// What the finder read from one window for scoring it.
struct WindowFacts {
    std::wstring processName;
    std::wstring title;
    RECT rect{};
};

// For each target, the index of its best window as bestMatchIndex picks it; -1 where none fits.
// Each target judges every window on its own, so two targets may both take the same window.
std::vector<int> bestMatchPerTarget(const std::vector<WindowFacts>& windows, const std::vector<GameTarget>& targets);

// Orders picker rows by process name, then title, comparing UTF-16 code units exactly.
void sortCandidates(std::vector<WindowCandidate>& rows);

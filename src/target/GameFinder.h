#pragma once

#include "target/WindowMatch.h"
#include "target/WindowMode.h"

#include <windows.h>

#include <string>
#include <vector>

// The window manager's side of finding the game: walks the top-level windows, reads what the
// matching and mode rules need, and hands it to them.

// One target's best window from a walk for several, and where the walk met it.
struct TargetMatch {
    WindowCandidate window;  // window is none when nothing matches
    size_t zOrder = 0;       // among the eligible windows, 0 the topmost
};

// The best-scoring eligible top-level window for each target, in the targets' order, from one walk
// over the windows that reads each window's process name once; a match is completed with its
// monitor, window rectangle and mode, and its window is none when nothing matches. Opens every
// eligible window's process, so callers should not run it every frame.
std::vector<TargetMatch> findGameWindows(const std::vector<GameTarget>& targets);

// Eligible windows with a title and a readable process name, for the target picker; only window,
// processId, title and processName are filled. Sorted by process name, then title.
std::vector<WindowCandidate> listWindowCandidates();

bool isEligibleWindow(HWND window);

// The process that owns the window; 0 for none.
DWORD processIdOf(HWND window);

// The window's title; empty when it has none.
std::wstring windowTitleOf(HWND window);

// The process's image name without directory and extension; empty when the process cannot be
// opened or queried (for example one running with higher rights).
std::wstring processNameOf(DWORD processId);

// A handle that is not none and still names a window.
bool isLiveWindow(HWND window);

// What classifyWindowMode looked at. Everything stays zero (mode unknown) when the window's
// rectangle or its monitor cannot be read.
struct WindowClassification {
    WindowMode mode = WindowMode::Unknown;
    RECT windowRect{};
    RECT monitorRect{};
    HMONITOR monitor = nullptr;
};

WindowClassification classifyWindowMode(HWND window);

// The shell reports a full-screen Direct3D application, whichever window it is.
bool isExclusiveFullscreenActive();

// The window exists, is not minimised, parked off-screen or smaller than 200 x 200.
bool isWindowUsable(HWND window);

#pragma once

#include <cstdint>

// What stands in front, as the focus watch sees it.
enum class Foreground : int {
    Nothing = 0,  // no foreground window, or one of this program's
    Game,         // the game window or another window of the game's process
    Foreign,      // any other application
};

struct FocusWatchInput {
    bool applies = false;  // on, not in play mode, a stretched windowed game tracked
    bool canResume = false;  // on, not in play mode, a game tracked (for a watch that stopped applying)
    bool paused = false;
    bool held = false;  // paused by the player, who alone ends it
    Foreground foreground = Foreground::Nothing;
    uint32_t now = 0;             // GetTickCount
    uint32_t focusAwaySince = 0;  // 0 when no foreign spell is running
};

enum class FocusAction : int { None = 0, Pause, Resume, ClearPause };

struct FocusWatchStep {
    FocusAction action = FocusAction::None;
    uint32_t focusAwaySince = 0;
};

constexpr uint32_t kFocusAwayPauseMs = 200;

// One tick of the focus watch: a foreign application in front for 200 ms pauses the magnifier,
// the game in front again resumes it; a watch that no longer applies ends a pause, except one
// the player holds.
FocusWatchStep watchFocusStep(const FocusWatchInput& input);

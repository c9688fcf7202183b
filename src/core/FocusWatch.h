#pragma once

#include <cstdint>

// What stands in front, as the focus watch sees it.
enum class Foreground : int {
    Nothing = 0,  // no foreground window, or one of this program's while the settings window is closed
    Game,         // the game window or another window of the game's process
    Foreign,      // any other application
    Settings,     // the settings window, or a dialog or menu of ours while it is open
};

// The foreground window: whether there is one, whether it is the game's window, and its process.
struct ForegroundWindow {
    bool present = false;
    bool isGameWindow = false;
    uint32_t process = 0;
};

// What stands in front for a game of gameProcessId (0 while unknown), this program being
// ownProcessId with its settings window open or not.
Foreground classifyForeground(const ForegroundWindow& front, uint32_t gameProcessId, uint32_t ownProcessId,
                              bool settingsVisible);

struct FocusWatchInput {
    bool onWithGame = false;  // on, not in play mode, a game tracked
    bool applies = false;     // and the game a stretched windowed one: another application pauses it
    bool paused = false;
    bool pausedForSettings = false;  // the pause began with the settings window in front
    bool held = false;  // paused by the player, who alone ends it
    Foreground foreground = Foreground::Nothing;
    uint32_t now = 0;             // GetTickCount
    uint32_t focusAwaySince = 0;  // 0 when no foreign spell is running
};

enum class FocusAction : int { None = 0, Pause, PauseForSettings, Resume, ClearPause };

struct FocusWatchStep {
    FocusAction action = FocusAction::None;
    uint32_t focusAwaySince = 0;
    bool pausedForSettings = false;
};

constexpr uint32_t kFocusAwayPauseMs = 200;

// One tick of the focus watch: a foreign application in front for 200 ms pauses a stretched
// windowed game, the settings window in front pauses any game at once (the topmost overlay would
// cover it), and the game in front again resumes. A pause also ends when the watch no longer
// applies, and one for the settings window when that window has left the front; a pause the
// player holds ends only when the player ends it.
FocusWatchStep watchFocusStep(const FocusWatchInput& input);

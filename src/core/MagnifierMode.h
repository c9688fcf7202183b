#pragma once

// What the magnifier is doing: exactly one of these at a time.
enum class MagnifierMode : int {
    Off = 0,
    SwitchingOn,  // waiting for the first frame of a switch-on
    Magnifying,   // overlay shown, the view steered
    PlayMode,     // on, overlay hidden, mouse and keys the game's
    Paused,       // on, overlay hidden while another application or the settings window is in front
};

enum class ModeEvent : int {
    SwitchOnStarted,  // zoom-in hotkey or automatic switch-on while off
    SwitchOnDone,     // overlay up, capture running
    SwitchOnFailed,   // no game window, no capture
    PlayModeHotkey,
    FocusAway,        // another application in front long enough, or the settings window in front
    FocusBack,        // the game in front again, or the watch no longer applies
    PauseCleared,     // the pause ends without the game to come back to
    SwitchOff,        // off hotkey, game lost, new target, capture or device lost, exclusive full screen, exit
};

struct ModeStep {
    MagnifierMode mode = MagnifierMode::Off;
    bool applies = false;       // the event changes the mode; otherwise nothing happens
    bool leavesView = false;    // leaves the steered view: buttons let go, cursor back, overlay hidden
    bool returnsToView = false; // back from play mode or a pause: overlay shown, cursor anchored anew
};

// The one place where the mode changes: what an event makes of a mode.
ModeStep nextMode(MagnifierMode mode, ModeEvent event);

// The questions the rest of the program asks of the mode.
constexpr bool magnifierOn(MagnifierMode mode) {
    return mode == MagnifierMode::Magnifying || mode == MagnifierMode::PlayMode || mode == MagnifierMode::Paused;
}
constexpr bool inPlayMode(MagnifierMode mode) { return mode == MagnifierMode::PlayMode; }
constexpr bool isPaused(MagnifierMode mode) { return mode == MagnifierMode::Paused; }
constexpr bool isSwitchingOn(MagnifierMode mode) { return mode == MagnifierMode::SwitchingOn; }
// The hooks steer the view except in play mode and while paused (off included, as at start).
constexpr bool steersView(MagnifierMode mode) { return !inPlayMode(mode) && !isPaused(mode); }

// One question about a mode held elsewhere, read like the flag it once was: it cannot be set,
// only the mode changes.
template <bool (*Ask)(MagnifierMode)>
class ModeFlag {
public:
    explicit ModeFlag(const MagnifierMode& mode) : mode_(mode) {}
    operator bool() const { return Ask(mode_); }

private:
    const MagnifierMode& mode_;
};

#include "core/FocusWatch.h"

#include "core/Ticks.h"

Foreground classifyForeground(const ForegroundWindow& front, uint32_t gameProcessId, uint32_t ownProcessId,
                              bool settingsVisible) {
    if (!front.present) return Foreground::Nothing;
    // A dialog or a second window of the game counts as the game.
    if (front.isGameWindow || (gameProcessId != 0 && front.process == gameProcessId)) return Foreground::Game;
    if (front.process != ownProcessId) return Foreground::Foreign;
    return settingsVisible ? Foreground::Settings : Foreground::Nothing;
}

FocusWatchStep watchFocusStep(const FocusWatchInput& in) {
    using A = FocusAction;
    // A pause the player chose is the player's to end.
    if (in.paused && in.held) return {A::None, 0, in.pausedForSettings};
    if (in.paused) {
        if (!in.onWithGame) return {A::ClearPause, 0, false};
        if (in.foreground == Foreground::Game) return {A::Resume, 0, false};
        // Whatever began the pause, the settings window in front keeps it.
        if (in.foreground == Foreground::Settings) return {A::None, 0, in.pausedForSettings};
        if (!in.applies) return {A::Resume, 0, false};
        // Another application in front now holds the pause until the game is back.
        if (in.foreground == Foreground::Foreign) return {A::None, 0, false};
        // Nothing in front: the settings window was hidden, and its pause ends with it.
        return {in.pausedForSettings ? A::Resume : A::None, 0, false};
    }
    if (!in.onWithGame) return {A::None, 0, false};
    if (in.foreground == Foreground::Settings) return {A::PauseForSettings, 0, true};
    if (!in.applies || in.foreground != Foreground::Foreign) return {A::None, 0, false};
    // 0 marks "no spell"; a spell that starts at tick 0 is taken as starting at 1.
    if (in.focusAwaySince == 0) return {A::None, in.now != 0 ? in.now : 1, false};
    if (ticksSince(in.now, in.focusAwaySince) < kFocusAwayPauseMs) return {A::None, in.focusAwaySince, false};
    return {A::Pause, 0, false};
}

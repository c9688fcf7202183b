/*
 * Maps a mode and an event to the next mode, together with what the caller must do to the view. It
 * keeps no state, so the caller has to store the returned mode.
 */
#include "core/MagnifierMode.h"

ModeStep nextMode(MagnifierMode mode, ModeEvent event) {
    using M = MagnifierMode;
    // An event that does not fit the mode returns this, with applies false.
    const ModeStep stay{mode, false, false, false};
    switch (event) {
    case ModeEvent::SwitchOnStarted: return mode == M::Off ? ModeStep{M::SwitchingOn, true, false, false} : stay;
    case ModeEvent::SwitchOnDone: return mode == M::SwitchingOn ? ModeStep{M::Magnifying, true, false, false} : stay;
    case ModeEvent::SwitchOnFailed: return mode == M::SwitchingOn ? ModeStep{M::Off, true, false, false} : stay;
    case ModeEvent::PlayModeHotkey:
        if (mode == M::Magnifying) return {M::PlayMode, true, true, false};
        if (mode == M::PlayMode) return {M::Magnifying, true, false, true};
        return stay;
    case ModeEvent::FocusAway: return mode == M::Magnifying ? ModeStep{M::Paused, true, true, false} : stay;
    case ModeEvent::FocusBack: return mode == M::Paused ? ModeStep{M::Magnifying, true, false, true} : stay;
    // Unlike FocusBack, returnsToView stays false, since there is no game to come back to.
    case ModeEvent::PauseCleared: return mode == M::Paused ? ModeStep{M::Magnifying, true, false, false} : stay;
    case ModeEvent::SwitchOff:
        // Only Magnifying has a steered view to leave; play mode and a pause left it earlier.
        if (mode == M::Off) return stay;
        // A switch-on still waiting for its first frame ends there: it showed nothing yet.
        return {M::Off, true, mode == M::Magnifying, false};
    }
    return stay;
}

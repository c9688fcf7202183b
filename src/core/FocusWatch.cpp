#include "core/FocusWatch.h"

#include "core/Ticks.h"

FocusWatchStep watchFocusStep(const FocusWatchInput& in) {
    if (in.paused && in.held) return {FocusAction::None, 0};
    if (!in.applies) {
        if (!in.paused) return {FocusAction::None, 0};
        return {in.canResume ? FocusAction::Resume : FocusAction::ClearPause, 0};
    }
    if (in.paused) {
        return {in.foreground == Foreground::Game ? FocusAction::Resume : FocusAction::None, in.focusAwaySince};
    }
    if (in.foreground != Foreground::Foreign) return {FocusAction::None, 0};
    // 0 marks "no spell"; a spell that starts at tick 0 is taken as starting at 1.
    if (in.focusAwaySince == 0) return {FocusAction::None, in.now != 0 ? in.now : 1};
    if (ticksSince(in.now, in.focusAwaySince) < kFocusAwayPauseMs) return {FocusAction::None, in.focusAwaySince};
    return {FocusAction::Pause, 0};
}

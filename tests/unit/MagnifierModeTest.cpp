#include "core/MagnifierMode.h"

#include <gtest/gtest.h>

namespace {

using M = MagnifierMode;
using E = ModeEvent;

TEST(MagnifierMode, EachEventChangesOnlyTheModesItAppliesTo) {
    struct Case {
        M mode;
        E event;
        M next;
        bool applies, leavesView, returnsToView;
    };
    const Case cases[] = {
        {M::Off, E::SwitchOnStarted, M::SwitchingOn, true, false, false},
        {M::SwitchingOn, E::SwitchOnStarted, M::SwitchingOn, false, false, false},  // no switch-on inside one
        {M::Magnifying, E::SwitchOnStarted, M::Magnifying, false, false, false},
        {M::SwitchingOn, E::SwitchOnDone, M::Magnifying, true, false, false},
        {M::SwitchingOn, E::SwitchOnFailed, M::Off, true, false, false},
        {M::Magnifying, E::PlayModeHotkey, M::PlayMode, true, true, false},
        {M::PlayMode, E::PlayModeHotkey, M::Magnifying, true, false, true},
        {M::Off, E::PlayModeHotkey, M::Off, false, false, false},
        {M::SwitchingOn, E::PlayModeHotkey, M::SwitchingOn, false, false, false},
        {M::Paused, E::PlayModeHotkey, M::Paused, false, false, false},
        {M::Magnifying, E::FocusAway, M::Paused, true, true, false},
        {M::PlayMode, E::FocusAway, M::PlayMode, false, false, false},  // the watch rests in play mode
        {M::Paused, E::FocusBack, M::Magnifying, true, false, true},
        {M::Magnifying, E::FocusBack, M::Magnifying, false, false, false},
        {M::Paused, E::PauseCleared, M::Magnifying, true, false, false},
        {M::Magnifying, E::SwitchOff, M::Off, true, true, false},
        {M::PlayMode, E::SwitchOff, M::Off, true, false, false},  // the view was left already
        {M::Paused, E::SwitchOff, M::Off, true, false, false},
        // An off, a lost game or a new target while the switch-on waits for its frame ends it.
        {M::SwitchingOn, E::SwitchOff, M::Off, true, false, false},
        {M::SwitchingOn, E::FocusAway, M::SwitchingOn, false, false, false},
        {M::SwitchingOn, E::FocusBack, M::SwitchingOn, false, false, false},
        {M::Off, E::SwitchOnDone, M::Off, false, false, false},  // a switch-on that was ended stays ended
        {M::Off, E::SwitchOnFailed, M::Off, false, false, false},
        {M::Off, E::SwitchOff, M::Off, false, false, false},
    };
    for (const Case& c : cases) {
        const ModeStep step = nextMode(c.mode, c.event);
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(step.mode, c.next) << row;
        EXPECT_EQ(step.applies, c.applies) << row;
        EXPECT_EQ(step.leavesView, c.leavesView) << row;
        EXPECT_EQ(step.returnsToView, c.returnsToView) << row;
    }
}

TEST(MagnifierMode, TheOldFlagsAreQuestionsAboutTheOneMode) {
    struct Case {
        M mode;
        bool on, play, paused, switching, steers;
    };
    const Case cases[] = {
        {M::Off, false, false, false, false, true},       {M::SwitchingOn, false, false, false, true, true},
        {M::Magnifying, true, false, false, false, true}, {M::PlayMode, true, true, false, false, false},
        {M::Paused, true, false, true, false, false},
    };
    M mode = M::Off;
    const ModeFlag<magnifierOn> zoomOn{mode};
    const ModeFlag<inPlayMode> playMode{mode};
    for (const Case& c : cases) {
        mode = c.mode;
        EXPECT_EQ(static_cast<bool>(zoomOn), c.on);
        EXPECT_EQ(static_cast<bool>(playMode), c.play);
        EXPECT_EQ(isPaused(mode), c.paused);
        EXPECT_EQ(isSwitchingOn(mode), c.switching);
        EXPECT_EQ(steersView(mode), c.steers);
    }
}

}  // namespace

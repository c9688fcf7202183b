#include "core/GameTracking.h"
#include "core/Ticks.h"

#include <gtest/gtest.h>

namespace {

TEST(GameTracking, AutoSwitchOnRequest) {
    struct Case {
        bool show, keepZoomOn, stretchWindowed;
        WindowMode mode;
        bool wanted;
    };
    const Case cases[] = {
        {false, false, false, WindowMode::Windowed, false},
        {true, false, false, WindowMode::Borderless, true},
        {false, true, false, WindowMode::Borderless, true},
        {false, false, true, WindowMode::Windowed, true},
        // The stretched whole-window view is for windowed games only.
        {false, false, true, WindowMode::Borderless, false},
        {false, false, true, WindowMode::ExclusiveSuspected, false},
        {false, false, true, WindowMode::Unknown, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wantsAutoSwitchOn(c.show, c.keepZoomOn, c.stretchWindowed, c.mode), c.wanted)
            << c.show << c.keepZoomOn << c.stretchWindowed << static_cast<int>(c.mode);
    }
}

TEST(GameTracking, FullCheckOfTheTrackedWindow) {
    struct Case {
        bool magnifying, rectRead, rectUnchanged;
        uint32_t sinceCheck;
        bool due;
    };
    const Case cases[] = {
        // Off: once a second, whatever the rectangle (it is not read then).
        {false, false, false, 999, false},
        {false, false, false, 1000, true},
        // On: a moved or resized window is followed in the tick that sees it.
        {true, true, false, 0, true},
        // A window whose rectangle cannot be read may be gone: checked at once.
        {true, false, false, 0, true},
        // Unchanged: its mode (a game turning exclusive keeps its rectangle) within 100 ms.
        {true, true, true, 99, false},
        {true, true, true, 100, true},
        {true, true, true, 5000, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fullTrackCheckDue(c.magnifying, c.rectRead, c.rectUnchanged, c.sinceCheck), c.due)
            << c.magnifying << c.rectRead << c.rectUnchanged << " " << c.sinceCheck;
    }
}

TEST(GameTracking, TickIntervalsSurviveTheWrap) {
    // 256 ms up to the wrap and 100 after it.
    EXPECT_EQ(ticksSince(100, 0xFFFFFF00u), 356u);
    // The first search after start, with no search before it (tick 0), runs at once, also on a
    // machine up for more than 24.8 days, where a signed difference would be negative.
    EXPECT_GE(ticksSince(0xF0000000u, 0), 400u);
}

}  // namespace

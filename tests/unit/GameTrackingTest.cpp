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

TEST(GameTracking, TickIntervalsSurviveTheWrap) {
    EXPECT_EQ(ticksSince(1000, 600), 400u);
    EXPECT_EQ(ticksSince(100, 0xFFFFFF00u), 356u);
    EXPECT_EQ(ticksSince(5, 5), 0u);
    // A first search right after start: the last search tick is 0.
    EXPECT_GE(ticksSince(0x7FFFFFFFu, 0), kDiscoveryIntervalMs);
}

}  // namespace

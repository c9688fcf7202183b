/*
 * Feeds fixed integers to the frame arithmetic, so no real clock is read. One table checks turning
 * two counter readings and a frequency into seconds, the other cutting microseconds into refresh
 * intervals, where the slot number and the time left must agree.
 */
#include "core/FrameClock.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int64_t previous, now, frequency;
    float seconds;
};

TEST(FrameClock, ClampsAndGuards) {
    const Case cases[] = {
        {0, 10'000, 1'000'000, 0.01f},
        {0, 50'000, 1'000'000, 0.05f},
        {0, 5'000'000, 1'000'000, 0.05f},  // a long stall pans as if 0.05 s had passed
        {10'000, 0, 1'000'000, 0.0f},       // counter going backwards
        {0, 10'000, 0, 0.0f},               // no frequency
        {0, 10'000, -5, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(frameSeconds(c.previous, c.now, c.frequency), c.seconds)
            << c.previous << " -> " << c.now << " at " << c.frequency;
    }
}

struct SlotCase {
    int64_t nowUs, intervalUs, slot, untilNextUs;
};

TEST(FrameClock, CutsTimeIntoRefreshIntervals) {
    // 25000 / 16666 gives slot 1, which ends at 33332, so 8332 us remain. The huge time checks
    // that nothing overflows 32 bits.
    const SlotCase cases[] = {
        {0, 16666, 0, 16666},
        {16665, 16666, 0, 1},
        {16666, 16666, 1, 16666},  // a boundary begins the next interval
        {25000, 16666, 1, 8332},
        {1'000'000'000'000, 16666, 60'002'400, 15'066},
        {5000, 6944, 0, 1944},  // 144 Hz
    };
    for (const SlotCase& c : cases) {
        EXPECT_EQ(frameSlot(c.nowUs, c.intervalUs), c.slot) << c.nowUs << " / " << c.intervalUs;
        EXPECT_EQ(usUntilNextSlot(c.nowUs, c.intervalUs), c.untilNextUs) << c.nowUs << " / " << c.intervalUs;
    }
}

}  // namespace

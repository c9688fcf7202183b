#include "app/HotkeyIds.h"
#include "core/ZoomSteps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> presses(float zoom, int direction, int count, float step, float min, float max) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) out.push_back(zoom = steppedZoom(zoom, direction, step, min, max));
    return out;
}

TEST(ZoomSteps, DefaultsGoUpToTheMaximumAndDownToTheMinimum) {
    EXPECT_EQ(presses(2.0f, +1, 14, 0.5f, 1.0f, 8.0f),
              (std::vector<float>{2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f, 6.0f, 6.5f, 7.0f, 7.5f, 8.0f, 8.0f, 8.0f}));
    EXPECT_EQ(presses(2.0f, -1, 4, 0.5f, 1.0f, 8.0f), (std::vector<float>{1.5f, 1.0f, 1.0f, 1.0f}));
}

TEST(ZoomSteps, LandsOnTheBounds) {
    struct Case {
        float zoom;
        int direction;
        float step, min, max, expected;
    };
    const Case cases[] = {
        {3.0f, +1, 0.5f, 1.0f, 3.2f, 3.2f},  // a partial step up to the maximum
        {1.3f, -1, 0.5f, 1.0f, 8.0f, 1.0f},  // below the minimum lands on it
        {0.5f, +1, 0.1f, 1.0f, 8.0f, 1.0f},  // a zoom below the range comes back into it
        {9.0f, -1, 0.5f, 1.0f, 8.0f, 8.0f},
        {2.0f, +1, 2.0f, 1.0f, 16.0f, 4.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(steppedZoom(c.zoom, c.direction, c.step, c.min, c.max), c.expected)
            << c.zoom << " " << c.direction;
    }
}

TEST(HotkeyDebounce, SameIdWithin80MsIsOnePress) {
    struct Case {
        uint64_t id, lastId;
        uint32_t now, lastTick;
        bool repeat;
    };
    const Case cases[] = {
        {1, 1, 1079, 1000, true},
        {1, 1, 1080, 1000, false},
        {1, 1, 1100, 1000, false},  // two presses 100 ms apart
        {2, 1, 1010, 1000, false},  // a different hotkey is never absorbed
        {1, 1, 20, 0xFFFFFFF0u, true},  // across the tick wrap
        {1, 0, 10, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isHotkeyRepeat(c.id, c.lastId, c.now, c.lastTick), c.repeat) << c.id << " " << c.now;
    }
}

}  // namespace

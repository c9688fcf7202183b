#include "capture/GdiBackend.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(GdiBackend, CopiesOncePerRefreshIntervalOfTheMonitor) {
    EXPECT_EQ(refreshIntervalUs(60), 16666);
    EXPECT_EQ(refreshIntervalUs(144), 6944);
    EXPECT_EQ(refreshIntervalUs(0), 16666) << "hardware default";
    EXPECT_EQ(refreshIntervalUs(1), 16666) << "hardware default";

    const int64_t interval = refreshIntervalUs(60);
    const struct {
        const char* what;
        bool polledBefore;
        int64_t now, last;
        bool due;
    } cases[] = {
        {"first copy at once", false, 5, 5, true},
        {"just copied", true, 1000, 1000, false},
        {"one microsecond short", true, 1000 + interval - 1, 1000, false},
        {"exactly one interval", true, 1000 + interval, 1000, true},
        {"long after", true, 10'000'000, 1000, true},
        {"clock went back", true, 500, 1000, true},
    };
    for (const auto& c : cases) EXPECT_EQ(copyDue(c.polledBefore, c.now, c.last, interval), c.due) << c.what;
}

TEST(GdiBackend, CopiesOnlyAClientAreaOfAtLeastOnePixel) {
    const struct {
        const char* what;
        std::optional<RECT> client;
        bool copies;
        uint32_t width, height;
    } cases[] = {
        {"ordinary client", RECT{0, 0, 640, 480}, true, 640, 480},
        {"one pixel", RECT{0, 0, 1, 1}, true, 1, 1},
        {"minimised", RECT{0, 0, 0, 0}, false, 0, 0},
        {"no height", RECT{0, 0, 640, 0}, false, 0, 0},
        {"no width", RECT{0, 0, 0, 480}, false, 0, 0},
        {"inverted", RECT{0, 0, -5, 10}, false, 0, 0},
        {"unreadable", std::nullopt, false, 0, 0},
        {"huge extent does not wrap", RECT{LONG_MIN, 0, LONG_MAX, 1}, true, 0xFFFFFFFFu, 1},
    };
    for (const auto& c : cases) {
        const std::optional<ClientSize> size = clientCopySize(c.client);
        ASSERT_EQ(size.has_value(), c.copies) << c.what;
        if (!size) continue;
        EXPECT_EQ(size->width, c.width) << c.what;
        EXPECT_EQ(size->height, c.height) << c.what;
    }
}

}  // namespace

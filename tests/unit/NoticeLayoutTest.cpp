#include "render/NoticeLayout.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PlacementCase {
    const char* name;
    RECT monitor;
    RECT bar;
};

TEST(NoticeLayout, CentresTheBarBelowTheMonitorTop) {
    const PlacementCase cases[] = {
        {"primary 1920x1080", {0, 0, 1920, 1080}, {500, 36, 1420, 108}},
        {"second monitor left of the primary", {-1920, 0, 0, 1080}, {-1420, 36, -500, 108}},
        {"monitor above and left of the primary", {-2560, -1440, 0, 0}, {-1740, -1404, -820, -1332}},
        {"4K right of the primary, raised", {1920, -200, 5760, 1960}, {3380, -164, 4300, -92}},
        {"odd width", {0, 0, 1921, 1080}, {500, 36, 1420, 108}},
        // Narrower than the bar: it keeps its width and sticks out on both sides.
        {"800 wide", {0, 0, 800, 600}, {-60, 36, 860, 108}},
        // -119 / 2 truncates toward zero to -59, not down to -60.
        {"801 wide beside the primary", {1920, 0, 2721, 600}, {1861, 36, 2781, 108}},
    };
    for (const PlacementCase& c : cases) {
        const RECT bar = noticeRectOnMonitor(c.monitor);
        EXPECT_EQ(bar.left, c.bar.left) << c.name;
        EXPECT_EQ(bar.top, c.bar.top) << c.name;
        EXPECT_EQ(bar.right, c.bar.right) << c.name;
        EXPECT_EQ(bar.bottom, c.bar.bottom) << c.name;
    }
}

struct ExpiryCase {
    const char* name;
    uint32_t shownAt;
    uint32_t durationMs;
    uint32_t now;
    bool due;
};

TEST(NoticeLayout, ExpiresAfterItsDurationAcrossTheTickWrap) {
    const ExpiryCase cases[] = {
        {"just before", 1000, 4000, 4999, false},
        {"exactly at", 1000, 4000, 5000, true},
        {"a late tick", 1000, 4000, 9000, true},
        {"zero duration", 500, 0, 500, true},
        // Deadline past the wrap: a plain comparison would hide it at once.
        {"wrapping, before the wrap", 0xFFFFF000u, 0x2000, 0xFFFFF800u, false},
        {"wrapping, after the wrap but early", 0xFFFFF000u, 0x2000, 0x00000FFFu, false},
        {"wrapping, reached", 0xFFFFF000u, 0x2000, 0x00001000u, true},
        {"deadline before the wrap, tick after it", 0xFFFFFF00u, 0xF0, 0x00000010u, true},
        // Deadline landing exactly on 0, the "nothing pending" value: must still hide.
        {"landing on zero, early", 0xFFFFF000u, 0x1000, 0xFFFFFFFFu, false},
        {"landing on zero, reached", 0xFFFFF000u, 0x1000, 0x00000001u, true},
    };
    for (const ExpiryCase& c : cases) {
        const uint32_t deadline = noticeDeadline(c.shownAt, c.durationMs);
        EXPECT_NE(deadline, 0u) << c.name;
        EXPECT_EQ(noticeDue(deadline, c.now), c.due) << c.name;
    }
}

TEST(NoticeLayout, NothingPendingIsNeverDue) {
    for (const uint32_t now : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(noticeDue(0, now)) << now;
    }
}

}  // namespace

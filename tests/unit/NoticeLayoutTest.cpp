/*
 * Pins the geometry and timing of the notice bar with tables of worked numbers. The placement
 * table feeds a monitor rectangle, a text size and a dpi to noticeRectOnMonitor and compares the
 * four edges, and noticeTextWidthLimit is checked for the widest line that still fits. The timing
 * tests build a deadline with noticeDeadline and hand it to noticeDue, where 0 stands for nothing
 * pending.
 */
#include "render/NoticeLayout.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PlacementCase {
    const char* name;
    RECT monitor;
    SIZE text;
    unsigned dpi;
    RECT bar;
};

// At 96 dpi the bar adds 56 to the text's width and 24 to its height, is at least 72 high and
// starts 36 below the top. For 864x30 on 1920 pixels that is 920x72, with left = (1920 - 920) / 2
// = 500. The distances grow with the dpi: at 144 the two-line text gives 1700 + 84 = 1784 by 100 +
// 36 = 136.
TEST(NoticeLayout, TheBarTakesItsTextsSizeCentredBelowTheMonitorTop) {
    const PlacementCase cases[] = {
        {"primary 1920x1080", {0, 0, 1920, 1080}, {864, 30}, 96, {500, 36, 1420, 108}},
        {"second monitor left of the primary", {-1920, 0, 0, 1080}, {864, 30}, 96, {-1420, 36, -500, 108}},
        {"monitor above and left of the primary", {-2560, -1440, 0, 0}, {864, 30}, 96, {-1740, -1404, -820, -1332}},
        {"odd remainder", {0, 0, 1921, 1080}, {864, 30}, 96, {500, 36, 1420, 108}},
        {"801 wide beside the primary", {1920, 0, 2721, 600}, {5000, 30}, 96, {1944, 36, 2697, 108}},
        // Narrower than any line: the bar sticks out on both sides, and -157 / 2 truncates toward
        // zero to -78, not down to -79.
        {"99 wide", {0, 0, 99, 100}, {5000, 30}, 96, {-78, 36, 178, 108}},
        {"a short text, a short bar", {0, 0, 1920, 1080}, {100, 30}, 96, {882, 36, 1038, 108}},
        {"two lines, a taller bar", {0, 0, 1920, 1080}, {1000, 70}, 96, {432, 36, 1488, 130}},
        // Wider than the monitor allows: the text is wrapped to this width.
        {"as wide as the monitor allows", {0, 0, 1920, 1080}, {5000, 30}, 96, {24, 36, 1896, 108}},
        {"800 wide", {0, 0, 800, 600}, {5000, 30}, 96, {24, 36, 776, 108}},
        {"120 dpi", {0, 0, 1920, 1080}, {864, 38}, 120, {493, 45, 1427, 135}},
        {"144 dpi", {0, 0, 1920, 1080}, {864, 60}, 144, {486, 54, 1434, 162}},
        {"144 dpi, two lines", {0, 0, 1920, 1080}, {1700, 100}, 144, {68, 54, 1852, 190}},
    };
    for (const PlacementCase& c : cases) {
        const RECT bar = noticeRectOnMonitor(c.monitor, c.text, c.dpi);
        EXPECT_EQ(bar.left, c.bar.left) << c.name;
        EXPECT_EQ(bar.top, c.bar.top) << c.name;
        EXPECT_EQ(bar.right, c.bar.right) << c.name;
        EXPECT_EQ(bar.bottom, c.bar.bottom) << c.name;
    }
    // The limit is the monitor's width less the side margins and the bar's padding: 1920 - 48 - 56
    // = 1816 at 96 dpi, 1920 - 72 - 84 = 1764 at 144.
    EXPECT_EQ(noticeTextWidthLimit({0, 0, 1920, 1080}, 96), 1816);
    EXPECT_EQ(noticeTextWidthLimit({0, 0, 1920, 1080}, 144), 1764);
    // A monitor narrower than the margins still gets a line.
    EXPECT_EQ(noticeTextWidthLimit({0, 0, 100, 100}, 96), 200);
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
        // A sum that wraps to exactly 0 has to be moved off it, or noticeDue would take the notice
        // for none at all; 0xFFFFF000 + 0x1000 is such a sum.
        EXPECT_NE(deadline, 0u) << c.name;
        EXPECT_EQ(noticeDue(deadline, c.now), c.due) << c.name;
    }
}

TEST(NoticeLayout, NothingPendingIsNeverDue) {
    // 0x80000000 is half the tick range away from 0, where a signed difference changes its sign.
    for (const uint32_t now : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(noticeDue(0, now)) << now;
    }
}

}  // namespace

/*
 * Scales the notice's fixed lengths by dpi to place its bar, and handles its hide time as a
 * wrapping tick count in which 0 is reserved.
 */
#include "render/NoticeLayout.h"

#include <algorithm>

int noticeLength(int n, unsigned dpi) { return MulDiv(n, static_cast<int>(dpi), 96); }

int noticeTextWidthLimit(const RECT& monitor, unsigned dpi) {
    const int room = monitor.right - monitor.left - 2 * noticeLength(kNoticeSideMargin, dpi) -
                     2 * noticeLength(kNoticePaddingX, dpi);
    // A monitor too narrow for any margin still gets a line of some width.
    return std::max(room, noticeLength(200, dpi));
}

RECT noticeRectOnMonitor(const RECT& monitor, SIZE textSize, unsigned dpi) {
    // On a monitor 1920 pixels wide at 96 dpi the text gets at most 1920 - 48 - 56 = 1816, and the
    // bar 1872.
    const int width = std::min<int>(textSize.cx, noticeTextWidthLimit(monitor, dpi)) + 2 * noticeLength(kNoticePaddingX, dpi);
    const int height = std::max<int>(noticeLength(kNoticeMinHeight, dpi), textSize.cy + 2 * noticeLength(kNoticePaddingY, dpi));
    const int left = monitor.left + (monitor.right - monitor.left - width) / 2;
    const int top = monitor.top + noticeLength(kNoticeTopGap, dpi);
    return RECT{left, top, left + width, top + height};
}

uint32_t noticeDeadline(uint32_t now, uint32_t durationMs) {
    const uint32_t deadline = now + durationMs;
    return deadline == 0 ? 1 : deadline;
}

bool noticeDue(uint32_t expiresAt, uint32_t now) {
    // A deadline of 100 read at 99 gives 0xFFFFFFFF, not due; at 105 it gives 5, due.
    return expiresAt != 0 && now - expiresAt < 0x80000000u;
}

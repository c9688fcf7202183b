#include "render/NoticeLayout.h"

RECT noticeRectOnMonitor(const RECT& monitor) {
    const int left = monitor.left + (monitor.right - monitor.left - kNoticeWidth) / 2;
    const int top = monitor.top + kNoticeTopGap;
    return RECT{left, top, left + kNoticeWidth, top + kNoticeHeight};
}

uint32_t noticeDeadline(uint32_t now, uint32_t durationMs) {
    const uint32_t deadline = now + durationMs;
    return deadline == 0 ? 1 : deadline;
}

bool noticeDue(uint32_t expiresAt, uint32_t now) {
    return expiresAt != 0 && now - expiresAt < 0x80000000u;
}

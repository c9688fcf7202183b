#pragma once

#include <windows.h>

#include <cstdint>

// Size of the notice bar in pixels; it keeps this size on any monitor, even a narrower one.
constexpr int kNoticeWidth = 920;
constexpr int kNoticeHeight = 72;
// Gap between the monitor's top edge and the bar.
constexpr int kNoticeTopGap = 36;

// Screen rectangle of the bar on a monitor: centred horizontally (the half of an odd
// remainder truncated toward zero), kNoticeTopGap below the monitor's top edge.
RECT noticeRectOnMonitor(const RECT& monitor);

// Tick at which a notice shown at `now` for `durationMs` is due to hide. Never 0, because
// 0 means that nothing is pending; a sum that wraps onto 0 is moved one millisecond on.
uint32_t noticeDeadline(uint32_t now, uint32_t durationMs);

// Whether a pending deadline (non-zero) has been reached at `now`. The tick count wraps every
// 49.7 days, so the two are compared by unsigned subtraction: anything up to half the range
// past the deadline counts as reached, anything before it as not yet.
bool noticeDue(uint32_t expiresAt, uint32_t now);

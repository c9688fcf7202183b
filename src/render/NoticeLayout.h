#pragma once

#include <windows.h>

#include <cstdint>

// The notice bar's lengths in 1/96 inch; the bar takes the size of its text, at least
// kNoticeMinHeight high, and never wider than its monitor less a margin on either side.
constexpr int kNoticeFontHeight = 26;
constexpr int kNoticeMinHeight = 72;
constexpr int kNoticePaddingX = 28;
constexpr int kNoticePaddingY = 12;
// Gap between the monitor's top edge and the bar.
constexpr int kNoticeTopGap = 36;
constexpr int kNoticeSideMargin = 24;

// A length of n/96 inch in pixels at `dpi`.
int noticeLength(int n, unsigned dpi);

// The widest the text may be on a monitor before it wraps.
int noticeTextWidthLimit(const RECT& monitor, unsigned dpi);

// Screen rectangle of the bar around a text of `textSize` (as drawn, lines included): centred
// horizontally (the half of an odd remainder truncated toward zero), kNoticeTopGap below the
// monitor's top edge.
RECT noticeRectOnMonitor(const RECT& monitor, SIZE textSize, unsigned dpi);

// Tick at which a notice shown at `now` for `durationMs` is due to hide. Never 0, because
// 0 means that nothing is pending; a sum that wraps onto 0 is moved one millisecond on.
uint32_t noticeDeadline(uint32_t now, uint32_t durationMs);

// Whether a pending deadline (non-zero) has been reached at `now`. The tick count wraps every
// 49.7 days, so the two are compared by unsigned subtraction: anything up to half the range
// past the deadline counts as reached, anything before it as not yet.
bool noticeDue(uint32_t expiresAt, uint32_t now);

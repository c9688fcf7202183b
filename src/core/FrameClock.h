#pragma once

#include <cstdint>

// Seconds between two performance-counter readings, clamped to [0, 0.05] so that a stall
// (debugger, sleep) never turns into one huge step; 0 without a valid frequency.
float frameSeconds(int64_t previous, int64_t now, int64_t frequency);

// The frame clock: time cut into refresh intervals of intervalUs counted from the counter's zero,
// at most one frame presented in each. The interval a moment at nowUs falls in, and how long
// from nowUs until the next one begins (at least 1 us). nowUs is not negative, intervalUs positive.
int64_t frameSlot(int64_t nowUs, int64_t intervalUs);
int64_t usUntilNextSlot(int64_t nowUs, int64_t intervalUs);

// The performance counter in microseconds: the time base of the frame clock and the copier.
int64_t nowMicroseconds();

// Milliseconds from a performance-counter reading until now; 0 without a valid frequency.
double millisecondsSince(int64_t qpc, int64_t frequency);

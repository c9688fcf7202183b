#pragma once

#include <cstdint>

// Seconds between two performance-counter readings, clamped to [0, 0.05] so that a stall
// (debugger, sleep) never turns into one huge step; 0 without a valid frequency.
float frameSeconds(int64_t previous, int64_t now, int64_t frequency);

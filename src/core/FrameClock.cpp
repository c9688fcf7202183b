/*
 * Turns performance-counter readings into seconds, milliseconds and microseconds, and cuts time
 * into equal slots. usUntilNextSlot builds on frameSlot, so both agree on where a slot begins.
 */
#include "core/FrameClock.h"

#include <windows.h>

#include <algorithm>

float frameSeconds(int64_t previous, int64_t now, int64_t frequency) {
    if (frequency <= 0) return 0.0f;
    const float seconds = static_cast<float>(now - previous) / static_cast<float>(frequency);
    return std::clamp(seconds, 0.0f, 0.05f);
}

int64_t frameSlot(int64_t nowUs, int64_t intervalUs) {
    return nowUs / intervalUs;
}

int64_t usUntilNextSlot(int64_t nowUs, int64_t intervalUs) {
    // At 25000 with an interval of 10000 the slot is 2, the next begins at 30000 and 5000 is left;
    // exactly on a boundary the result is a whole interval.
    return (frameSlot(nowUs, intervalUs) + 1) * intervalUs - nowUs;
}

int64_t nowMicroseconds() {
    static const int64_t frequency = [] {
        LARGE_INTEGER value{};
        QueryPerformanceFrequency(&value);
        // The fallback of 1 keeps the divisions below from dividing by zero.
        return value.QuadPart > 0 ? value.QuadPart : 1;
    }();
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    // Split to keep the multiplication far from overflow.
    return counter.QuadPart / frequency * 1000000 + counter.QuadPart % frequency * 1000000 / frequency;
}

double millisecondsSince(int64_t qpc, int64_t frequency) {
    if (frequency <= 0) return 0.0;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - qpc) * 1000.0 / static_cast<double>(frequency);
}

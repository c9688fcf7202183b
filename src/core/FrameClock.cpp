#include "core/FrameClock.h"

#include <algorithm>

float frameSeconds(int64_t previous, int64_t now, int64_t frequency) {
    if (frequency <= 0) return 0.0f;
    const float seconds = static_cast<float>(now - previous) / static_cast<float>(frequency);
    return std::clamp(seconds, 0.0f, 0.05f);
}

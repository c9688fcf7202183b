/*
 * Computes the zoom at a given time from the start, target and duration last set.
 */
#include "core/ZoomAnimation.h"

#include <algorithm>

float easeOut(float fraction) {
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    const float rest = 1.0f - t;
    // Half the time covers 1 - 0.125 = 0.875 of the way: from zoom 2 to 4 that is 3.75.
    return 1.0f - rest * rest * rest;
}

void ZoomAnimation::start(float from, float to, double now, double durationMs) {
    from_ = from;
    to_ = to;
    start_ = now;
    duration_ = durationMs;
    // False for a zero duration, so zoomAt does not divide by it.
    moving_ = durationMs > 0.0 && from != to;
}

float ZoomAnimation::zoomAt(double now) {
    if (!moving_) return to_;
    const double elapsed = now - start_;
    if (elapsed >= duration_) {
        moving_ = false;
        return to_;
    }
    const float eased = easeOut(static_cast<float>(elapsed / duration_));
    return from_ + (to_ - from_) * eased;
}

#include "core/ExactScale.h"

#include <algorithm>
#include <cmath>

namespace {

// fit * zoom is a product of rounded floats: 1.5 * 2 may land a hair off 3.
constexpr float kWholeSlack = 1e-4f;

}  // namespace

ExactScaleRange exactScaleRange(float fit, float zoomMin, float zoomMax) {
    if (!(fit > 0.0f)) return {};
    const int low = std::max(1, static_cast<int>(std::ceil(fit * zoomMin - kWholeSlack)));
    const int high = static_cast<int>(std::floor(fit * zoomMax + kWholeSlack));
    if (high < low) {
        // The upper limit wins: the view never magnifies more than zoomMax allows, unless only 1 is left.
        const int only = std::max(1, high);
        return {only, only};
    }
    return {low, high};
}

int exactScaleFor(float fit, float zoom, ExactScaleRange range) {
    const float wanted = fit * zoom;
    if (!(wanted >= static_cast<float>(range.low))) return range.low;
    if (wanted >= static_cast<float>(range.high)) return range.high;
    return std::clamp(static_cast<int>(std::lround(wanted)), range.low, range.high);
}

int steppedExactScale(int scale, int direction, ExactScaleRange range) {
    const int moved = direction > 0 ? scale + 1 : direction < 0 ? scale - 1 : scale;
    return std::clamp(moved, range.low, range.high);
}

float snappedOrigin(float start, float visible, float extent) {
    const float whole = std::round(start);
    if (visible >= extent) return whole;
    // The last whole start that still ends inside the frame.
    return std::clamp(whole, 0.0f, std::floor(extent - visible));
}

/*
 * Moves a zoom by one fixed step, clamped: 3.8 plus 0.5 under 4 gives 4.
 */
#include "core/ZoomSteps.h"

#include <algorithm>

float steppedZoom(float zoom, int direction, float zoomStep, float zoomMin, float zoomMax) {
    const float candidate = direction > 0 ? zoom + zoomStep : zoom - zoomStep;
    if (candidate < zoomMin) return zoomMin;
    return std::min(zoomMax, candidate);
}

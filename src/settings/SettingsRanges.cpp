#include "settings/SettingsRanges.h"

float clampIntoRange(float value, float low, float high) {
    // Written so that a NaN fails the first test.
    if (!(value >= low)) return low;
    if (value > high) return high;
    return value;
}

void clampAppliedRanges(MagnifierSettings& s) {
    s.zoomMin = clampIntoRange(s.zoomMin, 1.0f, 16.0f);
    s.zoomMax = clampIntoRange(s.zoomMax, s.zoomMin, 16.0f);
    s.zoomStep = clampIntoRange(s.zoomStep, 0.1f, 2.0f);
    s.zoomStart = clampIntoRange(s.zoomStart, s.zoomMin, s.zoomMax);
    s.panSpeedMin = clampIntoRange(s.panSpeedMin, 50.0f, 2000.0f);
    s.panSpeedMax = clampIntoRange(s.panSpeedMax, s.panSpeedMin, 8000.0f);
    s.panSpeedStep = clampIntoRange(s.panSpeedStep, 25.0f, 600.0f);
    s.panSpeed = clampIntoRange(s.panSpeed, s.panSpeedMin, s.panSpeedMax);
    s.mouseSensitivity = clampIntoRange(s.mouseSensitivity, 0.2f, 4.0f);
}

float clampZoomFactor(float zoom, const MagnifierSettings& settings) {
    return clampIntoRange(zoom, settings.zoomMin, settings.zoomMax);
}

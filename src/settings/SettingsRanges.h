#pragma once

#include "settings/MagnifierSettings.h"

// value brought into [low, high]: below low (or NaN) gives low, otherwise at most high. When
// low lies above high, low wins.
float clampIntoRange(float value, float low, float high);

// The ranges that hold whenever settings are applied, in an order where a bound that names
// another field uses that field's clamped value: zoomMin, zoomMax, zoomStep, zoomStart,
// panSpeedMin, panSpeedMax, panSpeedStep, panSpeed, mouseSensitivity.
void clampAppliedRanges(MagnifierSettings& settings);

// A zoom factor inside [zoomMin, zoomMax] of clamped settings.
float clampZoomFactor(float zoom, const MagnifierSettings& settings);

/*
 * Steps the pan speed within its limits and scales the mouse sensitivity by the same ratio.
 */
#include "core/PanSpeed.h"

#include "settings/SettingsRanges.h"

#include <algorithm>

PanSpeedChange changedPanSpeed(float panSpeed, float mouseSensitivity, int direction, float panSpeedStep,
                               float panSpeedMin, float panSpeedMax) {
    if (direction == 0) return {panSpeed, mouseSensitivity};
    const float candidate = panSpeed + static_cast<float>(direction) * panSpeedStep;
    const float speed = candidate < panSpeedMin ? panSpeedMin : std::min(panSpeedMax, candidate);
    float sensitivity = mouseSensitivity;
    // The limited speed sets the ratio: 400 to 500 turns sensitivity 1 into 1.25. A speed of 0
    // gives no ratio, so the sensitivity stays.
    if (panSpeed > 0.0f)
        sensitivity = clampSetting(&MagnifierSettings::mouseSensitivity, mouseSensitivity * speed / panSpeed);
    return {speed, sensitivity};
}

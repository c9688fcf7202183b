#include "core/PanSpeed.h"

#include <algorithm>

namespace {

constexpr float kSensitivityMin = 0.2f;
constexpr float kSensitivityMax = 4.0f;

}  // namespace

PanSpeedChange changedPanSpeed(float panSpeed, float mouseSensitivity, int direction, float panSpeedStep,
                               float panSpeedMin, float panSpeedMax) {
    if (direction == 0) return {panSpeed, mouseSensitivity};
    const float candidate = panSpeed + static_cast<float>(direction) * panSpeedStep;
    const float speed = candidate < panSpeedMin ? panSpeedMin : std::min(panSpeedMax, candidate);
    float sensitivity = mouseSensitivity;
    if (panSpeed > 0.0f) {
        sensitivity = mouseSensitivity * speed / panSpeed;
        sensitivity = sensitivity < kSensitivityMin ? kSensitivityMin : std::min(kSensitivityMax, sensitivity);
    }
    return {speed, sensitivity};
}

#pragma once

// The pan speed after one press of a speed hotkey, and the mouse sensitivity that follows it.
struct PanSpeedChange {
    float panSpeed;
    float mouseSensitivity;
};

// direction -1 slower, +1 faster, 0 nothing. Below panSpeedMin lands on it, above panSpeedMax on
// it; the sensitivity changes in the same proportion as the speed, kept within 0.2..4.
PanSpeedChange changedPanSpeed(float panSpeed, float mouseSensitivity, int direction, float panSpeedStep,
                               float panSpeedMin, float panSpeedMax);

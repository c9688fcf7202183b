#pragma once

#include <cstdint>

// A zoom step spread over a short time: the zoom eases out from where it was to the step's
// target, fast at first and settling at the end. Times are in milliseconds of any one clock.
class ZoomAnimation {
public:
    // Starts a move from `from` to `to` at `now`; with a duration of 0 (or less) the move is done
    // at once.
    void start(float from, float to, double now, double durationMs);

    // The zoom at `now`: `from` before the start, `to` from the end on. Ends the move at its end.
    float zoomAt(double now);

    // Ends the move where it would have ended.
    void finish() { moving_ = false; }

    bool moving() const { return moving_; }
    float target() const { return to_; }
    double startedAt() const { return start_; }

private:
    float from_ = 1.0f;
    float to_ = 1.0f;
    double start_ = 0.0;
    double duration_ = 0.0;
    bool moving_ = false;
};

// Ease-out (cubic): 0 at 0, 1 at 1, rising all the way and slowing towards the end; fractions
// outside 0..1 are clamped.
float easeOut(float fraction);

#pragma once

// Pixel-exact zoom: every game pixel drawn as an n x n block of overlay pixels, n a whole number.

// The whole scales n that keep fit * zoomMin <= n <= fit * zoomMax (fit: overlay pixels per
// source pixel at zoom 1, aspect kept), and never below 1. Where no whole number lies between the
// two, the largest one not above fit * zoomMax, or 1: low == high then.
struct ExactScaleRange {
    int low = 1;
    int high = 1;

    bool operator==(const ExactScaleRange&) const = default;
};
ExactScaleRange exactScaleRange(float fit, float zoomMin, float zoomMax);

// The whole scale nearest to fit * zoom, within the range.
int exactScaleFor(float fit, float zoom, ExactScaleRange range);

// One zoom step of the whole scale: n moves by one, within the range.
int steppedExactScale(int scale, int direction, ExactScaleRange range);

// The first source pixel of a visible part `visible` source pixels wide that would start at
// `start` on an axis `extent` pixels long, moved to a whole pixel: inside the frame where the part
// is smaller than it, else nearest to `start` (the part centred on black).
float snappedOrigin(float start, float visible, float extent);

#pragma once

// Two float32 numbers: a point or a size in whichever space the holder names.
struct FloatPair {
    float x = 0.0f;
    float y = 0.0f;

    // Exact comparison: the view uses it to notice any change at all.
    friend bool operator==(const FloatPair&, const FloatPair&) = default;
};

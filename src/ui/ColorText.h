#pragma once

#include <string>

struct ColorChannels {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

// "#RRGGBB" (spaces around it ignored, either letter case) into channels of 0..1. On failure
// the channels are left untouched, so callers pre-load their defaults.
bool parseColorText(const std::string& text, ColorChannels& color);

// Channels clamped to 0..1 as "#RRGGBB" in upper case.
std::string formatColorText(const ColorChannels& color);

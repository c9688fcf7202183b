#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture as the renderer's textures hold it: B8G8R8A8, rows from the top, so that each pixel
// is one 32-bit value 0xAARRGGBB.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;

    Picture() = default;
    Picture(uint32_t w, uint32_t h, uint32_t fill = 0xFF000000u) : width(w), height(h), pixels(size_t{w} * h, fill) {}

    uint32_t& at(uint32_t x, uint32_t y) { return pixels[size_t{y} * width + x]; }
    uint32_t at(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
};

enum class Channel { Red = 16, Green = 8, Blue = 0, Alpha = 24 };

inline int level(uint32_t pixel, Channel channel) {
    return static_cast<int>((pixel >> static_cast<int>(channel)) & 0xFFu);
}

inline uint32_t opaque(int red, int green, int blue) {
    return 0xFF000000u | (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) |
           static_cast<uint32_t>(blue);
}

// Writes a binary PPM (no alpha); false when the file cannot be written.
bool savePpm(const Picture& picture, const std::wstring& path);

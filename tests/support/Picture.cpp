/*
 * Writes a picture as a binary PPM through one reused row buffer, top row first, three bytes per
 * pixel in the order red, green, blue.
 */
#include "Picture.h"

#include <filesystem>
#include <fstream>

bool savePpm(const Picture& picture, const std::wstring& path) {
    std::ofstream file(std::filesystem::path(path), std::ios::binary);
    file << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    std::vector<char> row(size_t{picture.width} * 3);
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.at(x, y);
            row[size_t{x} * 3 + 0] = static_cast<char>(level(p, Channel::Red));
            row[size_t{x} * 3 + 1] = static_cast<char>(level(p, Channel::Green));
            row[size_t{x} * 3 + 2] = static_cast<char>(level(p, Channel::Blue));
        }
        file.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    // Closing flushes what is still buffered, so a failed last write also shows in the returned
    // state.
    file.close();
    return static_cast<bool>(file);
}

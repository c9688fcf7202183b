#include "Picture.h"

#include <cstdio>

bool savePpm(const Picture& picture, const std::wstring& path) {
    std::FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%u %u\n255\n", picture.width, picture.height);
    std::vector<unsigned char> row(size_t{picture.width} * 3);
    bool written = true;
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.at(x, y);
            row[size_t{x} * 3 + 0] = static_cast<unsigned char>(level(p, Channel::Red));
            row[size_t{x} * 3 + 1] = static_cast<unsigned char>(level(p, Channel::Green));
            row[size_t{x} * 3 + 2] = static_cast<unsigned char>(level(p, Channel::Blue));
        }
        written = written && std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    return std::fclose(file) == 0 && written;
}

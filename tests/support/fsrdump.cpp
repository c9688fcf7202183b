// Writes the fsr.hlsl text exactly as the renderer hands it to the HLSL compiler, so that another
// HLSL front end can check it. Exit code 2 when the build carries no FSR library.
#include "render/ShaderSources.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fsrdump OUTPUT.hlsl\n");
        return 1;
    }
    const std::string text = fsrShaderSource();
    if (text.empty()) {
        std::fprintf(stderr, "fsrdump: this build carries no FSR library\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::fprintf(stderr, "fsrdump: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}

// Writes overlay.hlsl and fsr.hlsl into a folder, exactly as the renderer hands them to the HLSL
// compiler, so that another HLSL front end can check them and turn them into SPIR-V. Exit code 2
// when the build carries no FSR library (overlay.hlsl is written all the same).
#include "render/ShaderSources.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

bool writeText(const std::string& path, std::string_view text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "shaderdump: cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shaderdump FOLDER\n");
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "\\";
    const ShaderText overlay = overlayShaderText();
    if (!writeText(folder + overlay.name, overlay.text)) return 1;
    const std::string fsr = fsrShaderSource();
    if (fsr.empty()) {
        std::fprintf(stderr, "shaderdump: this build carries no FSR library\n");
        return 2;
    }
    return writeText(folder + kFsrSourceName, fsr) ? 0 : 1;
}

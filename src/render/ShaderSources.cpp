#include "render/ShaderSources.h"

#include "render/OverlayConstants.h"

#include "shaders/FfxA.h"
#include "shaders/FfxFsr1.h"
#include "shaders/cursor.hlsl.h"
#include "shaders/fsr_entry_points.hlsl.h"
#include "shaders/fsr_glue.hlsl.h"
#include "shaders/overlay.hlsl.h"

#include <charconv>

namespace {

// kArrowOutline as HLSL, each number written so that it reads back as the same float.
std::string arrowOutlineHlsl() {
    std::string text = "static const float2 kArrowOutline[5] = {";
    for (const FloatPair& corner : kArrowOutline) {
        char number[32];
        text += " float2(";
        text.append(number, std::to_chars(number, number + sizeof number, corner.x).ptr);
        text += ", ";
        text.append(number, std::to_chars(number, number + sizeof number, corner.y).ptr);
        text += "),";
    }
    return text + " };";
}

}  // namespace

ShaderText overlayShaderText() { return {"overlay.hlsl", {kOverlayHlsl, kOverlayHlslSize}}; }

ShaderText cursorShaderText() {
    // On the file's first line, so that compiler messages give the file's own line numbers
    // (Wine's compiler does not follow #line).
    static const std::string text = arrowOutlineHlsl() + " " + std::string(kCursorHlsl, kCursorHlslSize);
    return {"cursor.hlsl", text};
}

std::string assembleFsrSource(const FsrSourceParts& parts) {
    constexpr std::string_view kTarget = "#define A_GPU 1\n#define A_HLSL 1\n";
    // Only the 32-bit float paths of EASU and RCAS; their half-precision ones stay out.
    constexpr std::string_view kStages = "#define FSR_EASU_F 1\n#define FSR_RCAS_F 1\n";
    std::string text;
    text.reserve(kTarget.size() + parts.portabilityHeader.size() + kStages.size() +
                 parts.glue.size() + parts.fsr1Header.size() + parts.entryPoints.size());
    text.append(kTarget)
        .append(parts.portabilityHeader)
        .append(kStages)
        .append(parts.glue)
        .append(parts.fsr1Header)
        .append(parts.entryPoints);
    return text;
}

std::string_view fsrGlueText() { return {kFsrGlueHlsl, kFsrGlueHlslSize}; }

std::string_view fsrEntryPointsText() { return {kFsrEntryPointsHlsl, kFsrEntryPointsHlslSize}; }

bool fsrLibraryBuiltIn() { return kFfxASize > 0 && kFfxFsr1Size > 0; }

std::string fsrShaderSource() {
    if (!fsrLibraryBuiltIn()) return {};
    return assembleFsrSource(
        {{kFfxA, kFfxASize}, fsrGlueText(), {kFfxFsr1, kFfxFsr1Size}, fsrEntryPointsText()});
}

#include "render/ShaderSources.h"

#include "shaders/FfxA.h"
#include "shaders/FfxFsr1.h"
#include "shaders/cursor.hlsl.h"
#include "shaders/fsr_entry_points.hlsl.h"
#include "shaders/fsr_glue.hlsl.h"
#include "shaders/overlay.hlsl.h"

ShaderText overlayShaderText() { return {"overlay.hlsl", {kOverlayHlsl, kOverlayHlslSize}}; }

ShaderText cursorShaderText() { return {"cursor.hlsl", {kCursorHlsl, kCursorHlslSize}}; }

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

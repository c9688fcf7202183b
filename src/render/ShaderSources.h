#pragma once

#include <string>
#include <string_view>

// The HLSL texts the program carries, built in from src/render/shaders. Each is compiled at run
// time under its own source name, which compiler messages quote.
struct ShaderText {
    const char* name;
    std::string_view text;
};

// overlay.hlsl: vs_main, ps_main (bilinear), ps_lanczos, ps_inset.
ShaderText overlayShaderText();

// cursor.hlsl after the arrow's outline (kArrowOutline): vs_cursor, ps_cursor.
ShaderText cursorShaderText();

// The pieces of fsr.hlsl: the FSR 1.0 library's two headers and the program's own glue and entry
// points.
struct FsrSourceParts {
    std::string_view portabilityHeader;  // ffx_a.h
    std::string_view glue;               // resources, constants and the library's input callbacks
    std::string_view fsr1Header;         // ffx_fsr1.h
    std::string_view entryPoints;        // ps_easu, ps_rcas
};

// fsr.hlsl in the order the library needs: GPU and HLSL switches, the portability header, the
// 32-bit EASU and RCAS switches, the glue (which the FSR 1 header calls), the FSR 1 header, the
// entry points.
std::string assembleFsrSource(const FsrSourceParts& parts);

// The program's own parts of fsr.hlsl, from fsr_glue.hlsl and fsr_entry_points.hlsl.
std::string_view fsrGlueText();
std::string_view fsrEntryPointsText();

// Source name of the FSR text in compiler messages.
inline constexpr const char* kFsrSourceName = "fsr.hlsl";

// Whether this build carries the FSR 1.0 library; without it there is no FSR text.
bool fsrLibraryBuiltIn();

// The fsr.hlsl text the renderer compiles (ps_easu, ps_rcas); empty when the library is not
// built in.
std::string fsrShaderSource();

#pragma once

#include <string_view>

// The HLSL texts the program carries, built in from src/render/shaders. Each is compiled at run
// time under its own source name, which compiler messages quote.
struct ShaderText {
    const char* name;
    std::string_view text;
};

// overlay.hlsl: vs_main, ps_main (bilinear), ps_lanczos.
ShaderText overlayShaderText();

// cursor.hlsl: vs_cursor, ps_cursor.
ShaderText cursorShaderText();

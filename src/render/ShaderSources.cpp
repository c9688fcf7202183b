#include "render/ShaderSources.h"

#include "shaders/cursor.hlsl.h"
#include "shaders/overlay.hlsl.h"

ShaderText overlayShaderText() { return {"overlay.hlsl", {kOverlayHlsl, kOverlayHlslSize}}; }

ShaderText cursorShaderText() { return {"cursor.hlsl", {kCursorHlsl, kCursorHlslSize}}; }

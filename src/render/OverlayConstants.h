#pragma once

#include "core/FloatPair.h"
#include "core/OverviewInset.h"
#include "settings/MagnifierSettings.h"

#include <cstdint>
#include <vector>

// How the program's arrow cursor looks; the application refreshes it from the settings.
struct CursorStyle {
    float scale = 1.5f;  // 1.0 draws the arrow kArrowSize pixels
    float red = 1.0f;    // fill colour, each 0..1
    float green = 0.54f;
    float blue = 0.12f;
    int32_t outlineMode = 1;    // a CursorOutline value; anything else draws no ring
    float outlineWidth = 2.5f;  // width of one ring in output pixels
};

// The arrow at scale 1 in pixels from its tip, y downwards: the box it fills, and its corners in
// order round the outline, where (10.1, 23.5) is the notch at which the two triangles the shader
// draws cross. The cursor shader is handed the same corners.
inline constexpr FloatPair kArrowSize{18.0f, 28.0f};
inline constexpr FloatPair kArrowOutline[5] = {
    {0.0f, 0.0f}, {kArrowSize.x, 20.0f}, {12.0f, kArrowSize.y}, {10.1f, 23.5f}, {0.0f, kArrowSize.y},
};

// Constant buffer b0 of the scaling shaders, written whole every frame. The layout matches the
// HLSL cbuffer packing: two float2 share the first register.
struct ZoomCB {
    float uvMin[2];   // top-left of the visible area in texture coordinates (may lie outside 0..1)
    float uvMax[2];   // bottom-right of the visible area
    float viewPx[4];  // left, top, width, height of the visible area in source pixels
    float sizes[4];   // source width, height; output width, height
    float extra[4];   // x: sharpening in stops; y, z, w: 0
};
static_assert(sizeof(ZoomCB) == 64, "ZoomCB must match the shader's 64-byte cbuffer");

// Constant buffer b0 of the cursor shaders.
struct CursorCB {
    float cursor[4];   // tip in back-buffer pixels; back-buffer width, height
    float style[4];    // scale; fill red, green, blue
    float outline[4];  // outline mode as a float; ring width; 0, 0
};
static_assert(sizeof(CursorCB) == 48, "CursorCB must match the shader's 48-byte cbuffer");

// Constant buffer b1 of the inset shader: rectangles in back-buffer pixels as left, top, right,
// bottom; colours as red, green, blue, 1.
struct InsetCB {
    float frame[4];
    float picture[4];
    float view[4];
    float source[4];  // source width, height; line width of the view rectangle; 0
    float frameColor[4];
    float viewColor[4];
};
static_assert(sizeof(InsetCB) == 96, "InsetCB must match the shader's 96-byte cbuffer");

// The inset's colours as 8-bit red, green, blue, and the view rectangle's line width.
constexpr uint8_t kInsetFrameRgb[3] = {230, 230, 230};
constexpr uint8_t kInsetViewRgb[3] = {255, 210, 31};
constexpr int32_t kInsetViewLinePx = 2;

InsetCB makeInsetCB(const InsetDraw& inset, uint32_t srcW, uint32_t srcH);

// How far the drawn arrow reaches right and down from its tip, rings included, in pixels.
FloatPair cursorExtent(const CursorStyle& style);

// Sharpness setting (0..1, clamped; not a number counts as 0) as sharpening stops: 1 gives 0 stops,
// the strongest; each further stop halves the effect, down to 2 stops at 0.
float sharpnessStops(float sharpness);

// The visible area (uMin, vMin)-(uMax, vMax) of a srcW x srcH texture drawn over outW x outH.
ZoomCB makeZoomCB(uint32_t srcW, uint32_t srcH, float uMin, float vMin, float uMax, float vMax,
                  uint32_t outW, uint32_t outH, float sharpness);

// The arrow's tip at (x, y) back-buffer pixels of a swapW x swapH back buffer.
CursorCB makeCursorCB(float x, float y, uint32_t swapW, uint32_t swapH, const CursorStyle& style);

// Whether a cursor at (x, y) is drawn at all: (-1, -1) and any other negative or not-a-number
// position means that there is none.
bool cursorDrawn(float x, float y);

// The scaling pixel shaders the renderer carries.
enum class ScalerShader { Bilinear, Lanczos, Easu, Nearest };

// The shader that scales the picture for a scaler setting; bilinear for any value it does not know
// and for Lanczos or FSR while their shaders are not ready.
ScalerShader chooseScalerShader(ScalerMode mode, bool lanczosCompiled, bool fsrReady);

// How many source pixels beyond the visible part a scaler reads, for a visible part of viewW x
// viewH source pixels drawn over outW x outH: bilinear 1, the EASU stage 2, and Lanczos-3 its
// kernel's radius, which widens with a reduced picture (3 to 9). Any other value reads as bilinear.
uint32_t scalerReachPx(ScalerMode mode, float viewW, float viewH, uint32_t outW, uint32_t outH);

// Whether a sharpening pass follows the scaling: for a sharpness above 0.01, after any scaler
// but Nearest.
bool sharpeningWanted(ScalerMode mode, float sharpness);

// Swap-chain extent for a client-area extent: at least 1, as a swap chain cannot be empty.
uint32_t swapExtent(long clientExtent);

// The two planes of a cursor that leaves every screen pixel unchanged: AND all ones, XOR all
// zeros, each `height` rows of `width` bits padded to 16 bits. Sizes below 1 become 1.
struct CursorPlanes {
    int width = 1;
    int height = 1;
    std::vector<uint8_t> andPlane;
    std::vector<uint8_t> xorPlane;
};
CursorPlanes transparentCursorPlanes(int width, int height);

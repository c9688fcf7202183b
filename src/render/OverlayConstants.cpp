/*
 * Turns settings and geometry into the values the overlay's shaders and swap chain take: constant
 * buffer contents, the scaling shader, the scaler's reach and safe sizes. The functions hold no
 * state and make no Direct3D calls, so each result depends on its arguments and the constants in
 * the header alone. Most odd input, such as a zero size or a sharpness that is not a number, is
 * mapped to a usable value here.
 */
#include "render/OverlayConstants.h"

#include <algorithm>
#include <cmath>

// NaN is tested first because std::clamp would hand it back unchanged. A sharpness of 0.75 gives 2
// * 0.25 = 0.5 stops.
float sharpnessStops(float sharpness) {
    const float s = std::isnan(sharpness) ? 0.0f : std::clamp(sharpness, 0.0f, 1.0f);
    return 2.0f * (1.0f - s);
}

// Corners come in as texture coordinates and also go out in source pixels: with srcW 1920, uMin
// 0.25 and uMax 0.75 the left edge is 480 and the width 960. The initialisers follow the member
// order of ZoomCB, so the two must change together.
ZoomCB makeZoomCB(uint32_t srcW, uint32_t srcH, float uMin, float vMin, float uMax, float vMax,
                  uint32_t outW, uint32_t outH, float sharpness) {
    const float w = static_cast<float>(srcW);
    const float h = static_cast<float>(srcH);
    return ZoomCB{
        {uMin, vMin},
        {uMax, vMax},
        {w * uMin, h * vMin, (uMax - uMin) * w, (vMax - vMin) * h},
        {w, h, static_cast<float>(outW), static_cast<float>(outH)},
        {sharpnessStops(sharpness), 0.0f, 0.0f, 0.0f},
    };
}

CursorCB makeCursorCB(float x, float y, uint32_t swapW, uint32_t swapH, const CursorStyle& style) {
    return CursorCB{
        {x, y, static_cast<float>(swapW), static_cast<float>(swapH)},
        {style.scale, style.red, style.green, style.blue},
        {static_cast<float>(style.outlineMode), style.outlineWidth, 0.0f, 0.0f},
    };
}

InsetCB makeInsetCB(const InsetDraw& inset, uint32_t srcW, uint32_t srcH) {
    const auto rect = [](const PixelRect& r, float (&out)[4]) {
        out[0] = static_cast<float>(r.left);
        out[1] = static_cast<float>(r.top);
        out[2] = static_cast<float>(r.right);
        out[3] = static_cast<float>(r.bottom);
    };
    const auto color = [](const uint8_t (&rgb)[3], float (&out)[4]) {
        for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(rgb[i]) / 255.0f;
        out[3] = 1.0f;
    };
    // Zeroed first, which gives source[3] its 0.
    InsetCB cb{};
    rect(inset.layout.frame, cb.frame);
    rect(inset.layout.picture, cb.picture);
    rect(inset.view, cb.view);
    cb.source[0] = static_cast<float>(srcW);
    cb.source[1] = static_cast<float>(srcH);
    cb.source[2] = static_cast<float>(kInsetViewLinePx);
    color(kInsetFrameRgb, cb.frameColor);
    color(kInsetViewRgb, cb.viewColor);
    return cb;
}

// With the default style (scale 1.5, ring 2.5) the rings add 5, so the extent is 32 x 47 pixels.
FloatPair cursorExtent(const CursorStyle& style) {
    // At most two rings lie around the arrow.
    const float rings = 2.0f * std::max(style.outlineWidth, 0.0f);
    return {kArrowSize.x * style.scale + rings, kArrowSize.y * style.scale + rings};
}

// Comparisons with NaN are false, so no separate test is needed.
bool cursorDrawn(float x, float y) { return x >= 0.0f && y >= 0.0f; }

ScalerShader chooseScalerShader(ScalerMode mode, bool lanczosCompiled, bool fsrReady) {
    switch (mode) {
    case ScalerMode::Lanczos:
        return lanczosCompiled ? ScalerShader::Lanczos : ScalerShader::Bilinear;
    case ScalerMode::Fsr:
        return fsrReady ? ScalerShader::Easu : ScalerShader::Bilinear;
    case ScalerMode::Nearest:
        return ScalerShader::Nearest;
    case ScalerMode::Bilinear:
    default:
        return ScalerShader::Bilinear;
    }
}

uint32_t scalerReachPx(ScalerMode mode, float viewW, float viewH, uint32_t outW, uint32_t outH) {
    switch (mode) {
    case ScalerMode::Lanczos: {
        // The shader's kernel scale per axis: source pixels per output pixel, within 1..3.
        const auto kernelScale = [](float view, uint32_t out) {
            // Twice as many source pixels as output pixels gives 2 and so a reach of 6; an
            // enlarged picture stays at 1 and reaches 3. A ratio that is not finite becomes 3,
            // since NaN would pass through the clamp into the integer cast.
            const float ratio = out > 0 ? view / static_cast<float>(out) : 1.0f;
            return std::clamp(std::isfinite(ratio) ? ratio : 3.0f, 1.0f, 3.0f);
        };
        const float widest = std::max(kernelScale(viewW, outW), kernelScale(viewH, outH));
        return static_cast<uint32_t>(std::ceil(3.0f * widest));
    }
    case ScalerMode::Fsr: return 2;  // EASU gathers a 4 x 4 neighbourhood
    case ScalerMode::Bilinear:
    default: return 1;
    }
}

bool sharpeningWanted(ScalerMode mode, float sharpness) {
    // Nearest keeps every source pixel as it is; sharpening would change them.
    return mode != ScalerMode::Nearest && sharpness > 0.01f;
}

// A minimised window has an empty client area. Testing before the cast keeps a negative extent
// from wrapping to a huge one.
uint32_t swapExtent(long clientExtent) {
    return clientExtent < 1 ? 1u : static_cast<uint32_t>(clientExtent);
}

CursorPlanes transparentCursorPlanes(int width, int height) {
    CursorPlanes planes;
    planes.width = std::max(width, 1);
    planes.height = std::max(height, 1);
    // Rows round up to whole 16-bit words: 17 pixels need 2 words, or 4 bytes.
    const size_t rowBytes = static_cast<size_t>((planes.width + 15) / 16) * 2;
    const size_t bytes = rowBytes * static_cast<size_t>(planes.height);
    planes.andPlane.assign(bytes, 0xFF);
    planes.xorPlane.assign(bytes, 0x00);
    return planes;
}

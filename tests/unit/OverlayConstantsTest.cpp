/*
 * Checks the values handed to the overlay's shaders and the small decisions around them. Settings
 * and sizes go into makeZoomCB and makeCursorCB, and the resulting buffers are compared field by
 * field, since a shader reads them by position. Further tables cover which scaler shader is
 * chosen, how far it reads past the view, whether sharpening runs, and when the cursor is drawn.
 * The rest guards sizes that must not reach zero: the swap chain and the planes of a transparent
 * cursor.
 */
#include "render/OverlayConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// NaN fails every ordered comparison, so it slips through a range check written the wrong way
// round; the tables below pass it in to fix which side it falls on.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct StopsCase {
    float sharpness;
    float stops;
};

// The setting runs the opposite way to the stops: stops = 2 * (1 - sharpness), with sharpness
// first held to 0..1. So 0.6 gives 0.8, and 1 gives 0. NaN counts as 0 and gives 2.
TEST(OverlayConstants, SharpnessBecomesStopsOfSharpening) {
    const StopsCase cases[] = {
        {1.0f, 0.0f},  {0.6f, 0.8f},  {0.5f, 1.0f},   {0.01f, 1.98f}, {0.0f, 2.0f},
        {1.5f, 0.0f},  {-1.0f, 2.0f}, {kNaN, 2.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
        {-std::numeric_limits<float>::infinity(), 2.0f},
    };
    for (const StopsCase& c : cases) {
        EXPECT_NEAR(sharpnessStops(c.sharpness), c.stops, 1e-6f) << "sharpness " << c.sharpness;
        // The same value has to arrive in extra[0] of the zoom buffer, so the conversion is
        // checked where it is used as well as alone.
        EXPECT_NEAR(makeZoomCB(640, 480, 0, 0, 1, 1, 1920, 1080, c.sharpness).extra[0], c.stops, 1e-6f)
            << "sharpness " << c.sharpness;
    }
}

struct ZoomCase {
    const char* name;
    uint32_t srcW, srcH;
    float uMin, vMin, uMax, vMax;
    uint32_t outW, outH;
    float viewPx[4];
};

// viewPx holds the view's left and top and then its width and height, not its right and bottom.
// For 1280x720 with u from 0.25 to 0.75 that is 0.25 * 1280 = 320 and 0.5 * 1280 = 640. Fractions
// and negative origins are kept: -0.25 * 800 = -200, with a width of 1.5 * 800 = 1200.
TEST(OverlayConstants, ZoomBufferDescribesTheVisibleAreaInSourcePixels) {
    const ZoomCase cases[] = {
        {"whole frame", 1920, 1080, 0.0f, 0.0f, 1.0f, 1.0f, 1920, 1080, {0, 0, 1920, 1080}},
        {"zoom 2 in the middle", 1280, 720, 0.25f, 0.25f, 0.75f, 0.75f, 2560, 1440,
         {320, 180, 640, 360}},
        {"left edge at source pixel 300.5", 1000, 500, 0.3005f, 0.1f, 0.5005f, 0.5f, 1920, 1080,
         {300.5f, 50, 200, 200}},
        // A frame narrower than the overlay's shape: the area reaches past both sides.
        {"reaching outside the frame", 800, 600, -0.25f, 0.0f, 1.25f, 1.0f, 1920, 1080,
         {-200, 0, 1200, 600}},
        {"no frame size yet", 0, 0, 0.0f, 0.0f, 1.0f, 1.0f, 1, 1, {0, 0, 0, 0}},
    };
    for (const ZoomCase& c : cases) {
        const ZoomCB cb = makeZoomCB(c.srcW, c.srcH, c.uMin, c.vMin, c.uMax, c.vMax, c.outW, c.outH, 0.6f);
        EXPECT_EQ(cb.uvMin[0], c.uMin) << c.name;
        EXPECT_EQ(cb.uvMin[1], c.vMin) << c.name;
        EXPECT_EQ(cb.uvMax[0], c.uMax) << c.name;
        EXPECT_EQ(cb.uvMax[1], c.vMax) << c.name;
        // These are products of floats, so they get a tolerance; the corners and sizes around them
        // are passed on unchanged or merely converted, and must match exactly.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(cb.viewPx[i], c.viewPx[i], 1e-3f) << c.name << " viewPx " << i;
        EXPECT_EQ(cb.sizes[0], static_cast<float>(c.srcW)) << c.name;
        EXPECT_EQ(cb.sizes[1], static_cast<float>(c.srcH)) << c.name;
        EXPECT_EQ(cb.sizes[2], static_cast<float>(c.outW)) << c.name;
        EXPECT_EQ(cb.sizes[3], static_cast<float>(c.outH)) << c.name;
        // extra[0] carries the sharpening stops; the other three slots must stay zero.
        EXPECT_EQ(cb.extra[1], 0.0f) << c.name;
        EXPECT_EQ(cb.extra[2], 0.0f) << c.name;
        EXPECT_EQ(cb.extra[3], 0.0f) << c.name;
    }
}

TEST(OverlayConstants, CursorBufferCarriesPositionBackBufferAndStyle) {
    // The initial style, as the application has it before settings are applied.
    const CursorCB initial = makeCursorCB(0.0f, 0.0f, 1920, 1080, CursorStyle{});
    // The order is position, back buffer size, scale, red, green, blue, outline mode, outline
    // width and two zeros. The outline mode travels as a float, like its neighbours.
    const float expectedInitial[12] = {0, 0, 1920, 1080, 1.5f, 1.0f, 0.54f, 0.12f, 1, 2.5f, 0, 0};
    const float* got = initial.cursor;
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(got[i], expectedInitial[i]) << "field " << i;

    // Every style field differs from its initial value and from the others, so two swapped fields
    // cannot pass unnoticed.
    CursorStyle style;
    style.scale = 2.0f;
    style.red = 0.25f;
    style.green = 0.5f;
    style.blue = 0.75f;
    style.outlineMode = 3;
    style.outlineWidth = 4.0f;
    const CursorCB cb = makeCursorCB(812.5f, 40.25f, 2560, 1440, style);
    const float expected[12] = {812.5f, 40.25f, 2560, 1440, 2.0f, 0.25f, 0.5f, 0.75f, 3, 4.0f, 0, 0};
    got = cb.cursor;
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(got[i], expected[i]) << "field " << i;
}

struct CursorPositionCase {
    float x, y;
    bool drawn;
};

// A negative coordinate on either axis hides the cursor, even -0.5, and so does NaN on either
// axis; 0,0 is still on the view.
TEST(OverlayConstants, OnlyACursorOnTheViewIsDrawn) {
    const CursorPositionCase cases[] = {
        {-1.0f, -1.0f, false}, {0.0f, 0.0f, true},  {1919.5f, 1079.5f, true}, {-0.5f, 10.0f, false},
        {10.0f, -1.0f, false}, {kNaN, 10.0f, false}, {10.0f, kNaN, false},
    };
    for (const CursorPositionCase& c : cases)
        EXPECT_EQ(cursorDrawn(c.x, c.y), c.drawn) << c.x << ", " << c.y;
}

// The mode is a plain int so that the table can hold values no scaler has, such as 7 and -1.
struct ScalerCase {
    int mode;
    bool lanczosCompiled;
    bool fsrReady;
    ScalerShader shader;
};

// A shader that is not ready gives way to bilinear rather than leaving nothing to draw with:
// Lanczos depends on lanczosCompiled, EASU on fsrReady, and neither looks at the other's flag.
// Nearest needs neither flag, and unknown modes end at bilinear.
TEST(OverlayConstants, ScalerSettingPicksTheShader) {
    const ScalerCase cases[] = {
        {0, true, true, ScalerShader::Bilinear},  {1, true, false, ScalerShader::Lanczos},
        {1, false, true, ScalerShader::Bilinear}, {2, true, true, ScalerShader::Easu},
        // Still compiling, or failed: bilinear.
        {2, true, false, ScalerShader::Bilinear}, {7, true, true, ScalerShader::Bilinear},
        {3, false, false, ScalerShader::Nearest},
        {-1, true, true, ScalerShader::Bilinear},
    };
    for (const ScalerCase& c : cases) {
        EXPECT_EQ(chooseScalerShader(static_cast<ScalerMode>(c.mode), c.lanczosCompiled, c.fsrReady), c.shader)
            << "mode " << c.mode << " lanczos " << c.lanczosCompiled << " fsr " << c.fsrReady;
    }
}

// Reach is counted in source pixels. Lanczos reads 3 pixels when enlarging and widens with the
// reduction, taken from the axis reduced more: 1620 / 1080 = 1.5 gives 4.5, rounded up to 5. The
// widening stops at a factor of 3, so 19200 / 1920 = 10 still gives 9. NaN takes that largest
// reach, since too small a reach would leave out pixels the kernel reads.
TEST(OverlayConstants, EachScalerReadsSoFarBeyondTheVisiblePart) {
    const struct {
        const char* what;
        int mode;
        float viewW, viewH;
        uint32_t reach;
    } cases[] = {
        {"bilinear", 0, 960, 540, 1},
        {"EASU", 2, 960, 540, 2},
        {"Lanczos enlarging: the plain kernel", 1, 960, 540, 3},
        {"Lanczos at 1:1", 1, 1920, 1080, 3},
        {"Lanczos reducing by 1.5 on one axis", 1, 1920, 1620, 5},
        {"Lanczos reducing by 3", 1, 5760, 3240, 9},
        {"Lanczos reducing by more: the kernel stops widening", 1, 19200, 10800, 9},
        {"Lanczos on a view that is not a number", 1, kNaN, 540, 9},
        {"an unknown scaler reads as bilinear", 7, 960, 540, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scalerReachPx(static_cast<ScalerMode>(c.mode), c.viewW, c.viewH, 1920, 1080), c.reach) << c.what;
}

// The threshold itself is excluded: 0.01 is off and 0.0101 is on. NaN is off as well, and Nearest
// stays unsharpened even at 1.
TEST(OverlayConstants, SharpeningFollowsASharpnessAbove001ButNeverNearest) {
    const struct {
        ScalerMode mode;
        float sharpness;
        bool wanted;
    } cases[] = {
        {ScalerMode::Fsr, 0.0f, false},      {ScalerMode::Fsr, 0.01f, false},     {ScalerMode::Fsr, 0.0101f, true},
        {ScalerMode::Bilinear, 0.5f, true},  {ScalerMode::Lanczos, 1.0f, true},   {ScalerMode::Fsr, -1.0f, false},
        {ScalerMode::Fsr, kNaN, false},      {ScalerMode::Nearest, 1.0f, false},  {ScalerMode::Nearest, 0.5f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sharpeningWanted(c.mode, c.sharpness), c.wanted)
            << "mode " << static_cast<int>(c.mode) << " sharpness " << c.sharpness;
}

// Zero and negative sizes become 1 instead of wrapping to a huge unsigned number.
TEST(OverlayConstants, SwapChainIsNeverEmpty) {
    EXPECT_EQ(swapExtent(0), 1u);
    EXPECT_EQ(swapExtent(-20), 1u);
    EXPECT_EQ(swapExtent(1), 1u);
    EXPECT_EQ(swapExtent(1920), 1920u);
}

struct PlanesCase {
    int width, height;
    int planeWidth, planeHeight;
    size_t bytes;
};

// Rows are rounded up to whole 16-bit words at one bit per pixel: 17 pixels need 2 words or 4
// bytes, and 5 rows make 20. Sizes below 1 are raised to 1 on their own axis, so -3x24 becomes
// 1x24 with 2 * 24 = 48 bytes.
TEST(OverlayConstants, TransparentCursorPlanesArePaddedTo16Bits) {
    const PlanesCase cases[] = {
        {32, 32, 32, 32, 128}, {48, 48, 48, 48, 288}, {17, 5, 17, 5, 20}, {16, 1, 16, 1, 2},
        {1, 1, 1, 1, 2},       {0, 0, 1, 1, 2},       {-3, 24, 1, 24, 48},
    };
    for (const PlanesCase& c : cases) {
        const CursorPlanes planes = transparentCursorPlanes(c.width, c.height);
        EXPECT_EQ(planes.width, c.planeWidth) << c.width << "x" << c.height;
        EXPECT_EQ(planes.height, c.planeHeight) << c.width << "x" << c.height;
        // The sizes are asserted rather than expected, because the loop below indexes both planes
        // up to c.bytes.
        ASSERT_EQ(planes.andPlane.size(), c.bytes) << c.width << "x" << c.height;
        ASSERT_EQ(planes.xorPlane.size(), c.bytes) << c.width << "x" << c.height;
        for (size_t i = 0; i < c.bytes; ++i) {
            // An AND bit of 1 with an XOR bit of 0 leaves the screen pixel as it is, which makes
            // the cursor transparent.
            EXPECT_EQ(planes.andPlane[i], 0xFF) << "byte " << i;
            EXPECT_EQ(planes.xorPlane[i], 0x00) << "byte " << i;
        }
    }
}

}  // namespace

#include "render/OverlayConstants.h"
#include "render/ShaderSources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

// The library's own constant set-up, compiled for the CPU from the copy the build found (the
// same text the shaders carry), so that the constants our shaders produce can be checked here.
#if __has_include(<ffx_a.h>)
#define LUMENVIK_TEST_FSR_LIBRARY 1
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#define A_CPU 1
#include <ffx_a.h>
#include <ffx_fsr1.h>
#endif

namespace {

TEST(FsrSource, PartsComeInTheOrderTheLibraryNeeds) {
    const std::string text = assembleFsrSource({"<a>\n", "<glue>\n", "<fsr1>\n", "<entries>\n"});
    EXPECT_EQ(text,
              "#define A_GPU 1\n#define A_HLSL 1\n"
              "<a>\n"
              "#define FSR_EASU_F 1\n#define FSR_RCAS_F 1\n"
              "<glue>\n"
              "<fsr1>\n"
              "<entries>\n");
}

TEST(FsrSource, BuiltInTextIsTheLibraryWithoutCommentsAroundTheGlue) {
    const std::string text = fsrShaderSource();
    if (!fsrLibraryBuiltIn()) {
        EXPECT_TRUE(text.empty());
        GTEST_SKIP() << "this build carries no FSR library";
    }
    EXPECT_EQ(text.rfind("#define A_GPU 1\n#define A_HLSL 1\n", 0), 0u);
    // Markers of each piece, in the order they must come.
    const char* markers[] = {
        "#define A_GPU 1",                 // switches
        "AF4 ARcpF4(",                     // portability header (near its end: the one without comments)
        "#define FSR_EASU_F 1",            // stage switches
        "AF4 FsrEasuRF(AF2 p) {",          // glue: the callbacks the FSR 1 header calls
        "AF4 FsrRcasLoadF(ASU2 p)",
        "void FsrEasuConOffset(",          // FSR 1 header
        "float4 ps_easu(VSOut i)",         // entry points
        "float4 ps_rcas(VSOut i)",
    };
    size_t at = 0;
    for (const char* marker : markers) {
        const size_t found = text.find(marker, at);
        ASSERT_NE(found, std::string::npos) << marker << " missing or out of order";
        at = found;
    }
    // The library's comments and empty lines stay behind (the glue and entry points keep ours);
    // about a hundred thousand characters remain.
    const size_t glueEnd = text.find("inout AF1 b) {}\n") + 16;
    const std::string library = text.substr(0, text.find("#define FSR_EASU_F 1")) +
                                text.substr(glueEnd, text.find("// The two FSR 1 passes") - glueEnd);
    EXPECT_GT(library.size(), 90000u);
    EXPECT_EQ(library.find("Copyright"), std::string::npos);
    EXPECT_EQ(library.find("//"), std::string::npos);
    EXPECT_EQ(library.find("\n\n"), std::string::npos);
    EXPECT_EQ(library.find(" \n"), std::string::npos);
    EXPECT_GT(text.size(), 90000u);
    EXPECT_LT(text.size(), 130000u);
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

#ifdef LUMENVIK_TEST_FSR_LIBRARY

float asFloat(AU1 bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ps_easu passes the visible area from the renderer's constants: viewport viewPx.zw, texture
// sizes.xy, output sizes.zw, offset viewPx.xy.
struct EasuCase {
    const char* name;
    uint32_t srcW, srcH;
    float uMin, vMin, uMax, vMax;
    float con[4][4];
};

TEST(FsrSource, EasuConstantsFollowTheVisibleAreaAndItsOffset) {
    // A 1280 x 720 crop drawn at 1920 x 1080: 2/3 of a source pixel per output pixel.
    const float step = 1280.0f / 1920.0f;
    const float centre = 0.5f * step - 0.5f;
    const EasuCase cases[] = {
        {"1280x720 source, whole", 1280, 720, 0.0f, 0.0f, 1.0f, 1.0f,
         {{step, step, centre, centre},
          {1 / 1280.0f, 1 / 720.0f, 1 / 1280.0f, -1 / 720.0f},
          {-1 / 1280.0f, 2 / 720.0f, 1 / 1280.0f, 2 / 720.0f},
          {0.0f, 4 / 720.0f, 0.0f, 0.0f}}},
        {"1280x720 crop of 2560x1440 from (300.5, 360)", 2560, 1440, 300.5f / 2560, 0.25f,
         1580.5f / 2560, 0.75f,
         {{step, step, centre + 300.5f, centre + 360.0f},
          {1 / 2560.0f, 1 / 1440.0f, 1 / 2560.0f, -1 / 1440.0f},
          {-1 / 2560.0f, 2 / 1440.0f, 1 / 2560.0f, 2 / 1440.0f},
          {0.0f, 4 / 1440.0f, 0.0f, 0.0f}}},
    };
    for (const EasuCase& c : cases) {
        const ZoomCB cb = makeZoomCB(c.srcW, c.srcH, c.uMin, c.vMin, c.uMax, c.vMax, 1920, 1080, 0.0f);
        AU1 con[4][4];
        FsrEasuConOffset(con[0], con[1], con[2], con[3], cb.viewPx[2], cb.viewPx[3], cb.sizes[0],
                         cb.sizes[1], cb.sizes[2], cb.sizes[3], cb.viewPx[0], cb.viewPx[1]);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                const float got = asFloat(con[i][j]);
                EXPECT_NEAR(got, c.con[i][j], 2e-3f * std::fabs(c.con[i][j]) + 1e-6f)
                    << c.name << " con" << i << "[" << j << "]";
            }
        }
    }
}

TEST(FsrSource, SharpnessBecomesTheRcasScale) {
    // FSR's scale is 2^-stops: full sharpening at 1, a quarter of it at 0.
    const std::pair<float, float> cases[] = {{0.0f, 0.25f}, {0.01f, 0.2535f}, {0.5f, 0.5f}, {1.0f, 1.0f}};
    for (const auto& [sharpness, scale] : cases) {
        AU1 con[4];
        FsrRcasCon(con, sharpnessStops(sharpness));
        EXPECT_NEAR(asFloat(con[0]), scale, 1e-3f) << "sharpness " << sharpness;
        EXPECT_EQ(con[2], 0u);
        EXPECT_EQ(con[3], 0u);
    }
}

#endif

}  // namespace

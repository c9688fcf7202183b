// The renderer's scalers seen on pixels: the very shader text the program hands to D3DCompile,
// turned into SPIR-V by glslang (tests/support/glslang-shaders.sh), drawn on a Vulkan device
// (Mesa's software one here, through winevulkan) with the constants of the program's own
// makeZoomCB and view model. EASU and RCAS run from the real FSR 1.0 library, which Wine's HLSL
// compiler does not take.
#include "core/ViewModel.h"
#include "render/OverlayConstants.h"
#include "text/FilePaths.h"

#include "Picture.h"
#include "VulkanPassRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr Channel kColour[] = {Channel::Red, Channel::Green, Channel::Blue};

// The renderer's scaling pixel stages and the sharpening stage.
constexpr const char* kBilinear = "ps_main";
constexpr const char* kLanczos = "ps_lanczos";
constexpr const char* kEasu = "ps_easu";
constexpr const char* kRcas = "ps_rcas";

std::unique_ptr<VulkanPassRunner> gRunner;
std::string gNoRunner;

std::wstring spirvFolder() { return joinPath(executableDirectory(), L"spirv"); }

Picture makePicture(uint32_t width, uint32_t height, const std::function<uint32_t(int, int)>& pixel) {
    Picture picture(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) picture.at(x, y) = pixel(static_cast<int>(x), static_cast<int>(y));
    return picture;
}

uint32_t grey(int value) { return opaque(value, value, value); }

// The constants the renderer writes for the whole source drawn over outW x outH.
ZoomCB wholeView(const Picture& source, uint32_t outW, uint32_t outH, float sharpness = 0.0f) {
    return makeZoomCB(source.width, source.height, 0.0f, 0.0f, 1.0f, 1.0f, outW, outH, sharpness);
}

// The constants of the renderer's view at `zoom` around `centre` (source pixels), for an overlay
// of outW x outH, as the view model computes them.
ZoomCB zoomedView(const Picture& source, uint32_t outW, uint32_t outH, float zoom, FloatPair centre,
                  float sharpness = 0.0f) {
    ViewState view;
    view.zoom = zoom;
    view.sourceSize = {source.width, source.height};
    view.overlaySize = {static_cast<float>(outW), static_cast<float>(outH)};
    view.viewCenter = centre;
    updateUvRect(view, false);
    const UvRect& uv = view.uvRect;
    return makeZoomCB(source.width, source.height, uv.uMin, uv.vMin, uv.uMax, uv.vMax, outW, outH, sharpness);
}

// Bilinear filtering as the renderer's sampler does it, on the CPU: each output pixel's centre
// mapped into the visible area, texel centres at +0.5, opaque black outside the source.
Picture referenceBilinear(const Picture& source, const ZoomCB& cb) {
    const uint32_t outW = static_cast<uint32_t>(cb.sizes[2]);
    const uint32_t outH = static_cast<uint32_t>(cb.sizes[3]);
    const auto texel = [&](int x, int y, Channel c) {
        if (x < 0 || y < 0 || x >= static_cast<int>(source.width) || y >= static_cast<int>(source.height)) return 0.0;
        return static_cast<double>(level(source.at(static_cast<uint32_t>(x), static_cast<uint32_t>(y)), c));
    };
    return makePicture(outW, outH, [&](int x, int y) {
        const double sx = cb.viewPx[0] + (x + 0.5) * cb.viewPx[2] / outW - 0.5;
        const double sy = cb.viewPx[1] + (y + 0.5) * cb.viewPx[3] / outH - 0.5;
        const int x0 = static_cast<int>(std::floor(sx));
        const int y0 = static_cast<int>(std::floor(sy));
        const double fx = sx - x0;
        const double fy = sy - y0;
        int out[3];
        for (int i = 0; i < 3; ++i) {
            const Channel c = kColour[i];
            const double top = texel(x0, y0, c) * (1 - fx) + texel(x0 + 1, y0, c) * fx;
            const double bottom = texel(x0, y0 + 1, c) * (1 - fx) + texel(x0 + 1, y0 + 1, c) * fx;
            out[i] = static_cast<int>(std::lround(top * (1 - fy) + bottom * fy));
        }
        return opaque(out[0], out[1], out[2]);
    });
}

// Largest difference of any colour channel between a and b inside [x0, x1) x [y0, y1).
int largestDifference(const Picture& a, const Picture& b, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    int largest = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            for (Channel c : kColour) largest = std::max(largest, std::abs(level(a.at(x, y), c) - level(b.at(x, y), c)));
    return largest;
}

class FsrPicture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            gRunner = std::make_unique<VulkanPassRunner>(spirvFolder(),
                                                         std::vector<std::string>{kBilinear, kLanczos, kEasu, kRcas});
            std::printf("Vulkan device: %s\n", gRunner->deviceName().c_str());
        } catch (const std::exception& e) {
            gNoRunner = e.what();
        }
    }
    static void TearDownTestSuite() { gRunner.reset(); }

    void SetUp() override {
        ASSERT_TRUE(gRunner) << "no Vulkan device to draw the shaders on, so nothing was checked: " << gNoRunner;
    }

    static Picture draw(const char* stage, const Picture& input, const ZoomCB& cb) { return gRunner->draw(stage, input, cb); }

    // The renderer's second pass: RCAS from the output-sized picture of the first.
    static Picture sharpen(const Picture& firstPass, const ZoomCB& cb) { return draw(kRcas, firstPass, cb); }
};

// ---------------------------------------------------------------------------------------------
// Where the shaders expect their resources and constants: what the passes bind and what ZoomCB
// holds byte for byte.

struct SpirvLayout {
    std::vector<uint32_t> blockOffsets;  // member offsets of the uniform block
    std::vector<std::pair<std::string, uint32_t>> bindings;  // variable name, binding (set 0)
    bool otherSet = false;
};

SpirvLayout readLayout(const std::wstring& path) {
    const std::vector<uint32_t> words = readSpirv(path);
    constexpr uint32_t kOpName = 5, kOpMemberDecorate = 72, kOpDecorate = 71;
    constexpr uint32_t kBlock = 2, kOffset = 35, kBinding = 33, kDescriptorSet = 34;
    std::vector<std::pair<uint32_t, std::string>> names;
    std::vector<std::pair<uint32_t, uint32_t>> bindingOf;
    std::vector<uint32_t> blocks;
    std::vector<std::pair<uint32_t, uint32_t>> memberOffsets;  // (struct id, offset)
    SpirvLayout layout;
    for (size_t at = 5; at < words.size();) {
        const uint32_t count = words[at] >> 16, op = words[at] & 0xFFFFu;
        if (count == 0 || at + count > words.size()) break;
        const uint32_t* w = &words[at];
        if (op == kOpName) names.emplace_back(w[1], reinterpret_cast<const char*>(&w[2]));
        if (op == kOpDecorate && w[2] == kBlock) blocks.push_back(w[1]);
        if (op == kOpDecorate && w[2] == kBinding) bindingOf.emplace_back(w[1], w[3]);
        if (op == kOpDecorate && w[2] == kDescriptorSet && w[3] != 0) layout.otherSet = true;
        if (op == kOpMemberDecorate && w[3] == kOffset) memberOffsets.emplace_back(w[1], w[4]);
        at += count;
    }
    for (const auto& [id, offset] : memberOffsets)
        if (std::find(blocks.begin(), blocks.end(), id) != blocks.end()) layout.blockOffsets.push_back(offset);
    for (const auto& [id, binding] : bindingOf) {
        std::string name = "?";
        for (const auto& [named, text] : names)
            if (named == id) name = text;
        layout.bindings.emplace_back(name, binding);
    }
    return layout;
}

TEST(FsrPictureShaders, ConstantsAndResourcesSitWhereThePassesPutThem) {
    // HLSL packs the two float2 into the first register; ZoomCB in C++ must say the same.
    const std::vector<uint32_t> zoomOffsets = {
        static_cast<uint32_t>(offsetof(ZoomCB, uvMin)), static_cast<uint32_t>(offsetof(ZoomCB, uvMax)),
        static_cast<uint32_t>(offsetof(ZoomCB, viewPx)), static_cast<uint32_t>(offsetof(ZoomCB, sizes)),
        static_cast<uint32_t>(offsetof(ZoomCB, extra))};
    EXPECT_EQ(zoomOffsets, (std::vector<uint32_t>{0, 8, 16, 32, 48}));
    // ps_main reads no constants, so glslang leaves the block out of it.
    const std::pair<std::string, bool> entries[] = {
        {"vs_main", true}, {kBilinear, false}, {kLanczos, true}, {kEasu, true}, {kRcas, true}};
    for (const auto& [name, readsConstants] : entries) {
        const SpirvLayout layout = readLayout(joinPath(spirvFolder(), std::wstring(name.begin(), name.end()) + L".spv"));
        EXPECT_EQ(layout.blockOffsets, readsConstants ? zoomOffsets : std::vector<uint32_t>{}) << name;
        EXPECT_FALSE(layout.otherSet) << name;
        for (const auto& [variable, binding] : layout.bindings) {
            const uint32_t wanted = variable == "tex0"    ? VulkanPassRunner::kTextureBinding
                                    : variable == "samp0" ? VulkanPassRunner::kSamplerBinding
                                                          : VulkanPassRunner::kConstantsBinding;
            EXPECT_EQ(binding, wanted) << name << " " << variable;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A flat colour stays that colour everywhere: EASU from an off-centre 3x view that stays inside
// the source, then RCAS at any sharpness. The channels differ, so a gather that reads the wrong
// one shows.

// Green gathered from red puts a flat colour 60 levels and more off, a dropped crop offset 110.
constexpr int kFlatTolerance = 1;  // levels

TEST_F(FsrPicture, FlatColourStaysThatColour) {
    for (const uint32_t colour : {opaque(200, 120, 40), opaque(30, 90, 220)}) {
        const Picture source = makePicture(40, 30, [&](int, int) { return colour; });
        const Picture flat(60, 45, colour);
        const ZoomCB view = zoomedView(source, 60, 45, 2.0f, {17.0f, 13.0f});
        const Picture easu = draw(kEasu, source, view);
        const int easuError = largestDifference(easu, flat, 0, 0, 60, 45);
        EXPECT_LE(easuError, kFlatTolerance) << "EASU, colour " << std::hex << colour;
        std::printf("flat %06X: EASU off by %d\n", colour & 0xFFFFFFu, easuError);
        for (const float sharpness : {0.02f, 0.5f, 1.0f}) {
            const ZoomCB cb = zoomedView(source, 60, 45, 2.0f, {17.0f, 13.0f}, sharpness);
            const int rcasError = largestDifference(sharpen(easu, cb), flat, 0, 0, 60, 45);
            EXPECT_LE(rcasError, kFlatTolerance) << "RCAS at sharpness " << sharpness << ", colour " << std::hex << colour;
            std::printf("flat %06X: RCAS at %.2f off by %d\n", colour & 0xFFFFFFu, sharpness, rcasError);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Smooth ramps, red rising to the right, green downwards, blue along the diagonal, upscaled 1.5x
// and 2x: every scaler matches bilinear filtering computed here, away from the borders (where the
// border colour bleeds in differently).

struct RampCase {
    const char* stage;
    uint32_t outW, outH;
    int tolerance;  // levels
};

TEST_F(FsrPicture, SmoothRampsMatchBilinearAwayFromTheBorders) {
    const Picture source = makePicture(48, 36, [](int x, int y) { return opaque(20 + 4 * x, 30 + 5 * y, 40 + 2 * x + 2 * y); });
    const RampCase cases[] = {
        // The device's own bilinear filtering against the one computed here: the pass itself maps
        // pixels as Direct3D does.
        {kBilinear, 72, 54, 1}, {kBilinear, 96, 72, 1},
        {kLanczos, 72, 54, 2},  {kLanczos, 96, 72, 2},
        {kEasu, 72, 54, 2},     {kEasu, 96, 72, 2},
    };
    for (const RampCase& c : cases) {
        const ZoomCB cb = wholeView(source, c.outW, c.outH);
        const Picture reference = referenceBilinear(source, cb);
        const Picture drawn = draw(c.stage, source, cb);
        // Three source pixels of margin: the widest kernel here reaches that far.
        const uint32_t mx = c.outW * 3 / source.width, my = c.outH * 3 / source.height;
        const int error = largestDifference(drawn, reference, mx, my, c.outW - mx, c.outH - my);
        EXPECT_LE(error, c.tolerance) << c.stage << " at " << c.outW << "x" << c.outH;
        std::printf("ramp %s %ux%u: off bilinear by %d\n", c.stage, c.outW, c.outH, error);
    }
}

// ---------------------------------------------------------------------------------------------
// The scene of the side-by-side pictures, 64 x 40: on a near-black ground, a near-white rectangle
// (its left edge a hard vertical step at x = 9), an orange disc, a thin diagonal and two one-pixel
// lines, none of it symmetric. The step's two sides differ a little in each channel, so that a
// channel read from another one shows.

constexpr int kDark[3] = {20, 28, 36};
constexpr int kLight[3] = {236, 228, 220};
constexpr int kStepX = 9;

Picture scene() {
    return makePicture(64, 40, [](int x, int y) {
        if (x >= kStepX && x < 26 && y >= 6 && y < 34) return opaque(kLight[0], kLight[1], kLight[2]);
        const int dx = x - 44, dy = y - 14;
        if (dx * dx + dy * dy <= 64) return opaque(230, 140, 40);
        // The diagonal from (30, 38) to (62, 22): two pixels right for each one up.
        if (x >= 30 && x <= 62 && std::abs((38 - y) * 2 - (x - 30)) <= 1) return opaque(120, 220, 230);
        if ((x == 50 || x == 53) && y >= 28 && y < 38) return opaque(kLight[0], kLight[1], kLight[2]);
        return opaque(kDark[0], kDark[1], kDark[2]);
    });
}

struct EdgeProfile {
    double spread = 0;  // per row, each pixel's distance from the nearer side in steps, summed
    int beyond = 0;     // levels past either side, the most of any channel
};

// Rows 20..59 of the 2x output cross only the vertical step, between output columns 10 and 26.
EdgeProfile profileAcrossStep(const Picture& drawn) {
    EdgeProfile profile;
    int rows = 0;
    for (uint32_t y = 20; y < 60; ++y, ++rows) {
        for (uint32_t x = 10; x < 26; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int v = level(drawn.at(x, y), kColour[c]);
                const double step = kLight[c] - kDark[c];
                profile.spread += std::max(0.0, std::min(v - kDark[c], kLight[c] - v) / step) / 3.0;
                profile.beyond = std::max({profile.beyond, kDark[c] - v, v - kLight[c]});
            }
        }
    }
    profile.spread /= rows;
    return profile;
}

constexpr double kSharperThanBilinear = 0.75;  // EASU's spread over bilinear's, at most
constexpr int kRingingTolerance = 3;            // levels beyond the two sides of the step; a swapped channel gives 8

TEST_F(FsrPicture, HardEdgeStaysSharperThanBilinearWithoutRinging) {
    const Picture source = scene();
    const ZoomCB cb = wholeView(source, 128, 80);
    const Picture bilinear = draw(kBilinear, source, cb);
    const Picture lanczos = draw(kLanczos, source, cb);
    const Picture easu = draw(kEasu, source, cb);

    const EdgeProfile b = profileAcrossStep(bilinear), l = profileAcrossStep(lanczos), e = profileAcrossStep(easu);
    std::printf("step: spread bilinear %.3f, Lanczos %.3f, EASU %.3f pixels; past the sides bilinear %d, Lanczos %d, "
                "EASU %d levels\n", b.spread, l.spread, e.spread, b.beyond, l.beyond, e.beyond);
    EXPECT_LE(e.spread, b.spread * kSharperThanBilinear);
    EXPECT_LE(e.beyond, kRingingTolerance);

    // The side-by-side pictures (tools/fsr-pictures/make-pictures puts them into docs/).
    const std::wstring folder = joinPath(executableDirectory(), L"fsr-pictures");
    unsigned error = 0;
    ASSERT_TRUE(createFolders(folder, error)) << "error " << error;
    const std::pair<const wchar_t*, const Picture*> pictures[] = {
        {L"source.ppm", &source}, {L"bilinear.ppm", &bilinear}, {L"lanczos.ppm", &lanczos}, {L"easu.ppm", &easu}};
    for (const auto& [name, picture] : pictures) EXPECT_TRUE(savePpm(*picture, joinPath(folder, name)));
}

// ---------------------------------------------------------------------------------------------
// The renderer's view at 2x off-centre shows exactly that part of the source: three blobs, one
// per channel, seen through each scaler, mapped back through the view land where they are in the
// source.

struct Blob {
    int channel;    // index into kColour
    int left, top;  // 2 x 2 texels from here
};

constexpr Blob kBlobs[] = {{0, 19, 11}, {1, 32, 19}, {2, 39, 10}};
constexpr double kPlaceTolerance = 0.5;  // output pixels; a dropped crop offset moves the blobs 28 and more

TEST_F(FsrPicture, OffCentreCropShowsTheCroppedPart) {
    const Picture source = makePicture(64, 40, [](int x, int y) {
        int rgb[3] = {0, 0, 0};
        for (const Blob& blob : kBlobs)
            if (x >= blob.left && x < blob.left + 2 && y >= blob.top && y < blob.top + 2)
                rgb[blob.channel] = 255;
        return opaque(rgb[0], rgb[1], rgb[2]);
    });
    // Overlay as large as the source: zoom 2 shows 32 x 20 source pixels from (13.75, 7.5).
    const ZoomCB cb = zoomedView(source, 64, 40, 2.0f, {29.75f, 17.5f});
    const double scaleX = cb.sizes[2] / cb.viewPx[2], scaleY = cb.sizes[3] / cb.viewPx[3];
    for (const char* stage : {kBilinear, kLanczos, kEasu}) {
        const Picture drawn = draw(stage, source, cb);
        for (const Blob& blob : kBlobs) {
            double weight = 0, sumX = 0, sumY = 0;
            for (uint32_t y = 0; y < drawn.height; ++y) {
                for (uint32_t x = 0; x < drawn.width; ++x) {
                    const int v = level(drawn.at(x, y), kColour[blob.channel]);
                    weight += v;
                    sumX += v * (x + 0.5);
                    sumY += v * (y + 0.5);
                }
            }
            const double wantX = (blob.left + 1 - cb.viewPx[0]) * scaleX, wantY = (blob.top + 1 - cb.viewPx[1]) * scaleY;
            if (weight == 0.0) {
                ADD_FAILURE() << stage << ": the blob at " << blob.left << "," << blob.top << " is not in view";
                continue;
            }
            const double offX = sumX / weight - wantX, offY = sumY / weight - wantY;
            EXPECT_LE(std::hypot(offX, offY), kPlaceTolerance)
                << stage << ": the blob at " << blob.left << "," << blob.top << " lands off by " << offX << "," << offY;
            std::printf("crop %s blob %d,%d: off by %.3f,%.3f\n", stage, blob.left, blob.top, offX, offY);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// RCAS after EASU, as the renderer chains them, with the constants it computes for sharpness 0.02
// and 1: the soft step gets steeper with the setting, stays within its two sides, and the flat
// parts stay as they were.

// Two bands, each a step softened over four pixels: above, from 60 to 190, rising left of the
// middle; below, from near black to near white, rising right of it.
struct SoftStep {
    int low, high, firstX;
    uint32_t top, bottom;  // the band's rows in the source
};
constexpr SoftStep kSteps[] = {{60, 190, 13, 0, 12}, {8, 247, 22, 12, 24}};

// The steepest rise between neighbouring pixels along a row, averaged over rows y0..y1.
double steepestRise(const Picture& picture, uint32_t y0, uint32_t y1) {
    double sum = 0;
    for (uint32_t y = y0; y < y1; ++y) {
        int steepest = 0;
        for (uint32_t x = 1; x < picture.width; ++x)
            steepest = std::max(steepest, level(picture.at(x, y), Channel::Green) - level(picture.at(x - 1, y), Channel::Green));
        sum += steepest;
    }
    return sum / (y1 - y0);
}

// The steepest rise at sharpness 1 over that at 0.02, at least; measured 1.6, and below 1 with
// the setting inverted.
constexpr double kSharperBy = 1.2;

TEST_F(FsrPicture, RcasSharpensWithTheSettingWithoutClippingAndKeepsFlatParts) {
    const Picture source = makePicture(40, 24, [](int x, int y) {
        const SoftStep& s = kSteps[y < 12 ? 0 : 1];
        return grey(std::clamp(s.low + (x - s.firstX) * (s.high - s.low) / 4, s.low, s.high));
    });
    const Picture firstPass = draw(kEasu, source, wholeView(source, 80, 48));
    double rise[2] = {};
    int i = 0;
    for (const float sharpness : {0.02f, 1.0f}) {
        const Picture sharpened = sharpen(firstPass, wholeView(source, 80, 48, sharpness));
        for (const SoftStep& s : kSteps) {
            // Two source pixels away from the border (where the border colour darkens the first
            // pass) and from the other band.
            const uint32_t y0 = 2 * (s.top + 2), y1 = 2 * (s.bottom - 2);
            const uint32_t stepLeft = 2 * (s.firstX - 2), stepRight = 2 * (s.firstX + 6);
            int lowest = 255, highest = 0;
            for (uint32_t y = y0; y < y1; ++y) {
                for (uint32_t x = 4; x < 76; ++x) {
                    lowest = std::min(lowest, level(sharpened.at(x, y), Channel::Green));
                    highest = std::max(highest, level(sharpened.at(x, y), Channel::Green));
                }
            }
            // RCAS limits itself so as never to clip, even next to black and white.
            EXPECT_GT(lowest, 0) << "sharpness " << sharpness << ", step " << s.low << "-" << s.high;
            EXPECT_LT(highest, 255) << "sharpness " << sharpness << ", step " << s.low << "-" << s.high;
            const int flat = std::max(largestDifference(sharpened, firstPass, 4, y0, stepLeft, y1),
                                      largestDifference(sharpened, firstPass, stepRight, y0, 76, y1));
            EXPECT_LE(flat, kFlatTolerance) << "sharpness " << sharpness << ", step " << s.low << "-" << s.high;
            std::printf("RCAS at %.2f, step %d-%d: steepest rise %.2f, levels %d..%d, flat parts off by %d\n",
                        sharpness, s.low, s.high, steepestRise(sharpened, y0, y1), lowest, highest, flat);
        }
        rise[i++] = steepestRise(sharpened, 2 * (kSteps[0].top + 2), 2 * (kSteps[0].bottom - 2));
    }
    EXPECT_GE(rise[1], rise[0] * kSharperBy) << "sharpness 1 should sharpen more than 0.02";
}

}  // namespace

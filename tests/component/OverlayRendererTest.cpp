#include "render/OverlayRenderer.h"

#include "capture/FrameTexture.h"
#include "render/OverlayWindow.h"
#include "render/ShaderCompiler.h"
#include "render/ShaderSources.h"

#include "DesktopTestSupport.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <d3d11.h>
#include <dxgi1_5.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

// The source picture: 256 x 256, red and green coding the pixel's column and row (so that
// linear filtering keeps the code linear), blue 128; the square 128..191 on both axes is a
// 1-pixel black and white checker instead.
constexpr int kSourceSize = 256;
constexpr int kCheckerFirst = 128;
constexpr int kCheckerEnd = 192;

bool inChecker(int x, int y) {
    return x >= kCheckerFirst && x < kCheckerEnd && y >= kCheckerFirst && y < kCheckerEnd;
}

std::vector<uint32_t> sourcePattern() {
    std::vector<uint32_t> texels(kSourceSize * kSourceSize);
    for (int y = 0; y < kSourceSize; ++y) {
        for (int x = 0; x < kSourceSize; ++x) {
            uint32_t texel = 0xFF000000u | (static_cast<uint32_t>(x) << 16) |
                             (static_cast<uint32_t>(y) << 8) | 128u;
            if (inChecker(x, y)) texel = ((x + y) % 2) ? 0xFFFFFFFFu : 0xFF000000u;
            texels[static_cast<size_t>(y) * kSourceSize + x] = texel;  // B8G8R8A8: 0xAARRGGBB
        }
    }
    return texels;
}

// A stand-in for the FSR library that this Wine's HLSL compiler takes, around the program's own
// glue and entry points: its EASU reads the source texel under each output pixel through the
// glue's gathers and swaps red and green; its RCAS reads the first pass through the glue's load,
// inverts red and green, and writes its sharpening scale (2^-stops) as blue. A picture drawn
// through either stage is thus told apart from the plain scalers.
std::string standInFsrSource() {
    return assembleFsrSource({
        "#define AF1 float\n#define AF2 float2\n#define AF3 float3\n#define AF4 float4\n"
        "#define AU2 uint2\n#define AU4 uint4\n#define ASU2 int2\n",
        fsrGlueText(),
        "void FsrEasuConOffset(out AU4 con0, out AU4 con1, out AU4 con2, out AU4 con3,\n"
        "    AF1 viewW, AF1 viewH, AF1 inW, AF1 inH, AF1 outW, AF1 outH, AF1 offX, AF1 offY)\n"
        "{\n"
        "    con0 = asuint(AF4(viewW / outW, viewH / outH, 0.5 * viewW / outW - 0.5 + offX,\n"
        "                      0.5 * viewH / outH - 0.5 + offY));\n"
        "    con1 = asuint(AF4(1.0 / inW, 1.0 / inH, 0.0, 0.0));\n"
        "    con2 = AU4(0, 0, 0, 0);\n"
        "    con3 = AU4(0, 0, 0, 0);\n"
        "}\n"
        "void FsrEasuF(out AF3 pix, AU2 ip, AU4 con0, AU4 con1, AU4 con2, AU4 con3)\n"
        "{\n"
        "    AF2 pp = AF2(ip) * asfloat(con0.xy) + asfloat(con0.zw);\n"
        "    AF2 p = (floor(pp) + 1.0) * asfloat(con1.xy);\n"
        "    pix = AF3(FsrEasuGF(p).w, FsrEasuRF(p).w, FsrEasuBF(p).w);\n"
        "}\n"
        "void FsrRcasCon(out AU4 con, AF1 stops) { con = AU4(asuint(exp2(-stops)), 0, 0, 0); }\n"
        "void FsrRcasF(out AF1 r, out AF1 g, out AF1 b, AU2 ip, AU4 con)\n"
        "{\n"
        "    AF3 c = FsrRcasLoadF(ASU2(ip)).rgb;\n"
        "    FsrRcasInputF(c.r, c.g, c.b);\n"
        "    r = 1.0 - c.r;\n"
        "    g = 1.0 - c.g;\n"
        "    b = asfloat(con.x);\n"
        "}\n",
        fsrEntryPointsText(),
    });
}

std::string noFsrSource() { return {}; }

struct Graphics {
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;
    ComPtr<IDXGIFactory2> factory;

    bool create() {
        const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0};
        if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr,
                                     D3D11_CREATE_DEVICE_BGRA_SUPPORT, levels, 1, D3D11_SDK_VERSION,
                                     &device, nullptr, &context)))
            return false;
        ComPtr<IDXGIDevice> dxgiDevice;
        ComPtr<IDXGIAdapter> adapter;
        return SUCCEEDED(device.As(&dxgiDevice)) && SUCCEEDED(dxgiDevice->GetAdapter(&adapter)) &&
               SUCCEEDED(adapter->GetParent(IID_PPV_ARGS(&factory)));
    }

    ComPtr<ID3D11Texture2D> texture(int width, int height, const std::vector<uint32_t>& texels) const {
        const D3D11_TEXTURE2D_DESC desc = frameTextureDesc(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                                           DXGI_FORMAT_B8G8R8A8_UNORM, false);
        D3D11_SUBRESOURCE_DATA data{};
        data.pSysMem = texels.data();
        data.SysMemPitch = static_cast<UINT>(width) * 4;
        ComPtr<ID3D11Texture2D> result;
        device->CreateTexture2D(&desc, &data, &result);
        return result;
    }
};

// One frame to draw: the visible area, the cursor and the scaler.
struct Scene {
    float uMin = 0.0f, vMin = 0.0f, uMax = 1.0f, vMax = 1.0f;
    float cursorX = -1.0f, cursorY = -1.0f;
    ScalerMode scaler = ScalerMode::Bilinear;
    float sharpness = 0.0f;
};

// A screen point and the colour expected there, each channel within `tolerance`.
bool closeTo(uint32_t pixel, int r, int g, int b, int tolerance) {
    return std::abs(redOf(pixel) - r) <= tolerance && std::abs(greenOf(pixel) - g) <= tolerance &&
           std::abs(blueOf(pixel) - b) <= tolerance;
}

std::string describe(uint32_t pixel) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", redOf(pixel), greenOf(pixel), blueOf(pixel));
    return text;
}

bool isBlack(uint32_t p) { return redOf(p) < 40 && greenOf(p) < 40 && blueOf(p) < 40; }
bool isWhite(uint32_t p) { return redOf(p) > 215 && greenOf(p) > 215 && blueOf(p) > 215; }
bool isFill(uint32_t p) { return redOf(p) < 60 && greenOf(p) > 200 && blueOf(p) < 60; }

// What the system's DXGI reports about presenting with tearing, asked here and not of the renderer.
bool systemAllowsTearing(IDXGIFactory2* factory) {
    ComPtr<IDXGIFactory5> factory5;
    BOOL allowed = FALSE;
    return SUCCEEDED(factory->QueryInterface(IID_PPV_ARGS(&factory5))) &&
           SUCCEEDED(factory5->CheckFeatureSupport(DXGI_FEATURE_PRESENT_ALLOW_TEARING, &allowed, sizeof allowed)) &&
           allowed == TRUE;
}

class OverlayRendererTest : public testing::Test {
protected:
    void SetUp() override {
        log_.start();
        ASSERT_TRUE(graphics_.create()) << "no Direct3D 11 device";
        ASSERT_TRUE(overlay_.create(GetModuleHandleW(nullptr)));
        overlay_.placeOnMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
        overlay_.show();
        ASSERT_TRUE(renderer_.init(graphics_.device.Get(), graphics_.context.Get(),
                                   graphics_.factory.Get(), overlay_.window(), standInFsrSource));
        source_ = graphics_.texture(kSourceSize, kSourceSize, sourcePattern());
        ASSERT_TRUE(source_);
        // Every frame below draws with the stand-in stages once asked to.
        ASSERT_TRUE(waitForFsrCompile());
    }

    bool waitForFsrCompile() const {
        for (int i = 0; i < 6000 && !renderer_.fsrCompileFinished(); ++i) Sleep(10);
        return renderer_.fsrCompileFinished();
    }

    bool reinit(OverlayRenderer::FsrSourceMaker fsrSource) {
        renderer_.release();
        return renderer_.init(graphics_.device.Get(), graphics_.context.Get(), graphics_.factory.Get(),
                              overlay_.window(), fsrSource);
    }

    void TearDown() override {
        renderer_.release();
        overlay_.destroy();
        pumpMessages();
    }

    bool draw(const Scene& scene, ID3D11Texture2D* texture = nullptr, uint32_t size = kSourceSize,
              const InsetDraw* inset = nullptr) {
        return renderer_.drawFrame(texture ? texture : source_.Get(), size, size, scene.uMin, scene.vMin,
                                   scene.uMax, scene.vMax, scene.cursorX, scene.cursorY, scene.scaler,
                                   scene.sharpness, inset);
    }

    // Draws the scene, as the application does on every tick, until the screen over `area` has
    // stayed the same for a few reads, and returns what it shows.
    ScreenArea show(const Scene& scene, const RECT& area, ID3D11Texture2D* texture = nullptr) {
        return readWhenSteady(area, [&] { EXPECT_TRUE(draw(scene, texture)); });
    }

    TestLog log_{L"renderer.log"};
    Graphics graphics_;
    OverlayWindow overlay_;
    OverlayRenderer renderer_;
    ComPtr<ID3D11Texture2D> source_;
};

constexpr ScalerMode kEveryScaler[] = {ScalerMode::Bilinear, ScalerMode::Lanczos, ScalerMode::Fsr,
                                       static_cast<ScalerMode>(7)};

TEST_F(OverlayRendererTest, StartsWithASwapChainOfTheWholeOverlay) {
    const RECT monitor = primaryMonitorRect();
    EXPECT_EQ(renderer_.swapWidth(), static_cast<uint32_t>(monitor.right - monitor.left));
    EXPECT_EQ(renderer_.swapHeight(), static_cast<uint32_t>(monitor.bottom - monitor.top));
    EXPECT_TRUE(renderer_.lanczosAvailable());
    const std::string expected = "[INFO] Overlay renderer ready " + std::to_string(monitor.right - monitor.left) +
                                 "x" + std::to_string(monitor.bottom - monitor.top) + " tearing=" +
                                 (systemAllowsTearing(graphics_.factory.Get()) ? "1" : "0") + "\r\n";
    EXPECT_NE(log_.text().find(expected), std::string::npos) << log_.text();
    EXPECT_EQ(log_.text().find("[ERROR]"), std::string::npos) << log_.text();
}

// Texture coordinates that put source pixel (x, y) on screen pixel (x + 100, y + 50): every
// scaler then reproduces the source exactly, so a misplaced area shows pixel for pixel.
TEST_F(OverlayRendererTest, EveryScalerPutsEachSourcePixelWhereTheTextureCoordinatesSay) {
    const RECT monitor = primaryMonitorRect();
    const float width = static_cast<float>(monitor.right - monitor.left);
    const float height = static_cast<float>(monitor.bottom - monitor.top);
    Scene scene;
    scene.uMin = -100.0f / kSourceSize;
    scene.vMin = -50.0f / kSourceSize;
    scene.uMax = (width - 100.0f) / kSourceSize;
    scene.vMax = (height - 50.0f) / kSourceSize;
    const std::vector<uint32_t> texels = sourcePattern();
    const RECT area{0, 0, 420, 340};
    for (const ScalerMode scaler : kEveryScaler) {
        scene.scaler = scaler;
        const ScreenArea shot = show(scene, area);
        int wrong = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                const int sx = x - 100;
                const int sy = y - 50;
                const bool inside = sx >= 0 && sx < kSourceSize && sy >= 0 && sy < kSourceSize;
                const uint32_t expected =
                    inside ? texels[static_cast<size_t>(sy) * kSourceSize + sx] & 0xFFFFFFu : 0u;
                const uint32_t got = shot.at(x, y);
                // The stand-in EASU swaps red and green.
                const bool easu = scaler == ScalerMode::Fsr;
                const int r = easu ? greenOf(expected) : redOf(expected);
                const int g = easu ? redOf(expected) : greenOf(expected);
                if (closeTo(got, r, g, blueOf(expected), 3)) continue;
                if (++wrong <= 5) {
                    ADD_FAILURE() << "scaler " << static_cast<int>(scaler) << " at " << x << "," << y
                                  << ": " << describe(got) << " instead of " << describe((expected & 0xFF) | (r << 16) | (g << 8));
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "scaler " << static_cast<int>(scaler);
    }
}

// The middle half of the source stretched over the overlay: the red and green codes tell which
// source position each screen pixel shows.
TEST_F(OverlayRendererTest, ASubRectangleIsStretchedOverTheWholeOverlay) {
    const RECT monitor = primaryMonitorRect();
    const int width = monitor.right - monitor.left;
    const int height = monitor.bottom - monitor.top;
    Scene scene;
    scene.uMin = 0.25f;
    scene.vMin = 0.25f;
    scene.uMax = 0.75f;
    scene.vMax = 0.75f;
    // Where a screen pixel's centre falls in the source, in texel-centre units.
    auto sourceX = [&](int x) { return 64.0 + (x + 0.5) * 128.0 / width - 0.5; };
    auto sourceY = [&](int y) { return 64.0 + (y + 0.5) * 128.0 / height - 0.5; };
    for (const ScalerMode scaler : {ScalerMode::Bilinear, ScalerMode::Lanczos}) {
        scene.scaler = scaler;
        const ScreenArea shot = show(scene, monitor);
        for (int y = 2; y < height; y += height / 9) {
            for (int x = 2; x < width; x += width / 11) {
                const double sx = sourceX(x);
                const double sy = sourceY(y);
                // Away from the checker by more than the widest kernel reaches.
                if (sx > kCheckerFirst - 4 && sy > kCheckerFirst - 4) continue;
                const uint32_t got = shot.at(x, y);
                EXPECT_NEAR(redOf(got), sx, 1.5) << "scaler " << static_cast<int>(scaler) << " at " << x << "," << y;
                EXPECT_NEAR(greenOf(got), sy, 1.5) << "scaler " << static_cast<int>(scaler) << " at " << x << "," << y;
                EXPECT_NEAR(blueOf(got), 128, 2) << "scaler " << static_cast<int>(scaler) << " at " << x << "," << y;
            }
        }
        // The last column and row show the area's far edge, not the rest of the source.
        EXPECT_NEAR(redOf(shot.at(width - 1, 10)), sourceX(width - 1), 1.5);
        EXPECT_NEAR(greenOf(shot.at(10, height - 1)), sourceY(height - 1), 1.5);
    }
}

TEST_F(OverlayRendererTest, LanczosDiffersFromBilinearOnlyWhereThePictureHasFineDetail) {
    const RECT monitor = primaryMonitorRect();
    const int width = monitor.right - monitor.left;
    const int height = monitor.bottom - monitor.top;
    Scene scene;
    scene.uMin = 0.25f;
    scene.vMin = 0.25f;
    scene.uMax = 0.75f;
    scene.vMax = 0.75f;
    scene.scaler = ScalerMode::Bilinear;
    const ScreenArea bilinear = show(scene, monitor);
    scene.scaler = ScalerMode::Lanczos;
    const ScreenArea lanczos = show(scene, monitor);

    // Screen areas well inside the checker (source 136..184) and in the plain gradient (66..118).
    auto meanDifference = [&](double firstSource, double endSource) {
        const int left = static_cast<int>((firstSource - 64) * width / 128);
        const int right = static_cast<int>((endSource - 64) * width / 128);
        const int top = static_cast<int>((firstSource - 64) * height / 128);
        const int bottom = static_cast<int>((endSource - 64) * height / 128);
        double sum = 0;
        int count = 0;
        for (int y = top; y < bottom; y += 3) {
            for (int x = left; x < right; x += 3) {
                sum += std::abs(redOf(bilinear.at(x, y)) - redOf(lanczos.at(x, y)));
                ++count;
            }
        }
        return sum / count;
    };
    EXPECT_GT(meanDifference(136, 184), 10.0) << "Lanczos drew the checker like bilinear";
    EXPECT_LT(meanDifference(66, 118), 1.5) << "the scalers disagree on a smooth gradient";
}

struct RingCase {
    const char* name;
    int32_t mode;
    float scale;
    bool (*inner)(uint32_t);  // 0.5 and 1.5 output pixels inside the arrow's left edge
    bool (*outer)(uint32_t);  // 3.5 and 4.5 pixels inside
};

// The arrow's tip at (600, 300). Along a row crossing its left edge, a pixel's distance from
// the edge in output pixels is its column + 0.5 - 600, whatever the scale.
TEST_F(OverlayRendererTest, DrawsTheArrowWithItsRingsAtTheCursor) {
    const RingCase cases[] = {
        {"no ring", 0, 2.0f, isFill, isFill},
        {"black ring", 1, 2.0f, isBlack, isFill},
        {"white ring", 2, 2.0f, isWhite, isFill},
        {"black inside white", 3, 2.0f, isBlack, isWhite},
        {"white inside black", 4, 2.0f, isWhite, isBlack},
        {"black inside white, larger arrow: same ring widths", 3, 4.0f, isBlack, isWhite},
        {"unknown mode: fill only", 9, 2.0f, isFill, isFill},
    };
    const RECT area{560, 260, 720, 460};
    Scene plain;
    plain.uMin = 0.25f;
    plain.vMin = 0.25f;
    plain.uMax = 0.75f;
    plain.vMax = 0.75f;
    const ScreenArea background = show(plain, area);
    Scene scene = plain;
    scene.cursorX = 600.0f;
    scene.cursorY = 300.0f;
    for (const RingCase& c : cases) {
        CursorStyle style;
        style.scale = c.scale;
        style.red = 0.0f;
        style.green = 1.0f;
        style.blue = 0.0f;
        style.outlineMode = c.mode;
        style.outlineWidth = 2.5f;
        renderer_.setCursorStyle(style);
        const ScreenArea shot = show(scene, area);
        // Half-way down the arrow's left edge, where that edge is the nearest.
        const int row = 300 + static_cast<int>(14 * c.scale);
        EXPECT_TRUE(c.inner(shot.at(600, row))) << c.name << ": " << describe(shot.at(600, row));
        EXPECT_TRUE(c.inner(shot.at(601, row))) << c.name << ": " << describe(shot.at(601, row));
        EXPECT_TRUE(c.outer(shot.at(603, row))) << c.name << ": " << describe(shot.at(603, row));
        EXPECT_TRUE(c.outer(shot.at(604, row))) << c.name << ": " << describe(shot.at(604, row));
        EXPECT_TRUE(isFill(shot.at(606, row))) << c.name << ": " << describe(shot.at(606, row));
        // Left of the edge and above the tip: the picture, untouched.
        for (const POINT p : {POINT{598, row}, POINT{599, row}, POINT{600, 297}, POINT{596, 299}})
            EXPECT_EQ(shot.at(p.x, p.y), background.at(p.x, p.y)) << c.name << " at " << p.x << "," << p.y;
        // The tip itself is the arrow's.
        EXPECT_NE(shot.at(600, 301), background.at(600, 301)) << c.name;
    }
}

// A 1000 x 1000 source (reduced about 2.6 times into the inset): red and green code the
// column and row by fives, blue is a one-pixel checker that only an average of every source
// pixel under an inset pixel turns into an even grey.
TEST_F(OverlayRendererTest, TheInsetAveragesTheWholeFrameFramesItAndOutlinesTheViewUnderTheArrow) {
    constexpr int kSize = 1000;
    std::vector<uint32_t> texels(static_cast<size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            texels[static_cast<size_t>(y) * kSize + x] = 0xFF000000u | (static_cast<uint32_t>(x / 5) << 16) |
                                                        (static_cast<uint32_t>(y / 5) << 8) | ((x + y) % 2 ? 255u : 0u);
    const ComPtr<ID3D11Texture2D> big = graphics_.texture(kSize, kSize, texels);
    ASSERT_TRUE(big);
    const std::optional<InsetLayout> layout =
        insetLayout(renderer_.swapWidth(), renderer_.swapHeight(), kSize, kSize, InsetCorner::TopRight);
    ASSERT_TRUE(layout);
    Scene scene;
    scene.uMin = 0.25f;
    scene.vMin = 0.5f;
    scene.uMax = 0.5f;
    scene.vMax = 0.75f;
    const InsetDraw inset{*layout, viewRectInInset(layout->picture, {0.25f, 0.5f, 0.5f, 0.75f})};
    const PixelRect& frame = layout->frame;
    const PixelRect& picture = layout->picture;
    const PixelRect& view = inset.view;
    const RECT area{frame.left - 4, frame.top - 4, frame.right + 4, frame.bottom + 4};
    const ScreenArea plain = readWhenSteady(area, [&] { EXPECT_TRUE(draw(scene, big.Get(), kSize)); });
    const ScreenArea shot = readWhenSteady(area, [&] { EXPECT_TRUE(draw(scene, big.Get(), kSize, &inset)); });

    // The source pixels under inset pixel (x, y), each weighted by its share.
    const double scale = static_cast<double>(kSize) / picture.width();
    const auto average = [&](int x, int y) {
        const double x0 = (x - picture.left) * scale, y0 = (y - picture.top) * scale;
        double sum[3] = {0.0, 0.0, 0.0};
        for (int sy = static_cast<int>(y0); sy < std::ceil(y0 + scale); ++sy) {
            const double wy = std::min(y0 + scale, sy + 1.0) - std::max(y0, static_cast<double>(sy));
            for (int sx = static_cast<int>(x0); sx < std::ceil(x0 + scale); ++sx) {
                const double w = wy * (std::min(x0 + scale, sx + 1.0) - std::max(x0, static_cast<double>(sx)));
                const uint32_t t = texels[static_cast<size_t>(std::min(sy, kSize - 1)) * kSize + std::min(sx, kSize - 1)];
                sum[0] += redOf(t) * w;
                sum[1] += greenOf(t) * w;
                sum[2] += blueOf(t) * w;
            }
        }
        return std::array<double, 3>{sum[0] / (scale * scale), sum[1] / (scale * scale), sum[2] / (scale * scale)};
    };
    const auto rgb = [](const uint8_t (&c)[3]) { return (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2]; };
    const auto within = [](const PixelRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    int wrongPicture = 0, wrongFrame = 0, wrongOutline = 0, wrongOutside = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t got = shot.at(x, y) & 0xFFFFFF;
            if (!within(frame, x, y)) {
                wrongOutside += got != (plain.at(x, y) & 0xFFFFFF);
            } else if (!within(picture, x, y)) {
                wrongFrame += got != rgb(kInsetFrameRgb);
            } else if (within(view, x, y) && (x < view.left + 2 || y < view.top + 2 || x >= view.right - 2 ||
                                              y >= view.bottom - 2)) {
                wrongOutline += got != rgb(kInsetViewRgb);
            } else {
                const std::array<double, 3> want = average(x, y);
                const bool close = std::abs(redOf(got) - want[0]) <= 1.5 && std::abs(greenOf(got) - want[1]) <= 1.5 &&
                                   std::abs(blueOf(got) - want[2]) <= 1.5;
                if (!close && ++wrongPicture <= 5)
                    ADD_FAILURE() << "inset pixel " << x << "," << y << ": " << describe(got) << " instead of ("
                                  << want[0] << ", " << want[1] << ", " << want[2] << ")";
            }
        }
    }
    EXPECT_EQ(wrongPicture, 0);
    EXPECT_EQ(wrongFrame, 0);
    EXPECT_EQ(wrongOutline, 0);
    EXPECT_EQ(wrongOutside, 0);

    // The arrow is drawn over the inset.
    CursorStyle style;
    style.scale = 2.0f;
    style.red = 0.0f;
    style.green = 1.0f;
    style.blue = 0.0f;
    style.outlineMode = 0;
    renderer_.setCursorStyle(style);
    scene.cursorX = static_cast<float>(picture.left + 40);
    scene.cursorY = static_cast<float>(picture.top + 40);
    const ScreenArea arrow = readWhenSteady(area, [&] { EXPECT_TRUE(draw(scene, big.Get(), kSize, &inset)); });
    EXPECT_TRUE(isFill(arrow.at(picture.left + 43, picture.top + 60))) << describe(arrow.at(picture.left + 43, picture.top + 60));
}

TEST_F(OverlayRendererTest, NoCursorAtMinusOneAndTheTipInTheCornerAtZero) {
    CursorStyle style;
    style.red = 0.0f;
    style.green = 1.0f;
    style.blue = 0.0f;
    style.scale = 2.0f;
    style.outlineMode = 1;
    renderer_.setCursorStyle(style);
    const RECT area{0, 0, 160, 160};
    Scene scene;
    scene.uMin = 0.25f;
    scene.vMin = 0.25f;
    scene.uMax = 0.75f;
    scene.vMax = 0.75f;
    // The picture alone: an arrow far beyond the back buffer leaves no trace.
    scene.cursorX = 5000.0f;
    scene.cursorY = 5000.0f;
    const ScreenArea background = show(scene, area);

    scene.cursorX = -1.0f;
    scene.cursorY = -1.0f;
    const ScreenArea none = show(scene, area);
    EXPECT_TRUE(none.pixels == background.pixels) << "something was drawn for a cursor at (-1, -1)";

    scene.cursorX = 0.0f;
    scene.cursorY = 0.0f;
    const ScreenArea corner = show(scene, area);
    EXPECT_TRUE(isBlack(corner.at(0, 28))) << describe(corner.at(0, 28));
    EXPECT_TRUE(isFill(corner.at(8, 28))) << describe(corner.at(8, 28));
    EXPECT_TRUE(isBlack(corner.at(0, 1))) << "the tip is not in the corner: " << describe(corner.at(0, 1));
    EXPECT_EQ(corner.at(60, 10), background.at(60, 10));
}

TEST_F(OverlayRendererTest, ANewTextureIsShownAndTheOldOneLetGo) {
    const RECT area{0, 0, 64, 64};
    Scene scene;
    const ScreenArea first = show(scene, area);
    EXPECT_TRUE(closeTo(first.at(10, 10), 1, 1, 128, 3)) << describe(first.at(10, 10));

    // A capture of another size comes with a new texture.
    const std::vector<uint32_t> magenta(static_cast<size_t>(kSourceSize) * kSourceSize, 0xFFFF00FFu);
    const ComPtr<ID3D11Texture2D> replacement = graphics_.texture(kSourceSize, kSourceSize, magenta);
    ASSERT_TRUE(replacement);
    const ScreenArea second = show(scene, area, replacement.Get());
    EXPECT_TRUE(closeTo(second.at(10, 10), 255, 0, 255, 3)) << describe(second.at(10, 10));

    // The renderer keeps no hold on the texture it no longer draws.
    source_->AddRef();
    EXPECT_EQ(source_->Release(), 1u);
    renderer_.release();
    replacement->AddRef();
    EXPECT_EQ(replacement->Release(), 1u);
}

TEST_F(OverlayRendererTest, SwapChainFollowsTheClientSizeAndIsNeverEmpty) {
    struct SizeCase {
        int width, height;
        uint32_t swapWidth, swapHeight;
    };
    const SizeCase cases[] = {{800, 600, 800, 600}, {1, 1, 1, 1}, {0, 300, 1, 300}, {1920, 1080, 1920, 1080}};
    for (const SizeCase& c : cases) {
        SetWindowPos(overlay_.window(), nullptr, 0, 0, c.width, c.height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        EXPECT_TRUE(renderer_.ensureSize()) << c.width << "x" << c.height;
        EXPECT_EQ(renderer_.swapWidth(), c.swapWidth) << c.width << "x" << c.height;
        EXPECT_EQ(renderer_.swapHeight(), c.swapHeight) << c.width << "x" << c.height;
        EXPECT_TRUE(draw(Scene{})) << c.width << "x" << c.height;
    }
    // Drawn at the new size: the whole source over the 800 x 600 overlay.
    SetWindowPos(overlay_.window(), nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    const ScreenArea shot = show(Scene{}, RECT{0, 0, 800, 600});
    EXPECT_NEAR(redOf(shot.at(790, 10)), (790.5 * kSourceSize / 800) - 0.5, 1.5);
    EXPECT_NEAR(greenOf(shot.at(10, 590)), (590.5 * kSourceSize / 600) - 0.5, 1.5);
    EXPECT_EQ(log_.text().find("[ERROR]"), std::string::npos) << log_.text();
}

TEST_F(OverlayRendererTest, NothingIsDrawnWithoutATextureOrAfterRelease) {
    EXPECT_FALSE(renderer_.drawFrame(nullptr, kSourceSize, kSourceSize, 0, 0, 1, 1, -1, -1,
                                     ScalerMode::Bilinear, 0.0f));
    EXPECT_TRUE(draw(Scene{}));
    renderer_.release();
    renderer_.release();
    EXPECT_FALSE(draw(Scene{}));
    EXPECT_FALSE(renderer_.ensureSize());
}

// Texture coordinates that put source pixel (x, y) on screen pixel (x, y).
Scene identityScene(ScalerMode scaler, float sharpness) {
    const RECT monitor = primaryMonitorRect();
    Scene scene;
    scene.uMax = static_cast<float>(monitor.right - monitor.left) / kSourceSize;
    scene.vMax = static_cast<float>(monitor.bottom - monitor.top) / kSourceSize;
    scene.scaler = scaler;
    scene.sharpness = sharpness;
    return scene;
}

struct PassCase {
    const char* name;
    ScalerMode scaler;
    float sharpness;
    bool easu;     // red and green swapped by the stand-in EASU
    bool sharpen;  // red and green inverted, blue the RCAS scale
    int blue;
};

// Source pixel (40, 20) in the plain gradient: red 40, green 20, blue 128.
TEST_F(OverlayRendererTest, SharpeningIsASecondPassFromTheIntermediateTargetAfterAnyScaler) {
    const PassCase cases[] = {
        {"bilinear, sharpness 0", ScalerMode::Bilinear, 0.0f, false, false, 128},
        {"bilinear, sharpness 0.01: one pass", ScalerMode::Bilinear, 0.01f, false, false, 128},
        {"EASU, sharpness 0", ScalerMode::Fsr, 0.0f, true, false, 128},
        {"EASU, sharpness 0.01: one pass", ScalerMode::Fsr, 0.01f, true, false, 128},
        {"bilinear then RCAS at 1 stop", ScalerMode::Bilinear, 0.5f, false, true, 128},
        {"Lanczos then RCAS at 0 stops", ScalerMode::Lanczos, 1.0f, false, true, 255},
        {"EASU then RCAS at 1.96 stops", ScalerMode::Fsr, 0.02f, true, true, 66},
        {"unknown scaler: bilinear, then RCAS", static_cast<ScalerMode>(7), 1.0f, false, true, 255},
    };
    const RECT area{0, 0, 64, 64};
    for (const PassCase& c : cases) {
        const ScreenArea shot = show(identityScene(c.scaler, c.sharpness), area);
        int r = c.easu ? 20 : 40;
        int g = c.easu ? 40 : 20;
        if (c.sharpen) {
            r = 255 - r;
            g = 255 - g;
        }
        EXPECT_TRUE(closeTo(shot.at(40, 20), r, g, c.blue, 3)) << c.name << ": " << describe(shot.at(40, 20));
        if (!c.sharpen) {
            // No intermediate texture until a frame sharpens.
            EXPECT_EQ(renderer_.intermediateSize().cx, 0) << c.name;
        } else {
            EXPECT_EQ(renderer_.intermediateSize().cx, static_cast<LONG>(renderer_.swapWidth())) << c.name;
            EXPECT_EQ(renderer_.intermediateSize().cy, static_cast<LONG>(renderer_.swapHeight())) << c.name;
        }
    }
    EXPECT_EQ(countOf(log_.text(), logLine("INFO", L"FSR 1 (EASU+RCAS) собран")), 1u) << log_.text();
    EXPECT_EQ(log_.text().find("[ERROR]"), std::string::npos) << log_.text();
}

TEST_F(OverlayRendererTest, AResizeWhileSharpeningRemakesTheIntermediateTargetAtTheNewSize) {
    Scene scene = identityScene(ScalerMode::Bilinear, 1.0f);
    ASSERT_TRUE(draw(scene));
    EXPECT_EQ(renderer_.intermediateSize().cx, static_cast<LONG>(renderer_.swapWidth()));
    SetWindowPos(overlay_.window(), nullptr, 0, 0, 640, 360, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    ASSERT_TRUE(renderer_.ensureSize());
    EXPECT_EQ(renderer_.intermediateSize().cx, 0) << "the old target outlived the resize";
    scene.uMax = 640.0f / kSourceSize;
    scene.vMax = 360.0f / kSourceSize;
    // Drawn at the new size: RCAS reads every pixel of the smaller picture, edges included.
    const ScreenArea shot = show(scene, RECT{0, 0, 640, 360});
    EXPECT_EQ(renderer_.intermediateSize().cx, 640);
    EXPECT_EQ(renderer_.intermediateSize().cy, 360);
    for (const POINT p : {POINT{40, 20}, POINT{0, 0}, POINT{639, 200}, POINT{200, 359}}) {
        const bool inside = p.x < kSourceSize && p.y < kSourceSize;
        const int r = inside ? 255 - p.x : 255;
        const int g = inside ? 255 - p.y : 255;
        EXPECT_TRUE(closeTo(shot.at(p.x, p.y), r, g, 255, 3)) << p.x << "," << p.y << ": " << describe(shot.at(p.x, p.y));
    }
    EXPECT_EQ(log_.text().find("[ERROR]"), std::string::npos) << log_.text();
}

// Holds the stand-in's text back until the test lets it go.
std::atomic<bool> gFsrSourceReleased{false};

std::string heldBackFsrSource() {
    for (int i = 0; i < 6000 && !gFsrSourceReleased.load(); ++i) Sleep(10);
    return standInFsrSource();
}

TEST_F(OverlayRendererTest, UntilTheCompileEndsFsrDrawsBilinearSinglePassThenSaysOnceThatItIsReady) {
    gFsrSourceReleased = false;
    ASSERT_TRUE(reinit(heldBackFsrSource));
    const std::string ready = logLine("INFO", L"FSR 1 (EASU+RCAS) собран");
    const size_t readyBefore = countOf(log_.text(), ready);
    const RECT area{0, 0, 64, 64};
    const ScreenArea early = show(identityScene(ScalerMode::Fsr, 0.6f), area);
    EXPECT_TRUE(closeTo(early.at(40, 20), 40, 20, 128, 3)) << describe(early.at(40, 20));
    EXPECT_FALSE(renderer_.fsrCompileFinished());
    EXPECT_EQ(renderer_.intermediateSize().cx, 0);
    EXPECT_EQ(countOf(log_.text(), ready), readyBefore);

    gFsrSourceReleased = true;
    ASSERT_TRUE(waitForFsrCompile());
    const ScreenArea later = show(identityScene(ScalerMode::Fsr, 0.6f), area);
    // Sharpness 0.6 is 0.8 stops: a scale of 2^-0.8.
    EXPECT_TRUE(closeTo(later.at(40, 20), 255 - 20, 255 - 40, 146, 3)) << describe(later.at(40, 20));
    EXPECT_EQ(countOf(log_.text(), ready), readyBefore + 1) << log_.text();
}

struct FailureCase {
    const char* name;
    OverlayRenderer::FsrSourceMaker source;
    std::vector<std::string> reasons;  // what the compile thread logs
};

TEST_F(OverlayRendererTest, FsrThatCannotBeBuiltLeavesBilinearSinglePassAndSaysSoOnce) {
    std::vector<FailureCase> cases = {{"no library", noFsrSource, {"[WARN] FSR 1 library not built in\r\n"}}};
    const ShaderText real{kFsrSourceName, fsrShaderSource()};
    // Only a compiler that rejects the library (Wine's) takes the failure path with it.
    if (fsrLibraryBuiltIn() && !compileShader(real, "ps_easu", "ps_5_0", CompileFailureLog::Quiet))
        cases.push_back({"library the compiler rejects", fsrShaderSource,
                         {"[ERROR] D3DCompile ps_easu failed: ", "[ERROR] D3DCompile ps_rcas failed: "}});
    const std::string failed =
        logLine("ERROR", L"FSR-шейдеры не собрались, остаётся билинейное масштабирование");
    for (const FailureCase& c : cases) {
        const size_t failedBefore = countOf(log_.text(), failed);
        ASSERT_TRUE(reinit(c.source)) << c.name;
        ASSERT_TRUE(waitForFsrCompile()) << c.name;
        for (const std::string& reason : c.reasons)
            EXPECT_NE(log_.text().find(reason), std::string::npos) << c.name << ": " << log_.text();
        EXPECT_EQ(countOf(log_.text(), failed), failedBefore) << c.name << ": said before a frame wanted FSR";

        const ScreenArea shot = show(identityScene(ScalerMode::Fsr, 0.6f), RECT{0, 0, 64, 64});
        EXPECT_TRUE(closeTo(shot.at(40, 20), 40, 20, 128, 3)) << c.name << ": " << describe(shot.at(40, 20));
        EXPECT_EQ(renderer_.intermediateSize().cx, 0) << c.name;
        EXPECT_EQ(countOf(log_.text(), failed), failedBefore + 1) << c.name << ": " << log_.text();
    }
    EXPECT_EQ(log_.text().find("FSR 1 (EASU+RCAS)"), std::string::npos) << log_.text();
}

TEST(OverlayRendererLifetime, InitNeedsEveryPart) {
    OverlayRenderer renderer;
    EXPECT_FALSE(renderer.init(nullptr, nullptr, nullptr, nullptr));
    renderer.release();
}

}  // namespace

namespace {

// How often each FSR text maker below was asked for its text.
std::atomic<int> gStandInTexts{0};
std::atomic<int> gMissingTexts{0};
std::string countedStandInFsrSource() {
    ++gStandInTexts;
    return standInFsrSource();
}
std::string countedMissingFsrSource() {
    ++gMissingTexts;
    return {};
}

// What recovering from a lost device does: everything of the old device released, a new device,
// and the renderer made again on the same overlay, which must then draw as before; the FSR
// compile's result, made or failed, holds for the run instead of being compiled (and reported)
// again each time.
TEST_F(OverlayRendererTest, ARendererOnANewDeviceDrawsOnTheSameOverlayWithTheFsrResultOfTheRun) {
    const RECT monitor = primaryMonitorRect();
    const float width = static_cast<float>(monitor.right - monitor.left);
    const float height = static_cast<float>(monitor.bottom - monitor.top);
    Scene scene;  // source pixel (x, y) on screen pixel (x, y)
    scene.uMax = width / kSourceSize;
    scene.vMax = height / kSourceSize;
    const RECT area{0, 0, 300, 300};
    const auto showsSource = [&](const ScreenArea& shot) {
        return closeTo(shot.at(10, 20), 10, 20, 128, 3) && closeTo(shot.at(200, 40), 200, 40, 128, 3) &&
               isBlack(shot.at(280, 280));
    };
    // Through the stand-in stages red and green swap and invert (and blue holds the scale);
    // without FSR the pixel stays as it is.
    const auto showsFsr = [](const ScreenArea& shot) { return closeTo(shot.at(40, 20), 255 - 20, 255 - 40, 146, 3); };
    const auto showsBilinear = [](const ScreenArea& shot) { return closeTo(shot.at(40, 20), 40, 20, 128, 3); };
    const struct {
        const char* name;
        OverlayRenderer::FsrSourceMaker source;
        std::atomic<int>& texts;
        std::string outcome;  // logged once
        bool (*showsFsrScene)(const ScreenArea&);
    } cases[] = {
        {"FSR that builds", countedStandInFsrSource, gStandInTexts, logLine("INFO", L"FSR 1 (EASU+RCAS) собран"),
         +showsFsr},
        {"FSR that does not", countedMissingFsrSource, gMissingTexts,
         logLine("ERROR", L"FSR-шейдеры не собрались, остаётся билинейное масштабирование"), +showsBilinear},
    };
    for (const auto& c : cases) {
        const size_t outcomesBefore = countOf(log_.text(), c.outcome);
        ASSERT_TRUE(reinit(c.source)) << c.name;
        ASSERT_TRUE(waitForFsrCompile()) << c.name;
        EXPECT_TRUE(showsSource(show(scene, area))) << c.name << ": before";
        EXPECT_TRUE(c.showsFsrScene(show(identityScene(ScalerMode::Fsr, 0.6f), RECT{0, 0, 64, 64}))) << c.name;

        for (int round = 0; round < 2; ++round) {
            renderer_.release();
            source_.Reset();
            graphics_ = Graphics{};
            ASSERT_TRUE(graphics_.create()) << round;
            ASSERT_TRUE(renderer_.init(graphics_.device.Get(), graphics_.context.Get(), graphics_.factory.Get(),
                                       overlay_.window(), c.source))
                << round << "\n" << log_.text();
            source_ = graphics_.texture(kSourceSize, kSourceSize, sourcePattern());
            ASSERT_TRUE(source_);
            EXPECT_TRUE(showsSource(show(scene, area))) << c.name << ": after making it again, round " << round;
            EXPECT_TRUE(c.showsFsrScene(show(identityScene(ScalerMode::Fsr, 0.6f), RECT{0, 0, 64, 64})))
                << c.name << ", round " << round;
            EXPECT_FALSE(renderer_.deviceLost());
        }
        EXPECT_EQ(c.texts.load(), 1) << c.name << ": the FSR text was made again";
        EXPECT_EQ(countOf(log_.text(), c.outcome), outcomesBefore + 1) << c.name << "\n" << log_.text();
    }
    EXPECT_EQ(countOf(log_.text(), "[WARN] FSR 1 library not built in"), 1u);
}

}  // namespace

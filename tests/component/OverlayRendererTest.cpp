#include "render/OverlayRenderer.h"

#include "capture/FrameTexture.h"
#include "render/OverlayWindow.h"

#include "DesktopTestSupport.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <d3d11.h>
#include <dxgi1_2.h>
#include <windows.h>
#include <wrl/client.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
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

class OverlayRendererTest : public testing::Test {
protected:
    void SetUp() override {
        log_.start();
        ASSERT_TRUE(graphics_.create()) << "no Direct3D 11 device";
        ASSERT_TRUE(overlay_.create(GetModuleHandleW(nullptr)));
        overlay_.placeOnMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
        overlay_.show();
        ASSERT_TRUE(renderer_.init(graphics_.device.Get(), graphics_.context.Get(),
                                   graphics_.factory.Get(), overlay_.window()));
        source_ = graphics_.texture(kSourceSize, kSourceSize, sourcePattern());
        ASSERT_TRUE(source_);
    }

    void TearDown() override {
        renderer_.release();
        overlay_.destroy();
        pumpMessages();
    }

    bool draw(const Scene& scene, ID3D11Texture2D* texture = nullptr) {
        return renderer_.drawFrame(texture ? texture : source_.Get(), kSourceSize, kSourceSize,
                                   scene.uMin, scene.vMin, scene.uMax, scene.vMax, scene.cursorX,
                                   scene.cursorY, scene.scaler, 0.0f);
    }

    // Draws the scene, as the application does on every tick, until the screen over `area` has
    // stayed the same for a few reads, and returns what it shows.
    ScreenArea show(const Scene& scene, const RECT& area, ID3D11Texture2D* texture = nullptr) {
        ScreenArea last;
        int unchanged = 0;
        for (int round = 0; round < 200; ++round) {
            EXPECT_TRUE(draw(scene, texture));
            pumpMessages();
            Sleep(40);
            ScreenArea shot = ScreenArea::read(area);
            unchanged = shot.pixels == last.pixels ? unchanged + 1 : 0;
            last = std::move(shot);
            if (round >= 5 && unchanged >= 2) break;
        }
        return last;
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
    const std::string expected = "[INFO] Overlay renderer ready " + std::to_string(renderer_.swapWidth()) +
                                 "x" + std::to_string(renderer_.swapHeight()) + " tearing=" +
                                 (renderer_.tearingSupported() ? "1" : "0") + "\r\n";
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
                if (closeTo(got, redOf(expected), greenOf(expected), blueOf(expected), 3)) continue;
                if (++wrong <= 5) {
                    ADD_FAILURE() << "scaler " << static_cast<int>(scaler) << " at " << x << "," << y
                                  << ": " << describe(got) << " instead of " << describe(expected);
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

TEST(OverlayRendererLifetime, InitNeedsEveryPart) {
    OverlayRenderer renderer;
    EXPECT_FALSE(renderer.init(nullptr, nullptr, nullptr, nullptr));
    renderer.release();
}

}  // namespace

namespace {

// What recovering from a lost device does: everything of the old device released, a new device,
// and the renderer made again on the same overlay, which must then draw as before.
TEST_F(OverlayRendererTest, ARendererOnANewDeviceDrawsOnTheSameOverlay) {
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
    ASSERT_TRUE(showsSource(show(scene, area))) << "before";

    for (int round = 0; round < 2; ++round) {
        renderer_.release();
        source_.Reset();
        graphics_ = Graphics{};
        ASSERT_TRUE(graphics_.create()) << round;
        ASSERT_TRUE(renderer_.init(graphics_.device.Get(), graphics_.context.Get(), graphics_.factory.Get(),
                                   overlay_.window()))
            << round << "\n" << log_.text();
        source_ = graphics_.texture(kSourceSize, kSourceSize, sourcePattern());
        ASSERT_TRUE(source_);
        EXPECT_TRUE(showsSource(show(scene, area))) << "after making it again, round " << round;
        EXPECT_FALSE(renderer_.deviceLost());
    }
    EXPECT_EQ(log_.text().find("[ERROR]"), std::string::npos) << log_.text();
}

}  // namespace

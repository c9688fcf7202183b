// The settings window's cursor preview and the overlay's cursor shader draw the same arrow and
// rings: the shader's output on screen is compared with the software rasteriser pixel by pixel.
#include "ui/CursorPreview.h"

#include "capture/FrameTexture.h"
#include "capture/GraphicsDevice.h"
#include "render/OverlayRenderer.h"
#include "render/OverlayWindow.h"

#include "DesktopTestSupport.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <d3d11.h>
#include <windows.h>
#include <wrl/client.h>

#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

constexpr uint32_t kGrey = 0x404850;
constexpr int kTipX = 600;
constexpr int kTipY = 300;

class CursorPreviewShaderTest : public testing::Test {
protected:
    void SetUp() override {
        log_.start();
        ASSERT_TRUE(graphics_.create()) << "no Direct3D 11 device";
        ASSERT_TRUE(overlay_.create(GetModuleHandleW(nullptr)));
        overlay_.placeOnMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
        overlay_.show();
        ASSERT_TRUE(renderer_.init(graphics_.device(), graphics_.context(), graphics_.factory(), overlay_.window()));
        // A uniform picture: every scaler shows it as exactly this grey.
        const std::vector<uint32_t> texels(64 * 64, 0xFF000000u | kGrey);
        const D3D11_TEXTURE2D_DESC desc = frameTextureDesc(64, 64, DXGI_FORMAT_B8G8R8A8_UNORM, false);
        D3D11_SUBRESOURCE_DATA data{};
        data.pSysMem = texels.data();
        data.SysMemPitch = 64 * 4;
        ASSERT_TRUE(SUCCEEDED(graphics_.device()->CreateTexture2D(&desc, &data, &source_)));
    }

    void TearDown() override {
        renderer_.release();
        overlay_.destroy();
        pumpMessages();
    }

    // Draws until the screen over `area` stays the same for a few reads.
    ScreenArea show(const RECT& area) {
        return readWhenSteady(area, [&] {
            EXPECT_TRUE(renderer_.drawFrame(source_.Get(), 64, 64, 0.0f, 0.0f, 1.0f, 1.0f, static_cast<float>(kTipX),
                                            static_cast<float>(kTipY), ScalerMode::Bilinear, 0.0f));
        });
    }

    TestLog log_{L"cursor-preview.log"};
    GraphicsDevice graphics_;
    OverlayWindow overlay_;
    OverlayRenderer renderer_;
    ComPtr<ID3D11Texture2D> source_;
};

TEST_F(CursorPreviewShaderTest, ShaderAndPreviewDrawTheSamePixels) {
    const struct {
        const char* name;
        CursorPreviewStyle style;
    } cases[] = {
        // Not the default 1.5 / 2.5: there a whole column of pixel centres lies exactly on the
        // ring's border, which single-precision interpolation on the GPU puts on either side.
        {"default colour", {1.0f, 0.54f, 0.12f, 1.5f, 1, 2.4f}},
        {"no outline, small", {0.0f, 229 / 255.0f, 1.0f, 0.6f, 0, 2.5f}},
        {"black inside white", {57 / 255.0f, 1.0f, 20 / 255.0f, 2.0f, 3, 2.0f}},
        {"white inside black, large", {1.0f, 45 / 255.0f, 210 / 255.0f, 4.0f, 4, 3.0f}},
    };
    for (const auto& c : cases) {
        CursorStyle style;
        style.scale = c.style.scale;
        style.red = c.style.red;
        style.green = c.style.green;
        style.blue = c.style.blue;
        style.outlineMode = c.style.outlineMode;
        style.outlineWidth = c.style.outlineWidth;
        renderer_.setCursorStyle(style);

        const CursorBitmap expected = rasterizeCursor(c.style, kGrey);
        const RECT area{kTipX, kTipY, kTipX + expected.width, kTipY + expected.height};
        const ScreenArea shot = show(area);
        int cursorPixels = 0;
        int mismatches = 0;
        for (int r = 0; r < expected.height; ++r) {
            for (int col = 0; col < expected.width; ++col) {
                if (expected.at(col, r) != kGrey) ++cursorPixels;
                if ((shot.atOffset(col, r) & 0xFFFFFF) != expected.at(col, r)) ++mismatches;
            }
        }
        EXPECT_GT(cursorPixels, 50) << c.name;
        // A pixel centre on the arrow's own edge may fall either way: the GPU fills two triangles by
        // its tie rule, the preview uses the crossing rule. A few of those, nothing more.
        EXPECT_LE(mismatches, expected.height / 10) << c.name << ": " << mismatches << " of " << cursorPixels;
    }
}

}  // namespace

#pragma once

#include "render/OverlayConstants.h"
#include "settings/MagnifierSettings.h"

#include <d3d11.h>
#include <dxgi1_2.h>
#include <windows.h>
#include <wrl/client.h>

#include <cstdint>

// Draws the magnified picture into the overlay window: the visible part of the captured frame
// scaled over the whole client area (bilinear or Lanczos-3), then the program's arrow cursor,
// presented through a flip-model swap chain without waiting for vertical sync. The device,
// context, factory and window are borrowed. Main thread only.
class OverlayRenderer {
public:
    OverlayRenderer() = default;
    ~OverlayRenderer();
    OverlayRenderer(const OverlayRenderer&) = delete;
    OverlayRenderer& operator=(const OverlayRenderer&) = delete;

    // Compiles the shaders, makes the fixed pipeline objects and the swap chain on the window.
    // False (logged) when any of the required parts cannot be made.
    bool init(ID3D11Device* device, ID3D11DeviceContext* context, IDXGIFactory2* factory,
              HWND window);

    // Makes the swap chain match the window's client size (each side at least 1).
    bool ensureSize();

    // Draws the area (uMin, vMin)-(uMax, vMax) of a srcW x srcH texture over the whole overlay,
    // with the arrow's tip at (cursorX, cursorY) client pixels unless that is negative, and
    // presents. Areas outside the texture draw opaque black. False when nothing was presented.
    bool drawFrame(ID3D11Texture2D* source, uint32_t srcW, uint32_t srcH, float uMin, float vMin,
                   float uMax, float vMax, float cursorX, float cursorY, ScalerMode scalerMode,
                   float sharpness);

    // Releases every Direct3D object; safe to call again or without init.
    void release();

    // How the arrow looks from the next frame on.
    void setCursorStyle(const CursorStyle& style) { cursorStyle_ = style; }
    const CursorStyle& cursorStyle() const { return cursorStyle_; }

    uint32_t swapWidth() const { return swapWidth_; }
    uint32_t swapHeight() const { return swapHeight_; }
    bool tearingSupported() const { return tearingSupported_; }
    bool lanczosAvailable() const { return psLanczos_ != nullptr; }
    // Present or a resize found the device removed or reset (logged once, with the reason);
    // nothing is drawn until the renderer is released and made again on a new device.
    bool deviceLost() const { return deviceLost_; }

private:
    bool createPipeline();
    bool createSwapChain();
    bool createBackBufferTarget();
    bool bindSource(ID3D11Texture2D* source);
    void drawPass(ID3D11RenderTargetView* target, ID3D11PixelShader* shader,
                  ID3D11ShaderResourceView* view);
    void drawCursor(float x, float y);
    // True (and logged the first time) when hr means the device is gone.
    bool noteDeviceLoss(HRESULT hr);

    template <typename T>
    using ComPtr = Microsoft::WRL::ComPtr<T>;

    ComPtr<ID3D11Device> device_;
    ComPtr<ID3D11DeviceContext> context_;
    ComPtr<IDXGIFactory2> factory_;
    HWND window_ = nullptr;

    ComPtr<IDXGISwapChain1> swapChain_;
    ComPtr<ID3D11RenderTargetView> backBufferTarget_;
    ComPtr<ID3D11VertexShader> vsMain_;
    ComPtr<ID3D11PixelShader> psBilinear_;
    ComPtr<ID3D11PixelShader> psLanczos_;
    ComPtr<ID3D11SamplerState> sampler_;
    ComPtr<ID3D11RasterizerState> rasterizer_;
    ComPtr<ID3D11Buffer> zoomConstants_;
    ComPtr<ID3D11VertexShader> vsCursor_;
    ComPtr<ID3D11PixelShader> psCursor_;
    ComPtr<ID3D11Buffer> cursorConstants_;
    ComPtr<ID3D11BlendState> cursorBlend_;
    ComPtr<ID3D11ShaderResourceView> sourceView_;
    // The texture sourceView_ was made for, compared by address only; the view's own reference
    // keeps that address from being reused by another texture meanwhile.
    const ID3D11Texture2D* sourceIdentity_ = nullptr;
    CursorStyle cursorStyle_;

    uint32_t swapWidth_ = 0;
    uint32_t swapHeight_ = 0;
    bool tearingSupported_ = false;
    bool deviceLost_ = false;
};

#pragma once

#include "render/OverlayConstants.h"
#include "render/ShaderSources.h"
#include "settings/MagnifierSettings.h"

#include <d3d11.h>
#include <dxgi1_2.h>
#include <windows.h>
#include <wrl/client.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

// Draws the magnified picture into the overlay window: the visible part of the captured frame
// scaled over the whole client area (bilinear, Lanczos-3 or FSR 1 EASU), optionally sharpened by
// FSR 1 RCAS in a second pass, then the program's arrow cursor, presented through a flip-model
// swap chain without waiting for vertical sync. The device, context, factory and window are
// borrowed. Main thread only, apart from the one thread that compiles the FSR stages.
class OverlayRenderer {
public:
    OverlayRenderer() = default;
    ~OverlayRenderer();
    OverlayRenderer(const OverlayRenderer&) = delete;
    OverlayRenderer& operator=(const OverlayRenderer&) = delete;

    // Makes the fsr.hlsl text (entry points ps_easu and ps_rcas); an empty text means no FSR.
    using FsrSourceMaker = std::string (*)();

    // Compiles the shaders, makes the fixed pipeline objects and the swap chain on the window, and
    // starts compiling the FSR stages from fsrSource() on a thread of their own, unless an earlier
    // init of this renderer compiled that same text: its result, made or failed, holds for the
    // run. False (logged) when any of the required parts cannot be made.
    bool init(ID3D11Device* device, ID3D11DeviceContext* context, IDXGIFactory2* factory,
              HWND window, FsrSourceMaker fsrSource = fsrShaderSource);

    // Makes the swap chain match the window's client size (each side at least 1).
    bool ensureSize();

    // Draws the area (uMin, vMin)-(uMax, vMax) of a srcW x srcH texture over the whole overlay,
    // then the overview inset when one is given, then the arrow with its tip at (cursorX,
    // cursorY) client pixels unless that is negative, and presents. Areas outside the texture
    // draw opaque black. False when nothing was presented.
    bool drawFrame(ID3D11Texture2D* source, uint32_t srcW, uint32_t srcH, float uMin, float vMin,
                   float uMax, float vMax, float cursorX, float cursorY, ScalerMode scalerMode,
                   float sharpness, const InsetDraw* inset = nullptr);

    // Once the FSR compile has finished, makes the EASU and RCAS shaders (one attempt per init;
    // the outcome is logged once per compile). False while compiling and after a failure, when
    // drawing goes on without FSR.
    bool ensureFsrShaders();

    // The output-sized texture between the scaling and the sharpening pass, made when first
    // needed and again after a resize. False (logged) when it cannot be made.
    bool ensureIntermediateTarget();

    // Waits for the FSR compile, releases every Direct3D object; safe to call again or without
    // init.
    void release();

    // How the arrow looks from the next frame on.
    void setCursorStyle(const CursorStyle& style) { cursorStyle_ = style; }
    const CursorStyle& cursorStyle() const { return cursorStyle_; }

    uint32_t swapWidth() const { return swapWidth_; }
    uint32_t swapHeight() const { return swapHeight_; }
    bool tearingSupported() const { return tearingSupported_; }
    bool lanczosAvailable() const { return psLanczos_ != nullptr; }
    bool fsrCompileFinished() const { return fsrCompiled_.load(); }
    // Size of the texture between the two passes; 0 x 0 while there is none.
    SIZE intermediateSize() const;
    // Present or a resize found the device removed or reset (logged once, with the reason);
    // nothing is drawn until the renderer is released and made again on a new device.
    bool deviceLost() const { return deviceLost_; }

private:
    bool createPipeline();
    bool createSwapChain();
    bool createBackBufferTarget();
    void startFsrCompile(FsrSourceMaker fsrSource);
    void releaseIntermediateTarget();
    bool bindSource(ID3D11Texture2D* source);
    void drawPass(ID3D11RenderTargetView* target, ID3D11PixelShader* shader,
                  ID3D11ShaderResourceView* view);
    void drawCursor(float x, float y);
    void drawInset(const InsetDraw& inset, uint32_t srcW, uint32_t srcH);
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
    ComPtr<ID3D11PixelShader> psInset_;
    ComPtr<ID3D11Buffer> insetConstants_;
    ComPtr<ID3D11VertexShader> vsCursor_;
    ComPtr<ID3D11PixelShader> psCursor_;
    ComPtr<ID3D11Buffer> cursorConstants_;
    ComPtr<ID3D11BlendState> cursorBlend_;
    ComPtr<ID3D11ShaderResourceView> sourceView_;

    // FSR: both shaders or neither. The compile thread writes the bytecode, then sets
    // fsrCompiled_; the main thread reads the bytecode only after seeing the flag and joining.
    // The bytecode does not belong to a device: release keeps it, with fsrCompiled_, for a
    // renderer made again on a new device.
    ComPtr<ID3D11PixelShader> psEasu_;
    ComPtr<ID3D11PixelShader> psRcas_;
    bool fsrAttempted_ = false;
    FsrSourceMaker fsrCompiledFrom_ = nullptr;
    bool fsrOutcomeLogged_ = false;
    std::thread compileThread_;
    std::atomic<bool> fsrCompiled_{false};
    ComPtr<ID3DBlob> easuBytecode_;
    ComPtr<ID3DBlob> rcasBytecode_;
    ComPtr<ID3D11Texture2D> intermediateTexture_;
    ComPtr<ID3D11RenderTargetView> intermediateTarget_;
    ComPtr<ID3D11ShaderResourceView> intermediateView_;
    // The texture sourceView_ was made for, compared by address only; the view's own reference
    // keeps that address from being reused by another texture meanwhile.
    const ID3D11Texture2D* sourceIdentity_ = nullptr;
    CursorStyle cursorStyle_;

    uint32_t swapWidth_ = 0;
    uint32_t swapHeight_ = 0;
    bool tearingSupported_ = false;
    bool deviceLost_ = false;
};

/*
 * Draws the magnified picture into a window's swap chain with Direct3D 11 and presents it. init
 * builds the pipeline and swap chain and starts a thread that compiles the FSR shaders; drawFrame
 * then follows the window's size, scales the source in one pass or in two when sharpening, lays
 * the inset and the cursor on top and presents. Until the FSR shaders are ready, frames are drawn
 * without them. A lost device stops drawing until release and a new init. The device context is
 * shared with other code, so each frame sets the state it relies on.
 */
#include "render/OverlayRenderer.h"

#include "capture/FrameTexture.h"
#include "render/ShaderCompiler.h"
#include "render/ShaderSources.h"
#include "text/Log.h"

#include <dxgi1_5.h>

#include <cstring>
#include <system_error>
#include <utility>

using Microsoft::WRL::ComPtr;

namespace {

constexpr float kOpaqueBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// The blend modes used here never read the factor, but OMSetBlendState takes one.
constexpr float kNoBlendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// HRESULT is signed, while %08X expects an unsigned value.
unsigned hex(HRESULT hr) { return static_cast<unsigned>(hr); }

bool isDeviceLoss(HRESULT hr) { return hr == DXGI_ERROR_DEVICE_REMOVED || hr == DXGI_ERROR_DEVICE_RESET; }

// If the call fails the rectangle stays empty, which swapExtent turns into 1 x 1.
RECT clientRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

// A system without IDXGIFactory5 counts as one without tearing. The answer decides the swap
// chain's flag at creation, on every resize and in Present, and these three have to agree.
bool queryTearing(IDXGIFactory2* factory) {
    ComPtr<IDXGIFactory5> factory5;
    if (FAILED(factory->QueryInterface(IID_PPV_ARGS(&factory5)))) return false;
    BOOL allowed = FALSE;
    return SUCCEEDED(factory5->CheckFeatureSupport(DXGI_FEATURE_PRESENT_ALLOW_TEARING, &allowed,
                                                   sizeof allowed)) &&
           allowed == TRUE;
}

// Dynamic and CPU-writable, as writeConstants maps it with discard. Direct3D wants the size to be
// a multiple of 16, which the 64, 96 and 48 bytes of the three structs are. A null result means
// failure.
ComPtr<ID3D11Buffer> createConstantBuffer(ID3D11Device* device, UINT bytes) {
    D3D11_BUFFER_DESC desc{};
    desc.ByteWidth = bytes;
    desc.Usage = D3D11_USAGE_DYNAMIC;
    desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    ComPtr<ID3D11Buffer> buffer;
    device->CreateBuffer(&desc, nullptr, &buffer);
    return buffer;
}

// Replaces a constant buffer's contents; on a failed Map the previous contents stay.
template <typename T>
void writeConstants(ID3D11DeviceContext* context, ID3D11Buffer* buffer, const T& value) {
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Discard hands out fresh memory, so the CPU need not wait for a draw that still reads the old
    // contents. That memory starts undefined, so the value has to be written whole.
    if (FAILED(context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) return;
    std::memcpy(mapped.pData, &value, sizeof value);
    context->Unmap(buffer, 0);
}

// Null bytecode from a failed compile gives a null shader, so callers need only test the shader.
ComPtr<ID3D11VertexShader> createVertexShader(ID3D11Device* device, ID3DBlob* code) {
    ComPtr<ID3D11VertexShader> shader;
    if (code) device->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &shader);
    return shader;
}

ComPtr<ID3D11PixelShader> createPixelShader(ID3D11Device* device, ID3DBlob* code) {
    ComPtr<ID3D11PixelShader> shader;
    if (code) device->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &shader);
    return shader;
}

}  // namespace

// release also joins the compile thread; destroying a std::thread that is still joinable would end
// the program.
OverlayRenderer::~OverlayRenderer() { release(); }

// Returns false at the first step that fails and leaves what was already made in place; release,
// which the destructor calls too, clears it.
bool OverlayRenderer::init(ID3D11Device* device, ID3D11DeviceContext* context,
                           IDXGIFactory2* factory, HWND window, FsrSourceMaker fsrSource) {
    if (!device || !context || !factory || !window) return false;
    device_ = device;
    context_ = context;
    factory_ = factory;
    window_ = window;
    // Has to be known before createSwapChain, which puts it into the creation flags.
    tearingSupported_ = queryTearing(factory);

    if (!createPipeline()) return false;
    startFsrCompile(fsrSource);

    const RECT client = clientRect(window_);
    // createSwapChain reads these two fields, so they are set first.
    swapWidth_ = swapExtent(client.right - client.left);
    swapHeight_ = swapExtent(client.bottom - client.top);
    if (!createSwapChain()) return false;
    // Keeps DXGI from watching the window's messages and from switching to full screen on
    // Alt+Enter.
    factory_->MakeWindowAssociation(window_, DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER);
    if (!createBackBufferTarget()) return false;

    Log::info(L"Overlay renderer ready %ux%u tearing=%d", swapWidth_, swapHeight_,
              tearingSupported_ ? 1 : 0);
    return true;
}

// The main vertex shader, the bilinear shader, the sampler, the rasterizer state, the zoom
// constants and the whole cursor set are required. Lanczos and the inset are optional: their null
// pointers are tested again when a frame is drawn.
bool OverlayRenderer::createPipeline() {
    const ShaderText overlay = overlayShaderText();
    const ComPtr<ID3DBlob> vsCode = compileShader(overlay, "vs_main", "vs_5_0");
    const ComPtr<ID3DBlob> psCode = compileShader(overlay, "ps_main", "ps_5_0");
    vsMain_ = createVertexShader(device_.Get(), vsCode.Get());
    psBilinear_ = createPixelShader(device_.Get(), psCode.Get());
    if (!vsMain_ || !psBilinear_) return false;

    // Without it Lanczos draws bilinear; not worth failing the start for.
    const ComPtr<ID3DBlob> lanczosCode = compileShader(overlay, "ps_lanczos", "ps_5_0");
    psLanczos_ = createPixelShader(device_.Get(), lanczosCode.Get());

    // The visible area may reach beyond the texture, and border addressing fills that part with
    // the border colour instead of repeating edge pixels.
    D3D11_SAMPLER_DESC samplerDesc{};
    samplerDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    samplerDesc.AddressU = D3D11_TEXTURE_ADDRESS_BORDER;
    samplerDesc.AddressV = D3D11_TEXTURE_ADDRESS_BORDER;
    samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_BORDER;
    samplerDesc.BorderColor[3] = 1.0f;  // opaque black outside the frame
    samplerDesc.MaxLOD = D3D11_FLOAT32_MAX;
    if (FAILED(device_->CreateSamplerState(&samplerDesc, &sampler_))) return false;

    D3D11_RASTERIZER_DESC rasterizerDesc{};
    rasterizerDesc.FillMode = D3D11_FILL_SOLID;
    // Triangles are drawn whichever way they wind, so the vertex order in the shaders cannot hide
    // them.
    rasterizerDesc.CullMode = D3D11_CULL_NONE;
    rasterizerDesc.DepthClipEnable = TRUE;
    if (FAILED(device_->CreateRasterizerState(&rasterizerDesc, &rasterizer_))) return false;

    zoomConstants_ = createConstantBuffer(device_.Get(), sizeof(ZoomCB));
    if (!zoomConstants_) return false;

    // Without it the overview is not drawn; the magnifier itself works all the same.
    const ComPtr<ID3DBlob> insetCode = compileShader(overlay, "ps_inset", "ps_5_0");
    psInset_ = createPixelShader(device_.Get(), insetCode.Get());
    insetConstants_ = createConstantBuffer(device_.Get(), sizeof(InsetCB));
    if (!psInset_ || !insetConstants_) Log::error(L"Overview inset shader not made; the inset is not drawn");

    const ShaderText cursor = cursorShaderText();
    const ComPtr<ID3DBlob> cursorVsCode =
        compileShader(cursor, "vs_cursor", "vs_5_0", CompileFailureLog::Quiet);
    if (!cursorVsCode) {
        Log::error(L"Cursor VS compile failed");
        return false;
    }
    const ComPtr<ID3DBlob> cursorPsCode =
        compileShader(cursor, "ps_cursor", "ps_5_0", CompileFailureLog::Quiet);
    if (!cursorPsCode) {
        Log::error(L"Cursor PS compile failed");
        return false;
    }
    vsCursor_ = createVertexShader(device_.Get(), cursorVsCode.Get());
    psCursor_ = createPixelShader(device_.Get(), cursorPsCode.Get());
    cursorConstants_ = createConstantBuffer(device_.Get(), sizeof(CursorCB));

    // Colour is source * a + target * (1 - a): white at alpha 0.25 over black gives 0.25. The
    // alpha channel adds the source's alpha unscaled, so an opaque target stays opaque: 0.25 + 1 *
    // 0.75 = 1.
    D3D11_BLEND_DESC blendDesc{};
    D3D11_RENDER_TARGET_BLEND_DESC& blend = blendDesc.RenderTarget[0];
    blend.BlendEnable = TRUE;
    blend.SrcBlend = D3D11_BLEND_SRC_ALPHA;
    blend.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    blend.BlendOp = D3D11_BLEND_OP_ADD;
    blend.SrcBlendAlpha = D3D11_BLEND_ONE;
    blend.DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
    blend.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    blend.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    device_->CreateBlendState(&blendDesc, &cursorBlend_);
    // The results of the create calls above are judged here, by whether each pointer was filled.
    return vsCursor_ && psCursor_ && cursorConstants_ && cursorBlend_;
}

// Runs on every init. The bytecode does not belong to a device, so it outlives release and is
// compiled again only when the source maker differs from last time; ensureFsrShaders turns it into
// shaders for the current device.
void OverlayRenderer::startFsrCompile(FsrSourceMaker fsrSource) {
    // The old thread must have ended before its bytecode fields are touched, and assigning over a
    // joinable std::thread would end the program.
    if (compileThread_.joinable()) compileThread_.join();
    // Reset even when the bytecode is reused, because the new device needs its own shader objects.
    fsrAttempted_ = false;
    // The same text compiles (or fails) the same way on any device.
    if (fsrCompiled_.load() && fsrCompiledFrom_ == fsrSource) return;
    fsrCompiledFrom_ = fsrSource;
    fsrOutcomeLogged_ = false;
    easuBytecode_.Reset();
    rcasBytecode_.Reset();
    fsrCompiled_.store(false);
    // The library is large and slow to compile: start-up and the first frames do not wait for it.
    const auto compile = [this, fsrSource] {
        // An exception that left the thread's function would end the program.
        try {
            const std::string text = fsrSource ? fsrSource() : std::string();
            if (text.empty()) {
                Log::warn(L"FSR 1 library not built in");
            } else {
                const ShaderText source{kFsrSourceName, text};
                easuBytecode_ = compileShader(source, "ps_easu", "ps_5_0");
                rcasBytecode_ = compileShader(source, "ps_rcas", "ps_5_0");
            }
        } catch (...) {
            // Out of memory while building the text: no FSR, as after a failed compile.
        }
        // Set last, after both bytecode fields are written, since the render thread reads those
        // fields only once it has seen the flag. It means finished, not succeeded: after a failure
        // the bytecode is simply null.
        fsrCompiled_.exchange(true);
    };
    try {
        compileThread_ = std::thread(compile);
    } catch (const std::system_error&) {
        Log::error(L"FSR compile thread did not start");
        // With no thread to set the flag, it is set here; ensureFsrShaders then finds no bytecode,
        // fails once and leaves drawing to the fallback.
        fsrCompiled_.store(true);
    }
}

// Asked on each frame that wants FSR scaling or sharpening, and never waits for a running compile:
// it returns false until the flag is set. The shaders are then created at most once per init, so a
// failure is not repeated every frame.
bool OverlayRenderer::ensureFsrShaders() {
    if (psEasu_ && psRcas_) return true;
    if (fsrAttempted_ || !fsrCompiled_.load()) return false;
    fsrAttempted_ = true;
    // Setting the flag is the last thing the thread does, so this join returns almost at once.
    if (compileThread_.joinable()) compileThread_.join();
    psEasu_ = createPixelShader(device_.Get(), easuBytecode_.Get());
    psRcas_ = createPixelShader(device_.Get(), rcasBytecode_.Get());
    // The outcome is logged once per compiled source, not again when a new device reuses the
    // bytecode.
    const bool logged = std::exchange(fsrOutcomeLogged_, true);
    if (psEasu_ && psRcas_) {
        if (!logged) Log::info(L"FSR 1 (EASU+RCAS) собран");
        return true;
    }
    // The two shaders count only as a pair, so one without the other is dropped.
    psEasu_.Reset();
    psRcas_.Reset();
    if (!logged) Log::error(L"FSR-шейдеры не собрались, остаётся билинейное масштабирование");
    return false;
}

// Made on the first frame that sharpens and then kept. Its size need not be checked here because
// ensureSize drops it whenever the swap chain is resized.
bool OverlayRenderer::ensureIntermediateTarget() {
    if (intermediateTexture_ && intermediateTarget_ && intermediateView_) return true;
    // A frame of the swap chain's size that the first pass renders into.
    D3D11_TEXTURE2D_DESC desc = frameTextureDesc(swapWidth_, swapHeight_, DXGI_FORMAT_B8G8R8A8_UNORM, false);
    // Added to the flags already in the description: the texture is a target in the first pass and
    // a shader input in the second.
    desc.BindFlags |= D3D11_BIND_RENDER_TARGET;
    if (SUCCEEDED(device_->CreateTexture2D(&desc, nullptr, &intermediateTexture_)) &&
        SUCCEEDED(device_->CreateRenderTargetView(intermediateTexture_.Get(), nullptr,
                                                  &intermediateTarget_)) &&
        SUCCEEDED(device_->CreateShaderResourceView(intermediateTexture_.Get(), nullptr,
                                                    &intermediateView_)))
        return true;
    // Drops whatever part was made, so the next call starts afresh. The current frame is then
    // drawn without sharpening.
    releaseIntermediateTarget();
    Log::error(L"Не удалось создать промежуточную цель рендера");
    return false;
}

void OverlayRenderer::releaseIntermediateTarget() {
    intermediateView_.Reset();
    intermediateTarget_.Reset();
    intermediateTexture_.Reset();
}

// 0 x 0 while there is no intermediate texture: before a sharpened frame needs one, and after a
// resize until the next such frame.
SIZE OverlayRenderer::intermediateSize() const {
    if (!intermediateTexture_) return SIZE{0, 0};
    D3D11_TEXTURE2D_DESC desc{};
    intermediateTexture_->GetDesc(&desc);
    return SIZE{static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
}

bool OverlayRenderer::createSwapChain() {
    DXGI_SWAP_CHAIN_DESC1 desc{};
    desc.Width = swapWidth_;
    desc.Height = swapHeight_;
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.Stereo = FALSE;
    desc.SampleDesc = {1, 0};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // The flip model needs at least two buffers and no multisampling. With discard, a buffer's old
    // contents are lost after Present, so every frame is drawn whole.
    desc.BufferCount = 2;
    desc.Scaling = DXGI_SCALING_STRETCH;
    desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    desc.AlphaMode = DXGI_ALPHA_MODE_IGNORE;
    desc.Flags = tearingSupported_ ? DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING : 0;
    const HRESULT hr =
        factory_->CreateSwapChainForHwnd(device_.Get(), window_, &desc, nullptr, nullptr, &swapChain_);
    if (FAILED(hr)) {
        Log::error(L"CreateSwapChainForHwnd failed: 0x%08X", hex(hr));
        return false;
    }
    return true;
}

// In Direct3D 11 buffer 0 of a flip-model chain is the one to draw next, so a single view serves
// every frame. The view keeps the buffer alive after the local pointer goes, which is why
// ensureSize must drop it before resizing.
bool OverlayRenderer::createBackBufferTarget() {
    ComPtr<ID3D11Texture2D> buffer;
    if (FAILED(swapChain_->GetBuffer(0, IID_PPV_ARGS(&buffer)))) return false;
    return SUCCEEDED(device_->CreateRenderTargetView(buffer.Get(), nullptr, &backBufferTarget_));
}

// Called at the start of every frame, so a changed window size is picked up without handling size
// messages.
bool OverlayRenderer::ensureSize() {
    if (!swapChain_) return false;
    const RECT client = clientRect(window_);
    const uint32_t width = swapExtent(client.right - client.left);
    const uint32_t height = swapExtent(client.bottom - client.top);
    // The view is part of the test: if an earlier resize failed after dropping it, the next frame
    // tries again even at an unchanged size.
    if (width == swapWidth_ && height == swapHeight_ && backBufferTarget_) return true;

    // Every view of the old buffers has to go before they can be resized; the intermediate
    // texture follows the new size when next needed.
    backBufferTarget_.Reset();
    releaseIntermediateTarget();
    // The context holds its own reference to a bound target, and ResizeBuffers fails while any
    // reference to a buffer remains.
    context_->OMSetRenderTargets(0, nullptr, nullptr);
    // A count of 0 and the unknown format keep the chain's present values; the flags are not kept
    // and must be given again.
    const HRESULT hr = swapChain_->ResizeBuffers(
        0, width, height, DXGI_FORMAT_UNKNOWN,
        tearingSupported_ ? DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING : 0);
    if (FAILED(hr)) {
        if (!noteDeviceLoss(hr)) Log::error(L"ResizeBuffers failed: 0x%08X", hex(hr));
        return false;
    }
    // Stored only after success, so the fields keep describing the buffers that exist.
    swapWidth_ = width;
    swapHeight_ = height;
    return createBackBufferTarget();
}

// Makes the shader view of the source and keeps it while the same texture comes in; drawPass and
// drawInset do the actual binding. The view holds a reference to its texture, so the address
// cannot pass to a new texture while it is cached, and comparing pointers is enough.
bool OverlayRenderer::bindSource(ID3D11Texture2D* source) {
    if (source == sourceIdentity_ && sourceView_) return true;
    sourceView_.Reset();
    sourceIdentity_ = nullptr;
    D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    desc.Texture2D.MostDetailedMip = 0;
    desc.Texture2D.MipLevels = 1;
    const HRESULT hr = device_->CreateShaderResourceView(source, &desc, &sourceView_);
    // A texture of another format gets a view in its own format.
    if (FAILED(hr) && FAILED(device_->CreateShaderResourceView(source, nullptr, &sourceView_))) {
        // The code logged is that of the first attempt, with the explicit format.
        Log::error(L"CreateShaderResourceView failed: 0x%08X", hex(hr));
        return false;
    }
    sourceIdentity_ = source;
    return true;
}

// Returns true only when the frame was presented. Picture, inset and cursor are drawn in that
// order, each over the one before.
bool OverlayRenderer::drawFrame(ID3D11Texture2D* source, uint32_t srcW, uint32_t srcH, float uMin,
                                float vMin, float uMax, float vMax, float cursorX, float cursorY,
                                ScalerMode scalerMode, float sharpness, const InsetDraw* inset) {
    if (!swapChain_ || !source || deviceLost_) return false;
    if (!ensureSize()) return false;
    if (!bindSource(source)) return false;

    D3D11_VIEWPORT viewport{};
    viewport.Width = static_cast<float>(swapWidth_);
    viewport.Height = static_cast<float>(swapHeight_);
    viewport.MaxDepth = 1.0f;
    context_->RSSetViewports(1, &viewport);
    context_->RSSetState(rasterizer_.Get());
    // There is no vertex buffer; the vertex shaders work from the vertex number alone.
    context_->IASetInputLayout(nullptr);
    context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);

    writeConstants(context_.Get(), zoomConstants_.Get(),
                   makeZoomCB(srcW, srcH, uMin, vMin, uMax, vMax, swapWidth_, swapHeight_, sharpness));
    // Bound anew each frame because drawCursor leaves its own buffer in slot 0.
    ID3D11Buffer* zoomBuffer = zoomConstants_.Get();
    context_->VSSetConstantBuffers(0, 1, &zoomBuffer);
    context_->PSSetConstantBuffers(0, 1, &zoomBuffer);
    context_->VSSetShader(vsMain_.Get(), nullptr, 0);
    ID3D11SamplerState* sampler = sampler_.Get();
    context_->PSSetSamplers(0, 1, &sampler);

    const bool sharpen = sharpeningWanted(sharpness);
    // Sharpening uses the RCAS shader of the FSR pair, so it asks for the pair under other scalers
    // too. When neither is wanted, ensureFsrShaders is not called at all.
    const bool fsrReady = (scalerMode == ScalerMode::Fsr || sharpen) && ensureFsrShaders();
    ID3D11PixelShader* scaler = psBilinear_.Get();
    switch (chooseScalerShader(scalerMode, psLanczos_ != nullptr, fsrReady)) {
    case ScalerShader::Lanczos: scaler = psLanczos_.Get(); break;
    case ScalerShader::Easu: scaler = psEasu_.Get(); break;
    case ScalerShader::Bilinear: break;
    }
    // The first pass scales into the intermediate texture at output size, the second sharpens that
    // into the back buffer. If the shaders or the texture are not available, one unsharpened pass
    // is drawn instead.
    if (sharpen && fsrReady && ensureIntermediateTarget()) {
        drawPass(intermediateTarget_.Get(), scaler, sourceView_.Get());
        drawPass(backBufferTarget_.Get(), psRcas_.Get(), intermediateView_.Get());
    } else {
        drawPass(backBufferTarget_.Get(), scaler, sourceView_.Get());
    }

    ID3D11RenderTargetView* target = backBufferTarget_.Get();
    context_->OMSetRenderTargets(1, &target, nullptr);
    if (inset && psInset_ && insetConstants_) {
        drawInset(*inset, srcW, srcH);
        // drawInset narrows the viewport to its frame, while the cursor is placed in pixels of the
        // whole back buffer.
        context_->RSSetViewports(1, &viewport);
    }
    if (cursorDrawn(cursorX, cursorY)) drawCursor(cursorX, cursorY);

    // Interval 0 does not wait for the vertical blank, and the tearing flag is allowed only with
    // that interval.
    const HRESULT hr = swapChain_->Present(0, tearingSupported_ ? DXGI_PRESENT_ALLOW_TEARING : 0);
    if (FAILED(hr)) {
        if (!noteDeviceLoss(hr)) Log::error(L"Present failed: 0x%08X", hex(hr));
        return false;
    }
    return true;
}

// Returns whether the result was a device loss, so that callers log their own message only for
// other failures. The loss itself is logged once, and the flag then makes drawFrame return early
// until release clears it.
bool OverlayRenderer::noteDeviceLoss(HRESULT hr) {
    if (!isDeviceLoss(hr)) return false;
    if (!deviceLost_) {
        Log::error(L"Direct3D device lost: 0x%08X, reason 0x%08X", hex(hr), hex(device_->GetDeviceRemovedReason()));
        deviceLost_ = true;
    }
    return true;
}

// Fills the whole target with one triangle that reads a single texture. The target is cleared
// first, so nothing of an earlier frame shows through.
void OverlayRenderer::drawPass(ID3D11RenderTargetView* target, ID3D11PixelShader* shader,
                               ID3D11ShaderResourceView* view) {
    ID3D11ShaderResourceView* none = nullptr;
    context_->PSSetShaderResources(0, 1, &none);
    // The new target is bound before the new input: in the second sharpening pass the input is the
    // previous target, and Direct3D refuses to bind a texture for reading while it is still bound
    // for writing.
    context_->OMSetRenderTargets(1, &target, nullptr);
    context_->ClearRenderTargetView(target, kOpaqueBlack);
    context_->PSSetShader(shader, nullptr, 0);
    context_->PSSetShaderResources(0, 1, &view);
    context_->Draw(3, 0);
    // Unbound again, so that a texture drawn from here can become a target later.
    context_->PSSetShaderResources(0, 1, &none);
}

void OverlayRenderer::drawInset(const InsetDraw& inset, uint32_t srcW, uint32_t srcH) {
    const PixelRect& frame = inset.layout.frame;
    // An empty frame leaves nothing to draw, and returning here leaves the viewport untouched.
    if (frame.width() <= 0 || frame.height() <= 0) return;
    writeConstants(context_.Get(), insetConstants_.Get(), makeInsetCB(inset, srcW, srcH));
    // The viewport keeps the pass on the frame; the shader works in back-buffer pixels.
    D3D11_VIEWPORT viewport{};
    viewport.TopLeftX = static_cast<float>(frame.left);
    viewport.TopLeftY = static_cast<float>(frame.top);
    viewport.Width = static_cast<float>(frame.width());
    viewport.Height = static_cast<float>(frame.height());
    viewport.MaxDepth = 1.0f;
    context_->RSSetViewports(1, &viewport);
    ID3D11Buffer* insetBuffer = insetConstants_.Get();
    // Slot 1 matches the inset's b1 register and leaves the zoom constants in slot 0.
    context_->PSSetConstantBuffers(1, 1, &insetBuffer);
    context_->VSSetShader(vsMain_.Get(), nullptr, 0);
    context_->PSSetShader(psInset_.Get(), nullptr, 0);
    // Reads the source texture itself, not the scaled picture. The target is not cleared, so the
    // picture around the frame stays.
    ID3D11ShaderResourceView* view = sourceView_.Get();
    context_->PSSetShaderResources(0, 1, &view);
    context_->Draw(3, 0);
    ID3D11ShaderResourceView* none = nullptr;
    context_->PSSetShaderResources(0, 1, &none);
}

// Relies on the back buffer being bound and on the viewport covering all of it, both of which
// drawFrame sees to.
void OverlayRenderer::drawCursor(float x, float y) {
    writeConstants(context_.Get(), cursorConstants_.Get(),
                   makeCursorCB(x, y, swapWidth_, swapHeight_, cursorStyle_));
    ID3D11Buffer* cursorBuffer = cursorConstants_.Get();
    context_->VSSetConstantBuffers(0, 1, &cursorBuffer);
    context_->PSSetConstantBuffers(0, 1, &cursorBuffer);
    context_->VSSetShader(vsCursor_.Get(), nullptr, 0);
    context_->PSSetShader(psCursor_.Get(), nullptr, 0);
    context_->OMSetBlendState(cursorBlend_.Get(), kNoBlendFactor, 0xFFFFFFFF);
    // Six vertices make two triangles.
    context_->Draw(6, 0);
    // Back to the default state without blending, so the next frame's passes overwrite their
    // targets instead of mixing with them.
    context_->OMSetBlendState(nullptr, kNoBlendFactor, 0xFFFFFFFF);
}

// Can be called repeatedly and after a failed init, as each step copes with what is already gone.
// The compiled FSR bytecode and its flag are kept, so a later init with the same source skips the
// compile.
void OverlayRenderer::release() {
    // A compile still running finishes first: it writes into this object.
    if (compileThread_.joinable()) compileThread_.join();
    if (context_) {
        // Nothing of ours stays bound to the shared context.
        context_->ClearState();
        context_->Flush();
    }
    releaseIntermediateTarget();
    backBufferTarget_.Reset();
    swapChain_.Reset();
    psEasu_.Reset();
    psRcas_.Reset();
    vsMain_.Reset();
    psBilinear_.Reset();
    psLanczos_.Reset();
    vsCursor_.Reset();
    psCursor_.Reset();
    cursorConstants_.Reset();
    cursorBlend_.Reset();
    sampler_.Reset();
    rasterizer_.Reset();
    zoomConstants_.Reset();
    psInset_.Reset();
    insetConstants_.Reset();
    sourceView_.Reset();
    // Cleared with the view, since without the view's reference a new texture could appear at the
    // same address.
    sourceIdentity_ = nullptr;
    factory_.Reset();
    context_.Reset();
    device_.Reset();
    window_ = nullptr;
    swapWidth_ = 0;
    swapHeight_ = 0;
    // Lets drawFrame work again once init has been given a new device.
    deviceLost_ = false;
}

/*
 * Builds the Direct3D device and then walks from it to its DXGI device, adapter and factory, each
 * step querying the object before it. A failed step in that chain releases what was already made,
 * so callers find either the whole set or null pointers.
 */
#include "capture/GraphicsDevice.h"

#include "text/Log.h"

#include <d3d10.h>

using Microsoft::WRL::ComPtr;

bool GraphicsDevice::create(RemovedReasonQuery removedReasonQuery) {
    // A second call starts from empty members, so a failure cannot leave objects of the earlier
    // device behind.
    release();
    removedReason_ = removedReasonQuery;

    // Tried in order: hardware limited to 10_1 passes over both 11 levels and gets 10_1.
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                        D3D_FEATURE_LEVEL_10_0};
    HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT,
                                   levels, ARRAYSIZE(levels), D3D11_SDK_VERSION, &device_, &featureLevel_,
                                   &context_);
    if (FAILED(hr)) {
        Log::error(L"D3D11CreateDevice failed: 0x%08X", static_cast<unsigned>(hr));
        release();
        return false;
    }

    // The capture thread and the main thread both use the immediate context.
    ComPtr<ID3D10Multithread> multithread;
    // Direct3D 11 leaves this protection off by default.
    if (SUCCEEDED(device_.As(&multithread))) multithread->SetMultithreadProtected(TRUE);

    hr = device_.As(&dxgiDevice_);
    if (FAILED(hr)) {
        Log::error(L"IDXGIDevice query failed: 0x%08X", static_cast<unsigned>(hr));
        release();
        return false;
    }
    hr = dxgiDevice_->GetAdapter(&adapter_);
    if (FAILED(hr)) {
        Log::error(L"GetAdapter failed: 0x%08X", static_cast<unsigned>(hr));
        release();
        return false;
    }
    // The adapter's parent is the factory this device came from; swap chains for the device must
    // be created through it, not through a separately created factory.
    hr = adapter_->GetParent(IID_PPV_ARGS(&factory_));
    if (FAILED(hr)) {
        Log::error(L"IDXGIFactory2 failed: 0x%08X", static_cast<unsigned>(hr));
        release();
        return false;
    }

    Log::info(L"D3D11 device created, feature level 0x%X", static_cast<unsigned>(featureLevel_));
    return true;
}

// featureLevel_ keeps its last value; removedReason() reports S_OK once device_ is null.
void GraphicsDevice::release() {
    factory_.Reset();
    adapter_.Reset();
    dxgiDevice_.Reset();
    context_.Reset();
    device_.Reset();
}

#pragma once

#include <windows.h>

#include <d3d11.h>
#include <dxgi1_2.h>
#include <wrl/client.h>

// The program's one Direct3D 11 device with its immediate context and the DXGI objects behind
// it. The capture thread and the main thread share the immediate context; create() turns on the
// device's multithread protection so that their calls are serialised.
class GraphicsDevice {
public:
    GraphicsDevice() = default;
    ~GraphicsDevice() { release(); }
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // Asks a device why it was removed or reset; S_OK while it works.
    using RemovedReasonQuery = HRESULT (*)(ID3D11Device* device);
    static HRESULT queryRemovedReason(ID3D11Device* device) { return device->GetDeviceRemovedReason(); }

    // Creates the device on the default adapter and looks up its DXGI device, adapter and
    // factory. Logs and returns false on the first failure; safe to call again after release.
    // removedReasonQuery: how removedReason asks (the device itself unless a test says otherwise).
    bool create(RemovedReasonQuery removedReasonQuery = &queryRemovedReason);

    // Why the device was removed or reset (a failure code), S_OK while it works or when there is
    // none. A device lost while nothing was drawn shows only here.
    HRESULT removedReason() const { return device_ ? removedReason_(device_.Get()) : S_OK; }

    // Drops the five references, last created first; safe to call again or without create.
    void release();

    ID3D11Device* device() const { return device_.Get(); }
    ID3D11DeviceContext* context() const { return context_.Get(); }
    IDXGIDevice* dxgiDevice() const { return dxgiDevice_.Get(); }
    IDXGIAdapter* adapter() const { return adapter_.Get(); }
    IDXGIFactory2* factory() const { return factory_.Get(); }
    D3D_FEATURE_LEVEL featureLevel() const { return featureLevel_; }

private:
    // Declared in creation order, so that destruction also runs last-created first.
    Microsoft::WRL::ComPtr<ID3D11Device> device_;
    Microsoft::WRL::ComPtr<ID3D11DeviceContext> context_;
    Microsoft::WRL::ComPtr<IDXGIDevice> dxgiDevice_;
    Microsoft::WRL::ComPtr<IDXGIAdapter> adapter_;
    Microsoft::WRL::ComPtr<IDXGIFactory2> factory_;
    D3D_FEATURE_LEVEL featureLevel_ = D3D_FEATURE_LEVEL_10_0;
    RemovedReasonQuery removedReason_ = &queryRemovedReason;
};

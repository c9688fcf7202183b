#include "capture/DxgiDuplicationBackend.h"

#include "capture/CaptureSession.h"
#include "text/Log.h"

using Microsoft::WRL::ComPtr;

HRESULT DxgiDuplicationBackend::duplicateOutput(IDXGIOutput1* output, IUnknown* device,
                                                IDXGIOutputDuplication** duplication) {
    return output->DuplicateOutput(device, duplication);
}

bool DxgiDuplicationBackend::start(CaptureSession& session, HMONITOR monitor) {
    stop();
    ID3D11Device* device = session.device();
    ComPtr<IDXGIDevice> dxgiDevice;
    ComPtr<IDXGIAdapter> adapter;
    if (!device || FAILED(device->QueryInterface(IID_PPV_ARGS(&dxgiDevice))) ||
        FAILED(dxgiDevice->GetAdapter(&adapter)))
        return false;

    // Only the device's own adapter can duplicate onto this device.
    ComPtr<IDXGIOutput> match;
    for (UINT index = 0;; ++index) {
        ComPtr<IDXGIOutput> output;
        if (FAILED(adapter->EnumOutputs(index, &output))) break;  // DXGI_ERROR_NOT_FOUND ends the list
        DXGI_OUTPUT_DESC desc{};
        if (SUCCEEDED(output->GetDesc(&desc)) && desc.Monitor == monitor) {
            match = output;
            break;
        }
    }
    if (!match) {
        Log::warn(L"DXGI: не найден output монитора игры");
        return false;
    }

    ComPtr<IDXGIOutput1> output1;
    if (FAILED(match.As(&output1))) return false;
    HRESULT hr = duplicate_(output1.Get(), device, duplication_.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr) && !duplication_) hr = E_POINTER;
    if (FAILED(hr)) {
        Log::warn(L"DuplicateOutput failed: 0x%08X", static_cast<unsigned>(hr));
        duplication_.Reset();
        return false;
    }

    session.markRunning(CaptureBackend::DxgiDuplication);
    Log::info(L"DXGI Desktop Duplication started");
    return true;
}

void DxgiDuplicationBackend::poll(CaptureSession& session) {
    if (!duplication_) return;
    DXGI_OUTDUPL_FRAME_INFO info{};
    ComPtr<IDXGIResource> resource;
    const HRESULT hr = duplication_->AcquireNextFrame(0, &info, &resource);
    if (hr == DXGI_ERROR_WAIT_TIMEOUT) return;  // the desktop has not changed
    if (hr == DXGI_ERROR_ACCESS_LOST) {
        // The session stops polling, so this is logged once; the last copy stays.
        Log::warn(L"DXGI duplication access lost");
        session.markSourceLost();
        return;
    }
    if (FAILED(hr)) return;

    ComPtr<ID3D11Texture2D> texture;
    if (resource && SUCCEEDED(resource.As(&texture))) session.storeFrame(texture.Get());
    // Never hold the desktop frame across ticks.
    duplication_->ReleaseFrame();
}

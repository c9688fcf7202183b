/*
 * Turns a monitor handle into a running DXGI duplication and passes its desktop frames to the
 * session. Both start and moveTo go through duplicate, which finds the output and opens it; poll
 * then acquires, stores and releases one frame at a time. The duplication and its desktop
 * rectangle are set and cleared together, so the session can take the rectangle as the origin of
 * the frames.
 */
#include "capture/DxgiDuplicationBackend.h"

#include "capture/CaptureSession.h"
#include "text/Log.h"

using Microsoft::WRL::ComPtr;

HRESULT DxgiDuplicationBackend::findOutput(ID3D11Device* device, HMONITOR monitor, IDXGIOutput1** output) {
    *output = nullptr;
    ComPtr<IDXGIDevice> dxgiDevice;
    ComPtr<IDXGIAdapter> adapter;
    // A D3D11 device also implements IDXGIDevice, which leads to the adapter it was created on.
    HRESULT hr = device ? device->QueryInterface(IID_PPV_ARGS(&dxgiDevice)) : E_POINTER;
    if (SUCCEEDED(hr)) hr = dxgiDevice->GetAdapter(&adapter);
    if (FAILED(hr)) return hr;
    for (UINT index = 0;; ++index) {
        ComPtr<IDXGIOutput> candidate;
        if (FAILED(adapter->EnumOutputs(index, &candidate))) break;  // DXGI_ERROR_NOT_FOUND ends the list
        DXGI_OUTPUT_DESC desc{};
        if (SUCCEEDED(candidate->GetDesc(&desc)) && desc.Monitor == monitor)
            return candidate->QueryInterface(IID_PPV_ARGS(output));
    }
    return DXGI_ERROR_NOT_FOUND;
}

HRESULT DxgiDuplicationBackend::duplicateOutput(IDXGIOutput1* output, IUnknown* device,
                                                IDXGIOutputDuplication** duplication) {
    return output->DuplicateOutput(device, duplication);
}

bool DxgiDuplicationBackend::duplicate(CaptureSession& session, HMONITOR monitor) {
    // Released first, so that each failure below leaves neither a duplication nor a desktop
    // rectangle.
    stop();
    ID3D11Device* device = session.device();
    ComPtr<IDXGIOutput1> output;
    HRESULT hr = outputs_.find(device, monitor, output.GetAddressOf());
    if (hr == DXGI_ERROR_NOT_FOUND) Log::warn(L"DXGI: не найден output монитора игры");
    if (FAILED(hr) || !output) return false;

    DXGI_OUTPUT_DESC desc{};
    if (FAILED(output->GetDesc(&desc))) return false;
    hr = outputs_.duplicate(output.Get(), device, duplication_.ReleaseAndGetAddressOf());
    // The duplicate function is replaceable, so success with a null result is turned into a
    // failure.
    if (SUCCEEDED(hr) && !duplication_) hr = E_POINTER;
    if (FAILED(hr)) {
        Log::warn(L"DuplicateOutput failed: 0x%08X", static_cast<unsigned>(hr));
        duplication_.Reset();
        return false;
    }
    desktop_ = desc.DesktopCoordinates;
    return true;
}

bool DxgiDuplicationBackend::start(CaptureSession& session, HMONITOR monitor) {
    if (!duplicate(session, monitor)) return false;
    // moveTo has no such call, since the session it serves is already running with this backend.
    session.markRunning(CaptureBackend::DxgiDuplication);
    Log::info(L"DXGI Desktop Duplication started");
    return true;
}

bool DxgiDuplicationBackend::moveTo(CaptureSession& session, HMONITOR monitor) {
    if (!duplicate(session, monitor)) return false;
    // Has a value here: duplicate sets it before it returns true.
    const RECT& at = *desktop_;
    Log::info(L"DXGI Desktop Duplication moved to the game's monitor at %ld,%ld %ldx%ld", at.left, at.top,
              at.right - at.left, at.bottom - at.top);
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
    // No frame was acquired, so there is nothing to release, and the next poll tries again.
    if (FAILED(hr)) return;

    ComPtr<ID3D11Texture2D> texture;
    // The copy must be issued before ReleaseFrame, after which the desktop texture is no longer
    // valid to read.
    if (resource && SUCCEEDED(resource.As(&texture))) session.storeFrame(texture.Get());
    // Never hold the desktop frame across ticks.
    duplication_->ReleaseFrame();
}

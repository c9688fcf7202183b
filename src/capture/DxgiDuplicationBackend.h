#pragma once

#include <windows.h>

#include <dxgi1_2.h>
#include <wrl/client.h>

class CaptureSession;

// Duplicates the desktop image of the target's monitor; the session crops the client area out
// of it. No thread of its own: the main thread polls it from CaptureSession::latestFrame.
class DxgiDuplicationBackend {
public:
    // IDXGIOutput1::DuplicateOutput, replaceable so that a duplication's failures can be tried out.
    using Duplicate = HRESULT (*)(IDXGIOutput1* output, IUnknown* device, IDXGIOutputDuplication** duplication);
    static HRESULT duplicateOutput(IDXGIOutput1* output, IUnknown* device, IDXGIOutputDuplication** duplication);

    explicit DxgiDuplicationBackend(Duplicate duplicate = &duplicateOutput) : duplicate_(duplicate) {}

    // Finds the monitor among the outputs of the session device's adapter and duplicates it;
    // on success the session runs with this backend.
    bool start(CaptureSession& session, HMONITOR monitor);

    // Takes a new desktop frame if there is one (never waits) and stores it; every frame taken is
    // given back before it returns. Access lost (a UAC prompt, the lock screen, a mode change)
    // marks the session's source lost, which ends the polls: logged once.
    void poll(CaptureSession& session);

    // Releases the duplication; safe when none exists.
    void stop() { duplication_.Reset(); }

private:
    Duplicate duplicate_;
    Microsoft::WRL::ComPtr<IDXGIOutputDuplication> duplication_;
};

#pragma once

#include <windows.h>

#include <dxgi1_2.h>
#include <wrl/client.h>

#include <d3d11.h>

#include <optional>

class CaptureSession;

// Duplicates the desktop image of the target's monitor; the session crops the client area out
// of it. No thread of its own: the main thread polls it from CaptureSession::latestFrame.
class DxgiDuplicationBackend {
public:
    // The output of the device's adapter that shows monitor (only that adapter can duplicate onto
    // the device): S_OK with it, DXGI_ERROR_NOT_FOUND when none shows it, another failure when the
    // adapter or the output's IDXGIOutput1 cannot be had.
    using FindOutput = HRESULT (*)(ID3D11Device* device, HMONITOR monitor, IDXGIOutput1** output);
    static HRESULT findOutput(ID3D11Device* device, HMONITOR monitor, IDXGIOutput1** output);
    // IDXGIOutput1::DuplicateOutput.
    using Duplicate = HRESULT (*)(IDXGIOutput1* output, IUnknown* device, IDXGIOutputDuplication** duplication);
    static HRESULT duplicateOutput(IDXGIOutput1* output, IUnknown* device, IDXGIOutputDuplication** duplication);

    // The system's calls, replaceable so that other monitors and a duplication's failures can be
    // tried out where the system has one monitor and no duplication.
    struct Outputs {
        FindOutput find = &findOutput;
        Duplicate duplicate = &duplicateOutput;
    };

    DxgiDuplicationBackend() : DxgiDuplicationBackend(Outputs{}) {}
    explicit DxgiDuplicationBackend(Outputs outputs) : outputs_(outputs) {}

    // Finds the monitor among the outputs of the session device's adapter and duplicates it;
    // on success the session runs with this backend.
    bool start(CaptureSession& session, HMONITOR monitor);

    // The running duplication's monitor changed: duplicates the new one instead, one line.
    // False (and nothing duplicated) when the new one cannot be.
    bool moveTo(CaptureSession& session, HMONITOR monitor);

    // Takes a new desktop frame if there is one (never waits) and stores it; every frame taken is
    // given back before it returns. Access lost (a UAC prompt, the lock screen, a mode change)
    // marks the session's source lost, which ends the polls: logged once.
    void poll(CaptureSession& session);

    // Where the duplicated monitor lies on the desktop, the origin of its frames; none unless a
    // duplication runs.
    std::optional<RECT> desktopRect() const { return desktop_; }

    // Releases the duplication; safe when none exists.
    void stop() {
        duplication_.Reset();
        desktop_.reset();
    }

private:
    bool duplicate(CaptureSession& session, HMONITOR monitor);

    Outputs outputs_;
    Microsoft::WRL::ComPtr<IDXGIOutputDuplication> duplication_;
    std::optional<RECT> desktop_;
};

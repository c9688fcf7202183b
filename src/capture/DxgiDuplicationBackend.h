#pragma once

#include <windows.h>

#include <dxgi1_2.h>
#include <wrl/client.h>

class CaptureSession;

// Duplicates the desktop image of the target's monitor; the session crops the client area out
// of it. No thread of its own: the main thread polls it from CaptureSession::latestFrame.
class DxgiDuplicationBackend {
public:
    // Finds the monitor among the outputs of the session device's adapter and duplicates it;
    // on success the session runs with this backend.
    bool start(CaptureSession& session, HMONITOR monitor);

    // Takes a new desktop frame if there is one (never waits) and stores it.
    void poll(CaptureSession& session);

    // Releases the duplication; safe when none exists.
    void stop() { duplication_.Reset(); }

private:
    Microsoft::WRL::ComPtr<IDXGIOutputDuplication> duplication_;
};

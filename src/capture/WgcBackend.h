#pragma once

#include "capture/WgcAbi.h"

#include <windows.h>

#include <eventtoken.h>
#include <wrl/client.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class CaptureSession;

// Counts the frame handlers running, so that a stop can wait until the last one has left: a
// handler uses the session's device, which a device recovery replaces right after the stop.
class WgcFrameGate {
public:
    // A handler comes in; false once the gate is closed (the frame is then not even taken).
    bool enter();
    void leave();
    // No handler comes in from now on; returns once every one inside has left.
    void closeAndWait();

private:
    std::mutex lock_;
    std::condition_variable left_;
    int inside_ = 0;
    bool closed_ = false;
};

// The Windows.Graphics.Capture objects of one running capture, owned by the session while it
// runs (CaptureSession::wgcState) and freed by WgcBackend::stop.
struct WgcState {
    Microsoft::WRL::ComPtr<wgcabi::IGraphicsCaptureItem> item;
    Microsoft::WRL::ComPtr<wgcabi::IDirect3D11CaptureFramePool> framePool;
    Microsoft::WRL::ComPtr<wgcabi::IGraphicsCaptureSession> session;
    Microsoft::WRL::ComPtr<wgcabi::IDirect3DDevice> device;  // the session's device, wrapped
    EventRegistrationToken frameArrivedToken{};
    EventRegistrationToken closedToken{};
    bool frameArrivedRegistered = false;
    bool closedRegistered = false;
    CaptureSession* owner = nullptr;  // not owned
    // Shared with the frame handler, which the pool may still be calling while stop runs.
    std::shared_ptr<WgcFrameGate> frames;
};

// Smallest window, in either direction, that is worth capturing.
constexpr int32_t kWgcMinItemSide = 200;

// Whether a capture item of this size is captured at all.
bool wgcItemCapturable(wgcabi::SizeInt32 itemSize);

// Whether a frame whose content has this size asks for the pool to be recreated: only a real,
// non-empty size that differs from the one the pool was made with (a minimised window reports 0 x 0).
bool wgcPoolResizeNeeded(wgcabi::SizeInt32 contentSize, wgcabi::SizeInt32 poolSize);

// What a capture starts from: the session's device wrapped for the runtime, the capture item of
// the window and the factory of free-threaded frame pools (borrowed; the system's factories are
// kept for the life of the process).
struct WgcStartParts {
    Microsoft::WRL::ComPtr<wgcabi::IDirect3DDevice> device;
    Microsoft::WRL::ComPtr<wgcabi::IGraphicsCaptureItem> item;
    wgcabi::IDirect3D11CaptureFramePoolStatics2* poolStatics = nullptr;
};

// Captures the target window itself through Windows.Graphics.Capture, with a free-threaded frame
// pool whose worker thread stores every frame through CaptureSession::storeFrame.
// start and stop run on the main thread, which has joined the multithreaded apartment.
// Every failing Windows Runtime call ends as a log line; nothing throws.
class WgcBackend {
public:
    // Starts capturing window into session: on success the session runs with this backend and
    // holds the state; on failure everything made on the way is released and the session holds
    // no state, does not run and has no backend.
    static bool start(CaptureSession& session, HWND window);

    // The part of start after the system has given its objects: the pool, the handlers and the
    // capture session, published to the session, then started; the same promise on failure.
    static bool startWith(CaptureSession& session, HWND window, WgcStartParts parts);

    // Removes the handlers, closes the capture session and the pool, waits until no frame handler
    // runs any more and frees the state; does nothing when the session holds none.
    static void stop(CaptureSession& session);

    // The FrameArrived handler: for each frame of the sending pool, while the session runs and
    // the gate lets it in, stores the frame; when the content size changed it recreates the pool
    // (with device) instead, since that frame still has the old size. poolSize is the size the
    // pool was made with.
    static Microsoft::WRL::ComPtr<wgcabi::IFrameArrivedHandler> makeFrameHandler(
        CaptureSession& owner, wgcabi::IDirect3DDevice* device, wgcabi::SizeInt32 poolSize,
        std::shared_ptr<WgcFrameGate> gate);

    // The item's Closed handler: logs and marks the session's source lost.
    static Microsoft::WRL::ComPtr<wgcabi::ICaptureItemClosedHandler> makeClosedHandler(CaptureSession& owner);
};

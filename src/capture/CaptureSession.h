#pragma once

#include "capture/CropBox.h"
#include "capture/DxgiDuplicationBackend.h"
#include "capture/FrameFreshness.h"
#include "capture/GdiBackend.h"

#include <windows.h>

#include <d3d11.h>
#include <wrl/client.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Which backend delivers the frames; any other value prints as "none".
enum class CaptureBackend : uint32_t { None = 0, Wgc = 1, DxgiDuplication = 2, GdiBitBlt = 3 };

// "none", "WGC HWND", "DXGI Desktop Duplication" or "GDI BitBlt".
const wchar_t* captureBackendText(CaptureBackend backend);

// The Windows.Graphics.Capture objects of one running capture; defined and freed by that
// backend (capture/WgcBackend.h).
struct WgcState;

// Captures one target window: picks a backend (Windows.Graphics.Capture, then DXGI Desktop
// Duplication of the window's monitor unless the overlay would be captured too, then GDI BitBlt
// of the client area) and keeps the latest
// frame, cropped to the client area, in one copy texture that the render step reads.
//
// Threads: everything runs on the main thread except storeFrame and storeFrameWith, which the
// Windows.Graphics.Capture frame handler and the GDI worker call on their own threads. The lock
// guards the copy texture, its description, freshness and client part, and the device and
// context a storing thread takes; it is never held while a frame is copied, so the render step
// never waits for an upload. frameCount and running are atomic.
class CaptureSession {
public:
    // outputs: how desktop duplication finds and duplicates a monitor (the system's calls unless
    // a test says otherwise).
    explicit CaptureSession(DxgiDuplicationBackend::Outputs outputs = {});
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // Borrows the device and its immediate context and joins the calling thread to the
    // multithreaded apartment. True when both are non-null.
    bool init(ID3D11Device* device, ID3D11DeviceContext* context);

    // Stops whatever runs, then starts the first backend that works on the window.
    bool start(HWND targetWindow, HMONITOR targetMonitor);

    // Stops the backend and drops the copy texture; safe when nothing runs.
    void stop();

    // stop(), which waits for a frame being stored, then forgets the device and context.
    void release();

    // The latest stored frame: false until one is stored. Polls desktop duplication first and
    // asks for frames (requestFrames). The caller's reference is replaced only when it holds
    // another texture. freshness, when given, receives how new that frame's picture is;
    // clientPart, which part of the client area the frame shows (empty: all of it).
    bool latestFrame(Microsoft::WRL::ComPtr<ID3D11Texture2D>& texture, uint32_t& width, uint32_t& height,
                     FrameFreshness* freshness = nullptr, RECT* clientPart = nullptr);

    // The game is on another monitor now: a running desktop duplication starts again on that
    // one (its frames would show the old monitor's desktop). Nothing for the other backends.
    void followMonitor(HMONITOR monitor);

    const wchar_t* backendName() const { return captureBackendText(backend()); }
    CaptureBackend backend() const { return backend_.load(); }
    bool running() const { return running_.load(); }

    // Frames stored since the last start; readable without the lock.
    uint64_t frameCount() const { return frameCount_.load(); }

    // True while frames arrive only from the poll inside latestFrame (desktop duplication), so
    // a caller must not skip latestFrame because frameCount has not moved.
    bool framesArriveOnPoll() const;

    // Frames are wanted now; a backend that copies on demand (GDI) sleeps when nobody asks for
    // them for a while. The render step calls it on every tick.
    void requestFrames();

    // The part of the frame the render step shows, for a backend that copies only what is seen.
    void setViewArea(const ViewArea& area);

    // The next copy should come as soon as it can: the view moved beyond the fresh part of the
    // latest frame. Only a backend that copies parts does anything.
    void requestCopyNow();

    // How often the copier has woken from a sleep; frames copied before the last wake are old
    // (FrameFreshness::wake). 0 for backends that never sleep.
    uint32_t wakeGeneration() const;

    // An auto-reset event set whenever a frame is stored or found unchanged (its freshness
    // renewed), so that a wait for a frame wakes when one arrives instead of polling. Null when
    // it could not be made.
    HANDLE frameStoredEvent() const { return frameStored_.get(); }

    // Copies taken from the window by a copying backend (GDI) since it started, stored or not:
    // a still picture is copied at the refresh rate but stored only when it changed.
    uint64_t grabCount() const;

    // Whether desktop duplication may be tried: it sees whatever is on the screen, so an overlay
    // that is not excluded from capture would be captured along with the game.
    void setDuplicationAllowed(bool allowed) { duplicationAllowed_ = allowed; }

    // ---- For the backends ----

    ID3D11Device* device() const { return device_; }
    ID3D11DeviceContext* context() const { return context_; }
    HWND targetWindow() const { return targetWindow_.load(); }
    HMONITOR targetMonitor() const { return targetMonitor_; }

    // A backend has started: backend := which, running := true.
    void markRunning(CaptureBackend which);
    // The source is gone (window closed, access lost): no more frames are stored; the last one
    // stays until stop.
    void markSourceLost() { running_.store(false); }

    // The Windows.Graphics.Capture state slot: set when that backend publishes its state,
    // taken back (left null) by its stop. Main thread only.
    WgcState* wgcState() const { return wgc_; }
    void setWgcState(WgcState* state) { wgc_ = state; }

    // One captured frame, a texture on the session's device: cropped to the target's client
    // area, copied into the copy texture under the lock, and counted. Any thread.
    void storeFrame(ID3D11Texture2D* source);

    // Shape of the copy texture a frame needs.
    struct CopyShape {
        uint32_t width = 0;
        uint32_t height = 0;
        DXGI_FORMAT format = DXGI_FORMAT_B8G8R8A8_UNORM;
    };
    // What a fill did with the copy texture.
    enum class FillResult {
        Failed,     // nothing usable was written
        Copied,     // the frame was written
        Unchanged,  // the frame equals what the texture already holds there; nothing written
    };
    // Writes the frame into the copy texture (fresh: made for this frame, holding nothing yet).
    using CopyFill = std::function<FillResult(ID3D11Texture2D* copyTexture, bool fresh)>;

    // The one routine every frame goes through: lets fill write the frame into the copy texture,
    // made anew when the shape changed, then under the lock publishes it with its freshness
    // (the whole texture when none is given) and counts it. An unchanged frame only renews the
    // freshness and is not counted, so a still picture is not drawn again. A frame is dropped
    // (not counted, and the last stored one still served) when the session stops or restarts
    // meanwhile or no longer runs, the shape is empty, a new texture cannot be made or fill
    // fails. True when the frame was stored or found unchanged.
    //
    // fill runs without the lock: this thread holds its own reference to the texture, so a stop
    // meanwhile cannot free it. Meant for one storing thread at a time (the GDI worker, or the
    // window capture's frame handler).
    // clientPart: the part of the client area the frame shows, when less than all of it.
    bool storeFrameWith(const CopyShape& shape, const CopyFill& fill,
                        const std::optional<FrameFreshness>& freshness = std::nullopt,
                        const RECT& clientPart = RECT{0, 0, 0, 0});

private:
    CropResult cropFor(uint32_t frameWidth, uint32_t frameHeight) const;

    // Borrowed. Set on the main thread under the lock; a storing thread takes its references to
    // them under the lock.
    ID3D11Device* device_ = nullptr;
    ID3D11DeviceContext* context_ = nullptr;
    std::atomic<HWND> targetWindow_{nullptr};       // read by the capture thread's crop
    HMONITOR targetMonitor_ = nullptr;
    std::atomic<CaptureBackend> backend_{CaptureBackend::None};
    std::atomic<bool> running_{false};

    std::mutex lock_;  // guards the seven fields below
    Microsoft::WRL::ComPtr<ID3D11Texture2D> copyTexture_;
    uint32_t copyWidth_ = 0;
    uint32_t copyHeight_ = 0;
    DXGI_FORMAT copyFormat_ = DXGI_FORMAT_B8G8R8A8_UNORM;
    FrameFreshness freshness_;
    RECT clientPart_{0, 0, 0, 0};
    // Counts stops, so that a frame begun before a stop is not published after a new start.
    uint64_t stopCount_ = 0;

    std::atomic<uint64_t> frameCount_{0};
    struct HandleCloser {
        void operator()(HANDLE handle) const { CloseHandle(handle); }
    };
    std::unique_ptr<void, HandleCloser> frameStored_;
    WgcState* wgc_ = nullptr;
    bool duplicationAllowed_ = true;
    DxgiDuplicationBackend duplication_;
    GdiBackend gdi_;
};

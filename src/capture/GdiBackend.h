#pragma once

#include <windows.h>

#include <d3d11.h>
#include <wrl/client.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

class CaptureSession;

// Time between two copies for a monitor refreshing at displayFrequencyHz, in microseconds.
// 0 and 1 ("hardware default") count as 60 Hz.
int64_t refreshIntervalUs(uint32_t displayFrequencyHz);

// The monitor's refresh rate in Hz, 0 when it cannot be read.
uint32_t monitorRefreshHz(HMONITOR monitor);

// When the copy after the one due at previousDueUs is due. Copies keep their cadence by counting
// from the previous due time, not from when the last copy happened to run; a copy that fell a
// whole interval behind (a stall, a clock that went back) starts the count again from now.
int64_t nextCopyDueUs(int64_t previousDueUs, int64_t nowUs, int64_t intervalUs);

struct ClientSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Size of the client area to copy; none when the rectangle is unknown or below 1 x 1.
std::optional<ClientSize> clientCopySize(const std::optional<RECT>& clientRect);

// The visible part of the frame in texture coordinates, as the render step last drew it.
struct ViewArea {
    float uMin = 0.0f;
    float vMin = 0.0f;
    float uMax = 1.0f;
    float vMax = 1.0f;
};

// Source pixels copied around the visible part: a slow pan's worth of motion, and what the copy
// made while the view stood still must hold of its first step: a fast mouse moves a 2x view 25
// source pixels in one report (125 Hz), which the scaler widens by 3 (Lanczos-3 on a reduced
// picture reaches 9).
constexpr uint32_t kGdiViewMarginPx = 32;

// On the side the view moves to, the copy also takes the view's motion since the last copy at its
// speed over this many copy intervals: a copy is drawn from until the next one lands, up to two
// intervals later. The speed counts the time since the last copy as at least kGdiLeadShortest
// intervals, so that a mouse step just after a copy does not look endlessly fast.
constexpr float kGdiLeadIntervals = 2.0f;
constexpr float kGdiLeadShortest = 0.1f;

// A lead lasts beyond the motion that set it, shrinking by this factor a copy interval: mouse
// motion comes in steps that may be several copies apart, and a copy made at once, between two
// steps, sees little motion since the one before.
constexpr float kGdiLeadKept = 0.75f;

// What one copy takes from the client area.
struct GdiCopyPlan {
    RECT area{0, 0, 0, 0};  // client pixels, inside the client area
    bool whole = true;
    // Size of the visible part this plan was made for, in source pixels; 0 for no view.
    float viewWidthPx = 0.0f;
    float viewHeightPx = 0.0f;
    // Its top-left corner, in source pixels; not a number when not known.
    float viewLeftPx = std::numeric_limits<float>::quiet_NaN();
    float viewTopPx = std::numeric_limits<float>::quiet_NaN();
    // How far this copy reached ahead of the view on each axis, signed like the motion.
    float leadXPx = 0.0f;
    float leadYPx = 0.0f;
};

// The part of a client area of `client` size that the next copy needs: the visible part plus the
// margin, widened ahead of the view's motion since `last` (the plan of the last stored copy,
// `intervalsSinceLast` copy intervals ago) by that motion at its speed over kGdiLeadIntervals,
// or by what kGdiLeadKept an interval leaves of the last copy's lead where that is further (at
// most the view's own size), so that a steady pan, and one in steps, stays inside what was
// copied. A view that moved out of the last copy is copied the same way: every pixel it shows is
// copied anew. The whole area when asked for (the first copy, a new size), when no view
// is known, when the visible part lies outside the frame, or when the view grew since the last
// stored copy.
GdiCopyPlan planGdiCopy(ClientSize client, const std::optional<ViewArea>& view, bool wholeNeeded,
                        const GdiCopyPlan& last, float intervalsSinceLast = 1.0f);

// Whether a view that moved from `before` to `now` has come within kGdiViewMarginPx of an edge of
// `copied` (the latest copy's area of a `client`-sized frame) on the side it moves to, where the
// frame goes on: the next copy is wanted at once, not at the next interval, as a fast mouse may
// move the view past that copy before then. The copy made then reaches ahead of the view.
bool motionWantsCopyNow(ClientSize client, const ViewArea& before, const ViewArea& now, const RECT& copied);

// The `last` for the first copy after the copier slept with a view named since: every pixel is as
// old as the sleep, so nothing the view grew into or moved to is older than the rest, and the
// view's part is all that copy needs.
GdiCopyPlan planAfterSleep(ClientSize client);

// A hash of `rows` rows of `rowBytes` bytes each, `pitch` bytes apart from `first`: cheap enough to
// run over every copy, so that a copy equal to the one before it is not stored again. Any byte
// that differs changes it (up to the odds of a 64-bit collision); bytes between rows do not count.
uint64_t hashPixelRows(const uint8_t* first, size_t pitch, size_t rowBytes, size_t rows);

// The client-area pixels of a window, held in a DIB section between copies: GDI writes them
// without touching the device, then they are uploaded into a texture.
class GdiFrameBuffer {
public:
    GdiFrameBuffer() = default;
    ~GdiFrameBuffer() { release(); }
    GdiFrameBuffer(const GdiFrameBuffer&) = delete;
    GdiFrameBuffer& operator=(const GdiFrameBuffer&) = delete;

    // Copies `area` of the source DC into the same place of a width x height buffer (made anew
    // when the size changed). False with the last error set when it fails.
    bool grab(HDC source, uint32_t width, uint32_t height, const RECT& area);

    // Uploads `area` of the buffer into the same place of a texture of the buffer's size.
    void upload(ID3D11DeviceContext* context, ID3D11Texture2D* target, const RECT& area) const;

    // hashPixelRows over `area` of the buffer; 0 without a buffer.
    uint64_t hash(const RECT& area) const;

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

    void release();

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
};

// The fall-back of last resort: a worker thread copies the target window's client area with GDI
// BitBlt, once per refresh interval of the game's monitor (read again when the window moves to
// another monitor), into a DIB section and uploads it into the session's copy texture, but only
// when the copy differs from what the texture holds. Only the visible part and a margin is
// copied while the view does not grow; each stored frame says which part that was. The worker
// holds no texture DC, so the render thread may draw at any time; it copies only while frames
// are asked for (CaptureSession::requestFrames) and sleeps otherwise.
class GdiBackend {
public:
    GdiBackend() = default;
    ~GdiBackend() { stop(); }
    GdiBackend(const GdiBackend&) = delete;
    GdiBackend& operator=(const GdiBackend&) = delete;

    // Checks that the window's client area can be read and starts the worker; on success the
    // session runs with this backend.
    bool start(CaptureSession& session, HWND window, HMONITOR monitor);

    // Frames are wanted: wakes a sleeping worker. Any thread.
    void requestFrames();

    // What the render step shows; the worker copies that part. Any thread. Given before the
    // request that wakes a sleeping worker, it is also what the first copy after the sleep takes.
    // A view moving up to the edge of the latest copy asks for a copy at once
    // (motionWantsCopyNow).
    void setViewArea(const ViewArea& area);

    // The next copy comes at once: the latest one does not hold the view. Any thread.
    void requestCopyNow();

    // Sleeps ended so far; a request that wakes the worker counts it before the worker copies.
    uint32_t wakeGeneration() const { return wakeGeneration_.load(); }

    // Copies taken from the window since the first start, stored or not.
    uint64_t grabCount() const { return grabCount_.load(); }

    // Ends the worker and frees its buffer; safe to call again.
    void stop();

private:
    void work();
    // Copies one frame now; false when the copy failed (logged once per run of failures). An
    // empty client area stores nothing and is no failure.
    bool copyFrame();
    void waitUntilDue(int64_t dueUs);

    CaptureSession* session_ = nullptr;
    HWND window_ = nullptr;
    HMONITOR monitor_ = nullptr;
    int64_t intervalUs_ = 0;
    HANDLE stopEvent_ = nullptr;
    HANDLE demandEvent_ = nullptr;
    std::thread worker_;
    std::atomic<uint32_t> lastDemandTick_{0};
    std::atomic<bool> sleeping_{false};
    std::atomic<uint32_t> wakeGeneration_{0};
    std::atomic<bool> copyWanted_{false};
    std::atomic<uint64_t> grabCount_{0};

    std::mutex viewLock_;  // guards view_, viewSinceSleep_ and the latest copy's area and size
    std::optional<ViewArea> view_;
    ClientSize copiedSize_;
    RECT copiedArea_{0, 0, 0, 0};
    bool viewSinceSleep_ = false;  // the view was given after the worker last went to sleep

    // Worker only.
    GdiFrameBuffer buffer_;
    bool wholeNeeded_ = true;
    bool viewAfterSleep_ = false;  // the next copy is the first after a sleep with a view named
    ClientSize lastSize_;
    GdiCopyPlan lastPlan_;
    int64_t lastPlanUs_ = 0;  // when lastPlan_'s copy began
    // The texture the buffer was last stored into; while the session still serves it, the
    // texture holds what the buffer holds, and lastHash_ is the buffer's hash over lastPlan_.
    Microsoft::WRL::ComPtr<ID3D11Texture2D> storedInto_;
    uint64_t lastHash_ = 0;
    bool failureLogged_ = false;
};

#pragma once

#include <windows.h>

#include <d3d11.h>

#include <cstdint>
#include <optional>

class CaptureSession;

// Time between two copies for a monitor refreshing at displayFrequencyHz, in microseconds.
// 0 and 1 ("hardware default") count as 60 Hz.
int64_t refreshIntervalUs(uint32_t displayFrequencyHz);

// Whether a copy is due at nowUs when the last one was at lastUs (none yet when !polledBefore).
bool copyDue(bool polledBefore, int64_t nowUs, int64_t lastUs, int64_t intervalUs);

struct ClientSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Size of the client area to copy; none when the rectangle is unknown or below 1 x 1.
std::optional<ClientSize> clientCopySize(const std::optional<RECT>& clientRect);

// The fall-back of last resort: copies the target window's client area with GDI BitBlt into the
// session's copy texture. No thread of its own: CaptureSession::latestFrame polls it on the main
// thread, and it copies at most once per refresh interval of the game's monitor.
class GdiBackend {
public:
    GdiBackend() = default;
    ~GdiBackend() { stop(); }
    GdiBackend(const GdiBackend&) = delete;
    GdiBackend& operator=(const GdiBackend&) = delete;

    // Checks that the window's client area can be read; on success the session runs with this
    // backend.
    bool start(CaptureSession& session, HWND window, HMONITOR monitor);

    // Copies the client area when a refresh interval has passed since the last copy.
    void poll(CaptureSession& session);

    // Forgets the window and frees the copy buffers; safe to call again.
    void stop();

    // The two ways a client area gets into a texture; public for the copy benchmark. The texture
    // DC is used wherever the device offers it: under Wine it costs about half of the other.
    // Straight into a GDI-compatible texture through its DC: no trip through system memory.
    static bool copyThroughTextureDc(HDC source, uint32_t width, uint32_t height, ID3D11Texture2D* target);
    // Into a DIB section kept between frames, then uploaded with UpdateSubresource; the way for
    // devices that cannot give a texture DC.
    bool copyThroughDibSection(HDC source, uint32_t width, uint32_t height, ID3D11DeviceContext* context,
                               ID3D11Texture2D* target);

private:
    // Copies the client area now; false when a copy was tried and failed (logged once per run of
    // failures). An empty client area stores nothing and is no failure.
    bool copyFrame(CaptureSession& session);
    bool ensureDibSection(uint32_t width, uint32_t height);
    void freeDibSection();

    HWND window_ = nullptr;
    int64_t intervalUs_ = 0;
    int64_t lastCopyUs_ = 0;
    bool copiedBefore_ = false;
    bool failureLogged_ = false;     // one line per run of failed copies
    bool textureDcWorks_ = true;     // the device gives texture DCs; probed at start

    HDC dibDc_ = nullptr;
    HBITMAP dib_ = nullptr;
    HGDIOBJ dibPrevious_ = nullptr;
    void* dibBits_ = nullptr;
    uint32_t dibWidth_ = 0;
    uint32_t dibHeight_ = 0;
};

#include "capture/GdiBackend.h"

#include "capture/FrameTexture.h"

#include "capture/CaptureSession.h"
#include "text/Log.h"

#include <dxgi.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

namespace {

constexpr uint32_t kDefaultRefreshHz = 60;

int64_t nowMicroseconds() {
    static const int64_t frequency = [] {
        LARGE_INTEGER value{};
        QueryPerformanceFrequency(&value);
        return value.QuadPart > 0 ? value.QuadPart : 1;
    }();
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    // Split to keep the multiplication far from overflow.
    return counter.QuadPart / frequency * 1000000 + counter.QuadPart % frequency * 1000000 / frequency;
}

// Refresh rate of the monitor, 0 when it cannot be read.
uint32_t monitorRefreshHz(HMONITOR monitor) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return 0;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode)) return 0;
    return mode.dmDisplayFrequency;
}

// Whether this device can give a DC for a texture; some drivers cannot.
bool textureDcSupported(ID3D11Device* device) {
    const D3D11_TEXTURE2D_DESC desc = frameTextureDesc(1, 1, DXGI_FORMAT_B8G8R8A8_UNORM, true);
    ComPtr<ID3D11Texture2D> texture;
    ComPtr<IDXGISurface1> surface;
    HDC dc = nullptr;
    if (FAILED(device->CreateTexture2D(&desc, nullptr, &texture)) || FAILED(texture.As(&surface)) ||
        FAILED(surface->GetDC(TRUE, &dc)))
        return false;
    surface->ReleaseDC(nullptr);
    return true;
}

}  // namespace

int64_t refreshIntervalUs(uint32_t displayFrequencyHz) {
    const uint32_t hz = displayFrequencyHz > 1 ? displayFrequencyHz : kDefaultRefreshHz;
    return 1000000 / int64_t{hz};
}

bool copyDue(bool polledBefore, int64_t nowUs, int64_t lastUs, int64_t intervalUs) {
    // A clock that went backwards must not stall the copies.
    return !polledBefore || nowUs < lastUs || nowUs - lastUs >= intervalUs;
}

std::optional<ClientSize> clientCopySize(const std::optional<RECT>& clientRect) {
    if (!clientRect) return std::nullopt;
    const int64_t width = int64_t{clientRect->right} - clientRect->left;
    const int64_t height = int64_t{clientRect->bottom} - clientRect->top;
    if (width < 1 || height < 1) return std::nullopt;
    return ClientSize{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

bool GdiBackend::start(CaptureSession& session, HWND window, HMONITOR monitor) {
    stop();
    if (!session.device() || !session.context() || !window || !IsWindow(window)) return false;
    RECT client{};
    if (!GetClientRect(window, &client)) return false;
    HDC probe = GetDC(window);
    if (!probe) return false;
    ReleaseDC(window, probe);

    if (!monitor) monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    window_ = window;
    intervalUs_ = refreshIntervalUs(monitorRefreshHz(monitor));
    copiedBefore_ = false;
    failureLogged_ = false;
    textureDcWorks_ = textureDcSupported(session.device());

    session.markRunning(CaptureBackend::GdiBitBlt);
    Log::info(L"GDI BitBlt capture started for HWND=%p size=%dx%d", static_cast<void*>(window),
              static_cast<int>(client.right - client.left), static_cast<int>(client.bottom - client.top));
    return true;
}

void GdiBackend::poll(CaptureSession& session) {
    if (!window_) return;
    const int64_t now = nowMicroseconds();
    if (!copyDue(copiedBefore_, now, lastCopyUs_, intervalUs_)) return;
    copiedBefore_ = true;
    lastCopyUs_ = now;
    if (copyFrame(session)) failureLogged_ = false;
}

void GdiBackend::stop() {
    window_ = nullptr;
    copiedBefore_ = false;
    freeDibSection();
}

bool GdiBackend::copyFrame(CaptureSession& session) {
    RECT client{};
    const std::optional<ClientSize> size =
        clientCopySize(GetClientRect(window_, &client) ? std::optional<RECT>(client) : std::nullopt);
    if (!size) return true;  // nothing to show (minimised, collapsed or gone), not a failed copy

    // One line per run of failures: the poll repeats every refresh interval.
    const auto logFailure = [this](DWORD error) {
        if (!failureLogged_) Log::warn(L"GDI BitBlt copy failed: %u", static_cast<unsigned>(error));
        failureLogged_ = true;
    };
    HDC source = GetDC(window_);
    if (!source) {
        logFailure(GetLastError());
        return false;
    }
    CaptureSession::CopyShape shape;
    shape.width = size->width;
    shape.height = size->height;
    shape.format = DXGI_FORMAT_B8G8R8A8_UNORM;
    shape.gdiCompatible = textureDcWorks_;
    bool copyFailed = false;
    DWORD error = 0;
    session.storeFrameWith(shape, [&](ID3D11Texture2D* target) {
        SetLastError(0);
        const bool copied = textureDcWorks_
                                ? copyThroughTextureDc(source, size->width, size->height, target)
                                : copyThroughDibSection(source, size->width, size->height, session.context(), target);
        if (!copied) {
            copyFailed = true;
            error = GetLastError();
        }
        return copied;
    });
    ReleaseDC(window_, source);
    if (copyFailed) logFailure(error);
    return !copyFailed;
}

bool GdiBackend::copyThroughTextureDc(HDC source, uint32_t width, uint32_t height, ID3D11Texture2D* target) {
    ComPtr<IDXGISurface1> surface;
    HDC dc = nullptr;
    if (FAILED(target->QueryInterface(IID_PPV_ARGS(&surface))) || FAILED(surface->GetDC(FALSE, &dc))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const BOOL copied = BitBlt(dc, 0, 0, static_cast<int>(width), static_cast<int>(height), source, 0, 0, SRCCOPY);
    const DWORD error = GetLastError();
    surface->ReleaseDC(nullptr);
    SetLastError(error);
    return copied != FALSE;
}

bool GdiBackend::copyThroughDibSection(HDC source, uint32_t width, uint32_t height, ID3D11DeviceContext* context,
                                       ID3D11Texture2D* target) {
    if (!ensureDibSection(width, height)) return false;
    if (!BitBlt(dibDc_, 0, 0, static_cast<int>(width), static_cast<int>(height), source, 0, 0, SRCCOPY))
        return false;
    GdiFlush();  // the bits must be complete before the upload reads them
    context->UpdateSubresource(target, 0, nullptr, dibBits_, width * 4, 0);
    return true;
}

bool GdiBackend::ensureDibSection(uint32_t width, uint32_t height) {
    if (dib_ && dibWidth_ == width && dibHeight_ == height) return true;
    freeDibSection();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, like the texture
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dibDc_ = CreateCompatibleDC(nullptr);
    if (dibDc_) dib_ = CreateDIBSection(dibDc_, &info, DIB_RGB_COLORS, &dibBits_, nullptr, 0);
    if (!dib_ || !dibBits_) {
        const DWORD error = GetLastError();
        freeDibSection();
        SetLastError(error != 0 ? error : ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    dibPrevious_ = SelectObject(dibDc_, dib_);
    dibWidth_ = width;
    dibHeight_ = height;
    return true;
}

void GdiBackend::freeDibSection() {
    if (dibDc_ && dibPrevious_) SelectObject(dibDc_, dibPrevious_);
    if (dib_) DeleteObject(dib_);
    if (dibDc_) DeleteDC(dibDc_);
    dibDc_ = nullptr;
    dib_ = nullptr;
    dibPrevious_ = nullptr;
    dibBits_ = nullptr;
    dibWidth_ = 0;
    dibHeight_ = 0;
}

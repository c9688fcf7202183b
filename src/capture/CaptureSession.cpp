/*
 * Takes frames from whichever backend started and publishes them as one texture. A frame enters
 * through storeFrame, which works out the client-area crop, or directly through storeFrameWith,
 * which fills the copy texture and publishes it; latestFrame hands the result to the reader. init
 * must come before start, and storeFrameWith drops frames until markRunning has been called. The
 * running flag and the stop counter together decide whether a frame still belongs to the current
 * capture.
 */
#include "capture/CaptureSession.h"

#include "capture/FrameTexture.h"

#include "capture/WgcBackend.h"
#include "text/ErrorText.h"
#include "text/Log.h"

#include <dwmapi.h>
#include <objbase.h>

#include <string>

using Microsoft::WRL::ComPtr;

namespace {

// Applied to width and height separately once WGC has failed: a 1280x150 window counts as
// collapsed, and neither fallback is tried.
constexpr LONG kMinDuplicationWindowPx = 200;

}  // namespace

const wchar_t* captureBackendText(CaptureBackend backend) {
    switch (backend) {
    case CaptureBackend::Wgc: return L"WGC HWND";
    case CaptureBackend::DxgiDuplication: return L"DXGI Desktop Duplication";
    case CaptureBackend::GdiBitBlt: return L"GDI BitBlt";
    default: return L"none";
    }
}

CaptureSession::CaptureSession(DxgiDuplicationBackend::Outputs outputs)
    : frameStored_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), duplication_(outputs) {
    // A missing event is tolerated: storeFrameWith tests it before signalling, and frames are
    // stored all the same.
    if (!frameStored_) Log::warn(L"CreateEvent for stored frames failed: %u", static_cast<unsigned>(GetLastError()));
}

// The storing threads use the lock and the copy texture, so the backends are stopped before the
// members are destroyed.
CaptureSession::~CaptureSession() { stop(); }

bool CaptureSession::init(ID3D11Device* device, ID3D11DeviceContext* context) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        device_ = device;
        context_ = context;
    }
    // The Windows Runtime capture objects are created and stopped on this thread.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // RPC_E_CHANGED_MODE means the thread already belongs to another kind of apartment, which is
    // accepted. Other failures are only logged; the result depends on the two pointers alone.
    if (FAILED(hr) && hr != RPC_E_CHANGED_MODE)
        Log::warn(L"winrt::init_apartment: 0x%08X %s", static_cast<unsigned>(hr), errorText(hr).c_str());
    return device_ != nullptr && context_ != nullptr;
}

bool CaptureSession::start(HWND targetWindow, HMONITOR targetMonitor) {
    stop();
    if (!device_ || !context_) {
        Log::error(L"Не удалось запустить захват окна");
        return false;
    }
    // Set before a backend starts, because the first frame may arrive on another thread and its
    // crop reads this window.
    targetWindow_.store(targetWindow);
    targetMonitor_ = targetMonitor;
    frameCount_.exchange(0);

    if (WgcBackend::start(*this, targetWindow)) return true;

    RECT rect{};
    // A failed call leaves a 0x0 rectangle, so the size test below treats the window as collapsed.
    if (!GetWindowRect(targetWindow, &rect)) rect = RECT{};
    if (rect.right - rect.left < kMinDuplicationWindowPx || rect.bottom - rect.top < kMinDuplicationWindowPx) {
        Log::warn(L"DXGI не запускаю: окно уже схлопнуто");
        targetWindow_.store(nullptr);
        return false;
    }

    if (duplicationAllowed_) {
        Log::warn(L"WGC недоступен, пробую DXGI Desktop Duplication. Оверлей должен быть исключён из захвата.");
        if (duplication_.start(*this, targetMonitor)) return true;
    } else {
        Log::warn(L"DXGI Desktop Duplication пропускаю: оверлей не исключён из захвата и попал бы в кадр");
    }

    Log::warn(L"Пробую GDI BitBlt: WGC и DXGI недоступны");
    if (gdi_.start(*this, targetWindow, targetMonitor)) return true;

    Log::error(L"Не удалось запустить захват окна");
    targetWindow_.store(nullptr);
    return false;
}

void CaptureSession::stop() {
    // Cleared first, so that frames arriving during the shutdown are refused. The backends are
    // stopped without the lock: the GDI stop joins a worker that may be waiting for that lock in
    // storeFrameWith, and holding it here would deadlock.
    running_.exchange(false);
    WgcBackend::stop(*this);
    duplication_.stop();
    gdi_.stop();
    backend_.store(CaptureBackend::None);
    targetWindow_.store(nullptr);

    std::lock_guard<std::mutex> guard(lock_);
    copyTexture_.Reset();
    copyWidth_ = 0;
    copyHeight_ = 0;
    freshness_ = {};
    clientPart_ = RECT{0, 0, 0, 0};
    ++stopCount_;
}

void CaptureSession::release() {
    // Called before the guard because stop takes the same lock, and std::mutex is not recursive.
    stop();
    std::lock_guard<std::mutex> guard(lock_);
    device_ = nullptr;
    context_ = nullptr;
}

bool CaptureSession::latestFrame(ComPtr<ID3D11Texture2D>& texture, uint32_t& width, uint32_t& height,
                                 FrameFreshness* freshness, RECT* clientPart) {
    // Polled before the lock is taken: the poll stores its frame through storeFrame, which locks
    // the same mutex.
    if (running_.load() && backend_.load() == CaptureBackend::DxgiDuplication) duplication_.poll(*this);
    requestFrames();

    std::lock_guard<std::mutex> guard(lock_);
    if (!copyTexture_) return false;
    if (texture.Get() != copyTexture_.Get()) texture = copyTexture_;
    width = copyWidth_;
    height = copyHeight_;
    if (freshness) *freshness = freshness_;
    if (clientPart) *clientPart = clientPart_;
    return true;
}

void CaptureSession::followMonitor(HMONITOR monitor) {
    if (!monitor || monitor == targetMonitor_ || backend_.load() != CaptureBackend::DxgiDuplication || !running_.load())
        return;
    targetMonitor_ = monitor;
    // Until the new monitor's first frame, the last copy of the game stays the one served.
    if (!duplication_.moveTo(*this, monitor)) markSourceLost();
}

bool CaptureSession::framesArriveOnPoll() const { return backend_.load() == CaptureBackend::DxgiDuplication; }

void CaptureSession::requestFrames() {
    if (backend_.load() == CaptureBackend::GdiBitBlt) gdi_.requestFrames();
}

void CaptureSession::setViewArea(const ViewArea& area) {
    if (backend_.load() == CaptureBackend::GdiBitBlt) gdi_.setViewArea(area);
}

void CaptureSession::requestCopyNow() {
    if (backend_.load() == CaptureBackend::GdiBitBlt) gdi_.requestCopyNow();
}

uint32_t CaptureSession::wakeGeneration() const {
    return backend_.load() == CaptureBackend::GdiBitBlt ? gdi_.wakeGeneration() : 0;
}

uint64_t CaptureSession::grabCount() const { return gdi_.grabCount(); }

void CaptureSession::markRunning(CaptureBackend which) {
    // The backend is written before the flag, so a thread that sees running as true does not read
    // the backend from before the start.
    backend_.store(which);
    running_.store(true);
}

// Gathers the window's geometry anew for each frame, so a moved or resized window is followed. A
// call that fails leaves its optional empty, and cropBox falls back to the whole frame when it
// lacks a value it needs.
CropResult CaptureSession::cropFor(uint32_t frameWidth, uint32_t frameHeight) const {
    CropGeometry geometry;
    const HWND window = targetWindow_.load();
    geometry.windowExists = window != nullptr && IsWindow(window);
    if (geometry.windowExists) {
        POINT origin{0, 0};
        if (ClientToScreen(window, &origin)) geometry.clientOrigin = origin;
        RECT client{};
        if (GetClientRect(window, &client)) geometry.clientRect = client;
    }
    geometry.monitorOrigin = backend_.load() == CaptureBackend::DxgiDuplication;
    // For example, with the monitor at 1920,0 and an 800x600 client area at 2020,50 on the
    // desktop, the box runs from 100,50 to 900,650 in the frame.
    if (geometry.monitorOrigin) {
        // Where the duplicated output lies on the desktop; the target monitor's place when no
        // duplication says.
        geometry.monitorRect = duplication_.desktopRect();
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!geometry.monitorRect && targetMonitor_ && GetMonitorInfoW(targetMonitor_, &info))
            geometry.monitorRect = info.rcMonitor;
    } else if (geometry.windowExists) {
        RECT bounds{};
        // The extended bounds leave out the invisible resize borders that GetWindowRect includes,
        // so the latter is only the fallback.
        if (SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds)))
            geometry.extendedFrameBounds = bounds;
        else if (GetWindowRect(window, &bounds))
            geometry.windowRect = bounds;
    }
    return cropBox(geometry, frameWidth, frameHeight);
}

void CaptureSession::storeFrame(ID3D11Texture2D* source) {
    if (!source) return;
    D3D11_TEXTURE2D_DESC desc{};
    source->GetDesc(&desc);
    const CropResult crop = cropFor(desc.Width, desc.Height);

    CopyShape shape;
    shape.width = crop.box.right - crop.box.left;
    shape.height = crop.box.bottom - crop.box.top;
    shape.format = desc.Format;
    // Without a valid crop the box already spans the frame, so the shape equals the source size,
    // as CopyResource requires.
    const bool wholeFrame = !crop.valid || (shape.width == desc.Width && shape.height == desc.Height);
    ComPtr<ID3D11DeviceContext> context;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Takes a reference of its own, so the context outlives a release that happens during the
        // copy.
        context = context_;
    }
    if (!context) return;
    storeFrameWith(
        shape,
        [&](ID3D11Texture2D* copy, bool) {
            if (wholeFrame)
                context->CopyResource(copy, source);
            else
                context->CopySubresourceRegion(copy, 0, 0, 0, 0, source, 0, &crop.box);
            // Pixels are not compared on this path, so each frame stored here counts as new.
            return FillResult::Copied;
        },
        std::nullopt, crop.clientPart);
}

// Works in three steps: take references and the stop count under the lock, create and fill the
// texture without it, then lock again and publish only if the session is still the same.
bool CaptureSession::storeFrameWith(const CopyShape& shape, const CopyFill& fill,
                                    const std::optional<FrameFreshness>& freshness, const RECT& clientPart) {
    if (shape.width == 0 || shape.height == 0) return false;
    ComPtr<ID3D11Texture2D> target;
    ComPtr<ID3D11Device> device;
    uint64_t stops = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // A frame that comes after stop or after the source was lost is not stored.
        if (!running_.load() || !device_ || !context_) return false;
        device = device_;
        // The running flag alone would miss a restart. If this frame begins at count 4 and a stop
        // and a start follow, running is true again but the count is 5, so the frame is dropped.
        stops = stopCount_;
        // With the same shape the texture is overwritten in place, and readers keep the pointer
        // they have.
        if (copyTexture_ && copyWidth_ == shape.width && copyHeight_ == shape.height && copyFormat_ == shape.format)
            target = copyTexture_;
    }

    const bool reshape = !target;
    if (reshape) {
        const D3D11_TEXTURE2D_DESC desc = frameTextureDesc(shape.width, shape.height, shape.format, false);
        const HRESULT hr = device->CreateTexture2D(&desc, nullptr, &target);
        if (FAILED(hr)) {
            Log::error(L"CreateTexture2D copy failed: 0x%08X", static_cast<unsigned>(hr));
            return false;
        }
    }

    // Until the new texture holds a picture, the last stored frame stays the one served.
    const FillResult result = fill(target.Get(), reshape);
    // A new texture has no earlier picture to be unchanged from; publishing it would show
    // undefined content.
    if (result == FillResult::Failed || (reshape && result == FillResult::Unchanged)) return false;

    std::lock_guard<std::mutex> guard(lock_);
    if (!running_.load() || stopCount_ != stops) return false;
    if (reshape) {
        copyTexture_ = target;
        copyWidth_ = shape.width;
        copyHeight_ = shape.height;
        copyFormat_ = shape.format;
        Log::info(L"Capture texture %ux%u format=%u", copyWidth_, copyHeight_, static_cast<unsigned>(copyFormat_));
    } else if (copyTexture_ != target) {
        return false;  // replaced meanwhile by a frame of another shape
    }
    // Without a given freshness the whole texture counts as new: an 800x600 frame gets the area
    // 0,0,800,600 and wake 0.
    freshness_ = freshness.value_or(
        FrameFreshness{RECT{0, 0, static_cast<LONG>(shape.width), static_cast<LONG>(shape.height)}, 0});
    clientPart_ = clientPart;
    if (result == FillResult::Copied) frameCount_.fetch_add(1);
    // Signalled after the fields are written, and for unchanged frames too, although those do not
    // raise the count.
    if (frameStored_) SetEvent(frameStored_.get());
    return true;
}

#include "capture/GdiBackend.h"

#include "capture/CaptureSession.h"
#include "core/FrameClock.h"
#include "core/Ticks.h"
#include "text/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>

namespace {

constexpr uint32_t kDefaultRefreshHz = 60;
// The render step asks for frames on every tick while magnifying; this long without a request
// the magnifier is off and the worker sleeps.
constexpr uint32_t kIdleAfterMs = 250;

// One step of the hash: a bijection of h for any w and of w for any h, so that one changed word
// always changes the lane it falls into.
uint64_t mixWord(uint64_t h, uint64_t w) {
    h ^= w;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

LONG clampToSide(float value, uint32_t side) {
    if (!(value > 0.0f)) return 0;  // also NaN
    if (value >= static_cast<float>(side)) return static_cast<LONG>(side);
    return static_cast<LONG>(value);
}

}  // namespace

int64_t refreshIntervalUs(uint32_t displayFrequencyHz) {
    const uint32_t hz = displayFrequencyHz > 1 ? displayFrequencyHz : kDefaultRefreshHz;
    return 1000000 / int64_t{hz};
}

uint32_t monitorRefreshHz(HMONITOR monitor) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return 0;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode)) return 0;
    return mode.dmDisplayFrequency;
}

int64_t nextCopyDueUs(int64_t previousDueUs, int64_t nowUs, int64_t intervalUs) {
    const int64_t next = previousDueUs + intervalUs;
    if (nowUs - next >= intervalUs || nowUs < previousDueUs) return nowUs;
    return next;
}

std::optional<ClientSize> clientCopySize(const std::optional<RECT>& clientRect) {
    if (!clientRect) return std::nullopt;
    const int64_t width = int64_t{clientRect->right} - clientRect->left;
    const int64_t height = int64_t{clientRect->bottom} - clientRect->top;
    if (width < 1 || height < 1) return std::nullopt;
    return ClientSize{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

GdiCopyPlan planGdiCopy(ClientSize client, const std::optional<ViewArea>& view, bool wholeNeeded,
                        const GdiCopyPlan& last, float intervalsSinceLast) {
    GdiCopyPlan plan;
    plan.area = RECT{0, 0, static_cast<LONG>(client.width), static_cast<LONG>(client.height)};
    if (!view) return plan;
    const float width = static_cast<float>(client.width);
    const float height = static_cast<float>(client.height);
    const float left = view->uMin * width;
    const float top = view->vMin * height;
    const float right = view->uMax * width;
    const float bottom = view->vMax * height;
    plan.viewWidthPx = right - left;
    plan.viewHeightPx = bottom - top;
    plan.viewLeftPx = left;
    plan.viewTopPx = top;
    // A grown view shows parts the last copies left out; half a pixel absorbs rounding.
    const bool grew = plan.viewWidthPx > last.viewWidthPx + 0.5f || plan.viewHeightPx > last.viewHeightPx + 0.5f;
    if (wholeNeeded || grew || !std::isfinite(plan.viewWidthPx) || !std::isfinite(plan.viewHeightPx)) return plan;

    const RECT seen{clampToSide(std::floor(left), client.width), clampToSide(std::floor(top), client.height),
                    clampToSide(std::ceil(right), client.width), clampToSide(std::ceil(bottom), client.height)};
    if (seen.right <= seen.left || seen.bottom <= seen.top) return plan;

    // How far ahead on each axis: the motion since the last copy's view at its speed, in its
    // direction, or what is kept of the last lead.
    const float keptShare =
        std::isfinite(intervalsSinceLast) ? std::pow(kGdiLeadKept, std::max(intervalsSinceLast, 0.0f)) : 0.0f;
    const float perInterval =
        std::isfinite(intervalsSinceLast) ? std::clamp(intervalsSinceLast, kGdiLeadShortest, 1.0f) : 1.0f;
    const auto lead = [keptShare, perInterval](float now, float before, float lastLead, float extent) {
        const float moved = now - before;
        if (!std::isfinite(moved)) return 0.0f;
        const float fresh = moved / perInterval * kGdiLeadIntervals;
        const float kept = std::isfinite(lastLead) ? lastLead * keptShare : 0.0f;
        // Motion against the last lead turns it round.
        const bool turned = (fresh > 0.0f && kept < 0.0f) || (fresh < 0.0f && kept > 0.0f);
        const float chosen = !turned && std::abs(kept) > std::abs(fresh) ? kept : fresh;
        return std::clamp(chosen, -extent, extent);
    };
    const float leadX = lead(left, last.viewLeftPx, last.leadXPx, plan.viewWidthPx);
    const float leadY = lead(top, last.viewTopPx, last.leadYPx, plan.viewHeightPx);
    plan.leadXPx = leadX;
    plan.leadYPx = leadY;
    const float margin = static_cast<float>(kGdiViewMarginPx);
    plan.area = RECT{clampToSide(std::floor(left) - margin + std::min(leadX, 0.0f), client.width),
                     clampToSide(std::floor(top) - margin + std::min(leadY, 0.0f), client.height),
                     clampToSide(std::ceil(right) + margin + std::max(leadX, 0.0f), client.width),
                     clampToSide(std::ceil(bottom) + margin + std::max(leadY, 0.0f), client.height)};
    plan.whole = plan.area.left == 0 && plan.area.top == 0 && plan.area.right == static_cast<LONG>(client.width) &&
                 plan.area.bottom == static_cast<LONG>(client.height);
    return plan;
}

bool motionWantsCopyNow(ClientSize client, const ViewArea& before, const ViewArea& now, const RECT& copied) {
    const float width = static_cast<float>(client.width);
    const float height = static_cast<float>(client.height);
    const float margin = static_cast<float>(kGdiViewMarginPx);
    const float dx = (now.uMin + now.uMax) - (before.uMin + before.uMax);
    const float dy = (now.vMin + now.vMax) - (before.vMin + before.vMax);
    // NaN compares false: a view that is not a number is no motion (its copy is whole anyway).
    const bool left = dx < 0.0f && copied.left > 0 && now.uMin * width - static_cast<float>(copied.left) < margin;
    const bool right = dx > 0.0f && copied.right < static_cast<LONG>(client.width) &&
                       static_cast<float>(copied.right) - now.uMax * width < margin;
    const bool up = dy < 0.0f && copied.top > 0 && now.vMin * height - static_cast<float>(copied.top) < margin;
    const bool down = dy > 0.0f && copied.bottom < static_cast<LONG>(client.height) &&
                      static_cast<float>(copied.bottom) - now.vMax * height < margin;
    return left || right || up || down;
}

GdiCopyPlan planAfterSleep(ClientSize client) {
    const float unbounded = std::numeric_limits<float>::infinity();
    return GdiCopyPlan{RECT{0, 0, static_cast<LONG>(client.width), static_cast<LONG>(client.height)}, true, unbounded,
                       unbounded};
}

uint64_t hashPixelRows(const uint8_t* first, size_t pitch, size_t rowBytes, size_t rows) {
    // Four independent lanes keep the multiplier busy; a row of any width feeds them in turn.
    uint64_t lanes[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull};
    for (size_t y = 0; y < rows; ++y) {
        const uint8_t* row = first + y * pitch;
        size_t at = 0;
        for (; at + 32 <= rowBytes; at += 32) {
            uint64_t words[4];
            std::memcpy(words, row + at, sizeof words);
            for (int lane = 0; lane < 4; ++lane) lanes[lane] = mixWord(lanes[lane], words[lane]);
        }
        for (int lane = 0; at < rowBytes; at += 8, lane = (lane + 1) % 4) {
            uint64_t word = 0;
            std::memcpy(&word, row + at, std::min<size_t>(8, rowBytes - at));
            lanes[lane] = mixWord(lanes[lane], word);
        }
    }
    uint64_t h = mixWord(mixWord(lanes[0], rows), rowBytes);
    for (int lane = 1; lane < 4; ++lane) h = mixWord(h, lanes[lane]);
    return h;
}

bool GdiFrameBuffer::grab(HDC source, uint32_t width, uint32_t height, const RECT& area) {
    if (!bitmap_ || width_ != width || height_ != height) {
        release();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = static_cast<LONG>(width);
        info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, like the texture
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        if (dc_) bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (!bitmap_ || !bits_) {
            const DWORD error = GetLastError();
            release();
            SetLastError(error != 0 ? error : ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        previous_ = SelectObject(dc_, bitmap_);
        width_ = width;
        height_ = height;
    }
    if (!BitBlt(dc_, area.left, area.top, area.right - area.left, area.bottom - area.top, source, area.left, area.top,
                SRCCOPY))
        return false;
    GdiFlush();  // the bits must be complete before the upload reads them
    return true;
}

void GdiFrameBuffer::upload(ID3D11DeviceContext* context, ID3D11Texture2D* target, const RECT& area) const {
    if (!bits_) return;
    const UINT pitch = width_ * 4;
    const D3D11_BOX box{static_cast<UINT>(area.left), static_cast<UINT>(area.top), 0, static_cast<UINT>(area.right),
                        static_cast<UINT>(area.bottom), 1};
    const auto* first = static_cast<const uint8_t*>(bits_) + size_t{box.top} * pitch + size_t{box.left} * 4;
    context->UpdateSubresource(target, 0, &box, first, pitch, 0);
}

uint64_t GdiFrameBuffer::hash(const RECT& area) const {
    if (!bits_ || area.right <= area.left || area.bottom <= area.top) return 0;
    const size_t pitch = size_t{width_} * 4;
    const auto* first = static_cast<const uint8_t*>(bits_) + size_t(area.top) * pitch + size_t(area.left) * 4;
    return hashPixelRows(first, pitch, size_t(area.right - area.left) * 4, size_t(area.bottom - area.top));
}

void GdiFrameBuffer::release() {
    if (dc_ && previous_) SelectObject(dc_, previous_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
    bits_ = nullptr;
    width_ = 0;
    height_ = 0;
}

bool GdiBackend::start(CaptureSession& session, HWND window, HMONITOR monitor) {
    stop();
    if (!session.device() || !session.context() || !window || !IsWindow(window)) return false;
    RECT client{};
    if (!GetClientRect(window, &client)) return false;
    HDC probe = GetDC(window);
    if (!probe) return false;
    ReleaseDC(window, probe);

    stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    demandEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!stopEvent_ || !demandEvent_) {
        Log::warn(L"GDI BitBlt: CreateEvent failed: %u", static_cast<unsigned>(GetLastError()));
        stop();
        return false;
    }
    session_ = &session;
    window_ = window;
    monitor_ = monitor ? monitor : MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    intervalUs_ = refreshIntervalUs(monitorRefreshHz(monitor_));
    wholeNeeded_ = true;
    copyWanted_.store(false);
    // A worker stopped while asleep left the flag up; this one starts awake.
    sleeping_.store(false);
    viewAfterSleep_ = false;
    lastSize_ = {};
    storedInto_.Reset();
    failureLogged_ = false;
    lastDemandTick_.store(GetTickCount());
    {
        const std::lock_guard<std::mutex> guard(viewLock_);
        view_.reset();
        viewSinceSleep_ = false;
        copiedSize_ = {};
        copiedArea_ = RECT{0, 0, 0, 0};
    }

    // Running before the worker's first frame, so that the frame is not dropped.
    session.markRunning(CaptureBackend::GdiBitBlt);
    try {
        worker_ = std::thread([this] { work(); });
    } catch (...) {
        Log::warn(L"GDI BitBlt: worker thread failed to start");
        session.markRunning(CaptureBackend::None);
        session.markSourceLost();
        stop();
        return false;
    }
    Log::info(L"GDI BitBlt capture started for HWND=%p size=%dx%d", static_cast<void*>(window),
              static_cast<int>(client.right - client.left), static_cast<int>(client.bottom - client.top));
    return true;
}

void GdiBackend::requestFrames() {
    if (!demandEvent_) return;
    lastDemandTick_.store(GetTickCount());
    // This request ends the sleep: counted here, before the worker can copy, so that the frame
    // from before the sleep is known as old by the time anyone looks at it again.
    if (sleeping_.exchange(false)) {
        wakeGeneration_.fetch_add(1);
        SetEvent(demandEvent_);
    }
}

void GdiBackend::requestCopyNow() {
    if (!demandEvent_) return;
    if (!copyWanted_.exchange(true)) SetEvent(demandEvent_);
}

void GdiBackend::setViewArea(const ViewArea& area) {
    bool copyNow = false;
    {
        const std::lock_guard<std::mutex> guard(viewLock_);
        // Only against a view given while the worker is awake: the one before a sleep is no
        // motion, and the sleep ends only by a request for frames.
        copyNow = viewSinceSleep_ && view_ && !sleeping_.load() &&
                  motionWantsCopyNow(copiedSize_, *view_, area, copiedArea_);
        view_ = area;
        viewSinceSleep_ = true;
    }
    if (copyNow) requestCopyNow();
}

void GdiBackend::stop() {
    if (stopEvent_) SetEvent(stopEvent_);
    if (worker_.joinable()) worker_.join();
    if (stopEvent_) CloseHandle(stopEvent_);
    if (demandEvent_) CloseHandle(demandEvent_);
    stopEvent_ = nullptr;
    demandEvent_ = nullptr;
    session_ = nullptr;
    window_ = nullptr;
    storedInto_.Reset();
    buffer_.release();
}

void GdiBackend::work() {
    int64_t due = nowMicroseconds();
    for (;;) {
        if (WaitForSingleObject(stopEvent_, 0) == WAIT_OBJECT_0) return;
        if (ticksSince(GetTickCount(), lastDemandTick_.load()) > kIdleAfterMs) {
            {
                const std::lock_guard<std::mutex> guard(viewLock_);
                viewSinceSleep_ = false;
            }
            sleeping_.store(true);
            // A request between the check and the flag would be lost without this second look.
            if (ticksSince(GetTickCount(), lastDemandTick_.load()) > kIdleAfterMs) {
                const HANDLE events[] = {stopEvent_, demandEvent_};
                // Only a request for frames ends the sleep (it counts the wake); a request for a
                // copy that slipped in does not.
                do {
                    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return;
                } while (sleeping_.load());
            }
            sleeping_.store(false);
            // The view may have changed at will meanwhile, unless it was given since (a switch-on
            // names its view before it wakes the worker: a 2x view is a quarter of a whole copy).
            {
                const std::lock_guard<std::mutex> guard(viewLock_);
                viewAfterSleep_ = viewSinceSleep_;
            }
            wholeNeeded_ = !viewAfterSleep_;
            due = nowMicroseconds();
        }
        waitUntilDue(due);
        if (WaitForSingleObject(stopEvent_, 0) == WAIT_OBJECT_0) return;

        // The game may have moved to a monitor with another refresh rate.
        const HMONITOR monitor = MonitorFromWindow(window_, MONITOR_DEFAULTTONULL);
        if (monitor && monitor != monitor_) {
            monitor_ = monitor;
            intervalUs_ = refreshIntervalUs(monitorRefreshHz(monitor));
        }
        if (copyFrame()) failureLogged_ = false;
        due = nextCopyDueUs(due, nowMicroseconds(), intervalUs_);
    }
}

void GdiBackend::waitUntilDue(int64_t dueUs) {
    const int64_t left = dueUs - nowMicroseconds();
    if (left <= 0) return;
    // Rounded up: a copy is never early, and the schedule itself does not drift. A request for
    // a copy now cuts the wait short.
    const HANDLE events[] = {stopEvent_, demandEvent_};
    WaitForMultipleObjects(2, events, FALSE, static_cast<DWORD>((left + 999) / 1000));
}

bool GdiBackend::copyFrame() {
    RECT client{};
    const std::optional<ClientSize> size =
        clientCopySize(GetClientRect(window_, &client) ? std::optional<RECT>(client) : std::nullopt);
    if (!size) return true;  // nothing to show (minimised, collapsed or gone), not a failed copy

    // One line per run of failures: the copies repeat every refresh interval.
    const auto logFailure = [this](DWORD error) {
        if (!failureLogged_) Log::warn(L"GDI BitBlt copy failed: %u", static_cast<unsigned>(error));
        failureLogged_ = true;
    };
    if (size->width != lastSize_.width || size->height != lastSize_.height) wholeNeeded_ = true;
    std::optional<ViewArea> view;
    {
        const std::lock_guard<std::mutex> guard(viewLock_);
        view = view_;
    }
    const int64_t planUs = nowMicroseconds();
    const float intervals =
        intervalUs_ > 0 ? static_cast<float>(planUs - lastPlanUs_) / static_cast<float>(intervalUs_) : 1.0f;
    const GdiCopyPlan plan =
        planGdiCopy(*size, view, wholeNeeded_, viewAfterSleep_ ? planAfterSleep(*size) : lastPlan_, intervals);
    viewAfterSleep_ = false;
    // Read before the copy begins: a copy that a wake overtakes counts as from before it.
    const uint32_t wake = wakeGeneration_.load();
    // What the texture holds over the area to copy, when it holds the buffer's picture.
    std::optional<uint64_t> before;
    if (storedInto_ && buffer_.width() == size->width && buffer_.height() == size->height)
        before = EqualRect(&plan.area, &lastPlan_.area) != FALSE ? lastHash_ : buffer_.hash(plan.area);

    HDC source = GetDC(window_);
    if (!source) {
        logFailure(GetLastError());
        return false;
    }
    SetLastError(0);
    const bool grabbed = buffer_.grab(source, size->width, size->height, plan.area);
    const DWORD error = GetLastError();
    ReleaseDC(window_, source);
    if (!grabbed) {
        storedInto_.Reset();  // the buffer may hold part of a copy now
        logFailure(error);
        return false;
    }
    grabCount_.fetch_add(1);
    const uint64_t after = buffer_.hash(plan.area);

    CaptureSession::CopyShape shape;
    shape.width = size->width;
    shape.height = size->height;
    shape.format = DXGI_FORMAT_B8G8R8A8_UNORM;
    Microsoft::WRL::ComPtr<ID3D11Texture2D> filled;
    const bool stored = session_->storeFrameWith(
        shape,
        [&](ID3D11Texture2D* target, bool fresh) {
            // A texture that does not hold the buffer's picture (new, or filled by another
            // backend) can take only a whole copy.
            const bool holdsBuffer = !fresh && target == storedInto_.Get();
            if (!holdsBuffer && !plan.whole) return CaptureSession::FillResult::Failed;
            filled = target;
            // Nothing changed: the render step need not draw the same picture again.
            if (holdsBuffer && before == after) return CaptureSession::FillResult::Unchanged;
            buffer_.upload(session_->context(), target, plan.area);
            return CaptureSession::FillResult::Copied;
        },
        FrameFreshness{plan.area, wake});
    if (stored) {
        storedInto_ = filled;
        lastHash_ = after;
        lastSize_ = *size;
        if (plan.whole) wholeNeeded_ = false;
        // Every copy's view, area and lead, so that a shrunk view growing back copies the whole
        // and the next copy knows how far the view moved since.
        lastPlan_ = plan;
        lastPlanUs_ = planUs;
        {
            const std::lock_guard<std::mutex> guard(viewLock_);
            copiedSize_ = *size;
            copiedArea_ = plan.area;
        }
        // Asked again if this copy does not hold the view either.
        copyWanted_.store(false);
    } else {
        wholeNeeded_ = true;
        storedInto_.Reset();
    }
    return true;
}

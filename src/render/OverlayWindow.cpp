#include "render/OverlayWindow.h"

#include "render/OverlayConstants.h"
#include "text/Log.h"
#include "ui/OwnerWindowProc.h"

namespace {

constexpr wchar_t kClassName[] = L"LumenvikOverlay";
constexpr wchar_t kTitle[] = L"Lumenvik Overlay";

// Layered and transparent together take the window out of hit-testing, so every click reaches
// the game beneath it. Topmost comes from each placement and show, not from creation.
constexpr DWORD kExStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;

// Fully opaque: the layered style is there for hit-testing, not for blending.
void makeOpaque(HWND hwnd) { SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA); }

HCURSOR createTransparentCursor(HINSTANCE instance) {
    const CursorPlanes planes = transparentCursorPlanes(GetSystemMetrics(SM_CXCURSOR),
                                                        GetSystemMetrics(SM_CYCURSOR));
    return CreateCursor(instance, 0, 0, planes.width, planes.height, planes.andPlane.data(),
                        planes.xorPlane.data());
}

}  // namespace

bool overlayCaptureAllowed() {
    wchar_t value[8];
    return GetEnvironmentVariableW(L"LUMENVIK_ALLOW_CAPTURE", value, 8) != 0;
}

OverlayWindow::OverlayWindow(DisplayAffinitySetter setDisplayAffinity)
    : setDisplayAffinity_(setDisplayAffinity) {}

OverlayWindow::~OverlayWindow() { destroy(); }

bool OverlayWindow::create(HINSTANCE instance) {
    if (hwnd_) return true;
    instance_ = instance;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &ownerWindowProc<OverlayWindow, &OverlayWindow::handleMessage>;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) {
        const DWORD error = GetLastError();
        if (error != ERROR_CLASS_ALREADY_EXISTS) {
            Log::error(L"RegisterClassEx overlay failed: %u", static_cast<unsigned>(error));
            return false;
        }
    }

    hwnd_ = CreateWindowExW(kExStyle, kClassName, kTitle, WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                            instance, this);
    if (!hwnd_) {
        Log::error(L"CreateWindowEx overlay failed: %u", static_cast<unsigned>(GetLastError()));
        return false;
    }

    if (overlayCaptureAllowed()) {
        Log::warn(L"LUMENVIK_ALLOW_CAPTURE: оверлей не исключён из захвата экрана");
    } else if (setDisplayAffinity_(hwnd_, WDA_EXCLUDEFROMCAPTURE)) {
        excludedFromCapture_ = true;
        Log::info(L"Overlay excluded from capture");
    } else {
        Log::warn(L"WDA_EXCLUDEFROMCAPTURE недоступен: %u", static_cast<unsigned>(GetLastError()));
    }

    makeOpaque(hwnd_);
    // Without it the system cursor would stay visible while the program steers; not fatal.
    transparentCursor_ = createTransparentCursor(instance);
    ShowWindow(hwnd_, SW_HIDE);
    Log::info(L"Overlay created HWND=%p (NOACTIVATE, hidden)", static_cast<void*>(hwnd_));
    return true;
}

void OverlayWindow::placeOnMonitor(HMONITOR monitor) {
    if (!hwnd_ || !monitor) return;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return;
    const RECT& area = info.rcMonitor;
    SetWindowPos(hwnd_, HWND_TOPMOST, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOSENDCHANGING | SWP_NOACTIVATE);
}

void OverlayWindow::show() {
    if (!hwnd_) return;
    makeOpaque(hwnd_);
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    // Asked again on every show, so the picture stays out of captures whenever it is on screen.
    if (!overlayCaptureAllowed() && !setDisplayAffinity_(hwnd_, WDA_EXCLUDEFROMCAPTURE)) {
        Log::warn(L"WDA_EXCLUDEFROMCAPTURE после показа недоступен: %u",
                  static_cast<unsigned>(GetLastError()));
    }
    visible_ = true;
    RECT rect{};
    GetWindowRect(hwnd_, &rect);
    Log::info(L"Overlay shown without activation visible=%d rect=%d,%d %dx%d",
              IsWindowVisible(hwnd_) ? 1 : 0, static_cast<int>(rect.left),
              static_cast<int>(rect.top), static_cast<int>(rect.right - rect.left),
              static_cast<int>(rect.bottom - rect.top));
}

void OverlayWindow::hide() {
    if (!hwnd_) return;
    // Wine leaves the window's X surface on screen after hiding it once Direct3D has drawn into
    // it; fully transparent, it shows nothing either way. show() makes it opaque again.
    SetLayeredWindowAttributes(hwnd_, 0, 0, LWA_ALPHA);
    ShowWindow(hwnd_, SW_HIDE);
    visible_ = false;
    Log::info(L"Overlay hidden");
}

void OverlayWindow::keepTopmost() {
    if (!hwnd_ || !visible_) return;
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void OverlayWindow::destroy() {
    if (hwnd_) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
    if (transparentCursor_) DestroyCursor(transparentCursor_);
    transparentCursor_ = nullptr;
    visible_ = false;
    excludedFromCapture_ = false;
}

LRESULT OverlayWindow::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ACTIVATE:
    case WM_SETFOCUS:
        return 0;
    case WM_ERASEBKGND:
    case WM_NCACTIVATE:
        return 1;
    case WM_PAINT: {
        // The picture comes from the swap chain; only validate the area.
        PAINTSTRUCT paint{};
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

#include "render/NoticeWindow.h"

#include "render/NoticeLayout.h"
#include "text/Log.h"
#include "ui/OwnerWindowProc.h"

namespace {

constexpr wchar_t kClassName[] = L"LumenvikNotice";
constexpr wchar_t kTitle[] = L"Lumenvik Notice";

// HTTRANSPARENT alone only passes the mouse on to windows of this thread; layered and
// transparent take the bar out of hit-testing altogether, so clicks reach the game beneath it.
constexpr DWORD kExStyle =
    WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT;

constexpr COLORREF kClassBackground = RGB(20, 20, 20);
constexpr COLORREF kFill = RGB(18, 18, 18);
constexpr COLORREF kTextColour = RGB(255, 220, 70);

// The layered window is drawn fully opaque, through the usual WM_PAINT.
void makeOpaque(HWND hwnd) { SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA); }

// The notice font at a DPI, selected into a DC for as long as it lives.
class SelectedFont {
public:
    SelectedFont(HDC dc, unsigned dpi)
        : dc_(dc),
          font_(CreateFontW(noticeLength(kNoticeFontHeight, dpi), 0, 0, 0, 600, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI")),
          previous_(font_ ? SelectObject(dc, font_) : nullptr) {}
    ~SelectedFont() {
        if (previous_) SelectObject(dc_, previous_);
        if (font_) DeleteObject(font_);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

constexpr UINT kWrappedFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
constexpr UINT kOneLineFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// The size the text takes in the notice font: on one line, or wrapped at `widthLimit` when one
// line would be wider.
SIZE measureNoticeText(HWND hwnd, const std::wstring& text, unsigned dpi, int widthLimit, bool& wrapped) {
    SIZE size{0, 0};
    HDC dc = GetDC(hwnd);
    if (!dc) return size;
    {
        const SelectedFont font(dc, dpi);
        RECT line{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line, kOneLineFormat | DT_CALCRECT);
        wrapped = line.right - line.left > widthLimit;
        if (wrapped) {
            line = RECT{0, 0, widthLimit, 0};
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line, kWrappedFormat | DT_CALCRECT);
        }
        size = SIZE{line.right - line.left, line.bottom - line.top};
    }
    ReleaseDC(hwnd, dc);
    return size;
}

void paintNotice(HWND hwnd, const std::wstring& text, unsigned dpi, bool wrapped) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    if (!dc) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    SetDCBrushColor(dc, kFill);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    {
        const SelectedFont font(dc, dpi);
        SetTextColor(dc, kTextColour);
        SetBkMode(dc, TRANSPARENT);
        RECT area = client;
        InflateRect(&area, -noticeLength(kNoticePaddingX, dpi), 0);
        if (wrapped) {
            // Centred as a block: the lines take what they need, the rest is shared above and below.
            RECT needed = area;
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, kWrappedFormat | DT_CALCRECT);
            const int spare = (area.bottom - area.top) - (needed.bottom - needed.top);
            if (spare > 0) area.top += spare / 2;
        }
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, wrapped ? kWrappedFormat : kOneLineFormat);
    }
    EndPaint(hwnd, &paint);
}

unsigned systemDpi() {
    const UINT dpi = GetDpiForSystem();
    return dpi ? dpi : 96;
}

// Whole rectangle of the monitor; the primary one when none is given or the given one is gone
// (a display unplugged since the caller looked it up).
RECT monitorRect(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor && GetMonitorInfoW(monitor, &info)) return info.rcMonitor;
    info = MONITORINFO{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

}  // namespace

NoticeWindow::NoticeWindow(FullscreenCheck fullscreenActive) : fullscreenActive_(fullscreenActive) {}

NoticeWindow::~NoticeWindow() { destroy(); }

bool NoticeWindow::create(HINSTANCE instance) {
    if (hwnd_) return true;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &ownerWindowProc<NoticeWindow, &NoticeWindow::handleMessage>;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(kClassBackground);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) {
        const DWORD error = GetLastError();
        // The class owns its brush only when it was registered here.
        if (windowClass.hbrBackground) DeleteObject(windowClass.hbrBackground);
        if (error != ERROR_CLASS_ALREADY_EXISTS) return false;
    }

    hwnd_ = CreateWindowExW(kExStyle, kClassName, kTitle, WS_POPUP, 0, 0, 100, 40, nullptr,
                            nullptr, instance, this);
    if (!hwnd_) {
        Log::error(L"Notice window create failed: %u", static_cast<unsigned>(GetLastError()));
        return false;
    }
    makeOpaque(hwnd_);
    // Best effort: without it the notice may show up in captures, nothing worse.
    SetWindowDisplayAffinity(hwnd_, WDA_EXCLUDEFROMCAPTURE);
    ShowWindow(hwnd_, SW_HIDE);
    return true;
}

void NoticeWindow::show(HMONITOR monitor, const std::wstring& text, uint32_t durationMs) {
    if (!hwnd_) return;
    if (fullscreenActive_ && fullscreenActive_()) {
        Log::info(L"Notice skipped during exclusive fullscreen: %s", text.c_str());
        return;
    }
    text_ = text;
    dpi_ = systemDpi();
    const RECT area = monitorRect(monitor);
    const SIZE textSize = measureNoticeText(hwnd_, text_, dpi_, noticeTextWidthLimit(area, dpi_), wrapped_);
    const RECT place = noticeRectOnMonitor(area, textSize, dpi_);
    SetWindowTextW(hwnd_, text_.c_str());
    makeOpaque(hwnd_);
    SetWindowPos(hwnd_, HWND_TOPMOST, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    expiresAt_ = noticeDeadline(GetTickCount(), durationMs);
    InvalidateRect(hwnd_, nullptr, TRUE);
    Log::info(L"Notice: %s", text_.c_str());
}

void NoticeWindow::keepOnTop() {
    if (!hwnd_ || expiresAt_ == 0) return;
    SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void NoticeWindow::expire() {
    if (!noticeDue(expiresAt_, GetTickCount())) return;
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
    expiresAt_ = 0;
}

void NoticeWindow::destroy() {
    if (hwnd_) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
    expiresAt_ = 0;
}

LRESULT NoticeWindow::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paintNotice(hwnd, text_, dpi_, wrapped_);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

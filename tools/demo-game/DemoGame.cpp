// LumenvikDemoGame: a stand-in game for the test bench and for trying the magnifier out.
// It shows a position-coded picture (DemoPattern.h) drawn with GDI, keeps a small square
// moving along the bottom so frames keep changing (unless told to keep still), and reports the
// input it receives.
//
// Options:
//   --windowed WxH+X+Y      client area size and its screen position (default 1280x720+100+100);
//                           "-" instead of "+" gives a negative coordinate
//   --borderless            popup window covering the monitor nearest that rectangle
//   --captioned-fullscreen  captioned window whose window rectangle covers that monitor
//   --title TEXT            window title (default "Lumenvik Demo Game"; the class name stays that)
//   --still                 the square stays at the left end of the strip: nothing ever changes
//   --report PATH           report file, emptied at start; without it nothing is written
//
// Report lines, each ended by "\n" and flushed at once; coordinates are client pixels in
// decimal and may be negative or beyond the client size while a button holds the capture:
//   ready hwnd=0x<HEX> client=<W>x<H> origin=<X>,<Y>
//       always the first line, written once the window is shown and painted; origin is the
//       screen position of the client area's top-left pixel
//   button <left|right|middle|x1|x2> <down|up> <x> <y>
//   wheel <delta> <x> <y>       vertical wheel; delta signed, 120 per notch, positive away
//                               from the user
//   hwheel <delta> <x> <y>      horizontal wheel, positive to the right
//   key <down|up> 0x<VK>        virtual-key code, upper-case hex, at least two digits;
//                               Alt combinations too; auto-repeat gives repeated downs
// Double clicks arrive as a second down (the class has no CS_DBLCLKS).
//
// Exit codes: 0 window closed, 2 bad command line, 3 report file not opened, 4 no window.
#include "DemoOptions.h"
#include "DemoPattern.h"

#include <windows.h>
#include <windowsx.h>
#include <shellapi.h>
#include <mmsystem.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kClassName[] = L"Lumenvik Demo Game";
constexpr uint64_t kFramesPerSecond = 60;

class ReportFile {
public:
    ReportFile() = default;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile() {
        if (file_) std::fclose(file_);
    }

    bool open(const std::wstring& path) {
        file_ = _wfopen(path.c_str(), L"wb");
        return file_ != nullptr;
    }

    void line(const char* text) {
        if (!file_) return;
        std::fputs(text, file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }

private:
    FILE* file_ = nullptr;
};

// The picture in a DIB section selected into a memory DC; WM_PAINT copies from it.
class Canvas {
public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() { release(); }

    bool resize(int width, int height, int squareLeft) {
        release();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        if (!bitmap_ || !dc_) {
            release();
            return false;
        }
        previous_ = SelectObject(dc_, bitmap_);
        pixels_ = static_cast<uint32_t*>(bits);
        width_ = width;
        height_ = height;
        squareLeft_ = squareLeft;
        fillRows(0, height_);
        return true;
    }

    // Redraws the strip when the square moved; returns whether it did.
    bool moveSquare(int squareLeft) {
        if (!pixels_ || squareLeft == squareLeft_) return false;
        squareLeft_ = squareLeft;
        fillRows(stripTop(), height_);
        return true;
    }

    void paint(HDC target, const RECT& area) const {
        if (!dc_) return;
        BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, dc_, area.left,
               area.top, SRCCOPY);
    }

    int width() const { return width_; }
    int stripTop() const { return height_ > kDemoStripHeight ? height_ - kDemoStripHeight : 0; }

private:
    void fillRows(int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            uint32_t* row = pixels_ + static_cast<size_t>(y) * static_cast<size_t>(width_);
            for (int x = 0; x < width_; ++x) {
                const DemoRgb c = demoPixel(x, y, width_, height_, squareLeft_);
                row[x] = static_cast<uint32_t>(c.b) | (static_cast<uint32_t>(c.g) << 8) |
                         (static_cast<uint32_t>(c.r) << 16);
            }
        }
    }

    void release() {
        if (dc_ && previous_) SelectObject(dc_, previous_);
        if (dc_) DeleteDC(dc_);
        if (bitmap_) DeleteObject(bitmap_);
        dc_ = nullptr;
        bitmap_ = nullptr;
        previous_ = nullptr;
        pixels_ = nullptr;
        width_ = height_ = 0;
    }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint32_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0, squareLeft_ = 0;
};

// Sleeps and timers at 1 ms resolution while it lives, for an even 60 fps.
class TimerResolution {
public:
    TimerResolution() : active_(timeBeginPeriod(1) == TIMERR_NOERROR) {}
    TimerResolution(const TimerResolution&) = delete;
    TimerResolution& operator=(const TimerResolution&) = delete;
    ~TimerResolution() {
        if (active_) timeEndPeriod(1);
    }

private:
    bool active_;
};

const char* buttonName(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return "left";
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return "right";
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return "middle";
    default: return GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? "x1" : "x2";
    }
}

class DemoGame {
public:
    explicit DemoGame(ReportFile& report) : report_(report) {}

    bool create(const DemoOptions& options) {
        still_ = options.still;
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &DemoGame::windowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        if (!RegisterClassExW(&wc)) return false;

        const DemoGeometry& g = options.geometry;
        RECT rect{g.x, g.y, g.x + g.width, g.y + g.height};
        DWORD style = WS_OVERLAPPEDWINDOW;
        if (options.mode == DemoMode::windowed) {
            AdjustWindowRectEx(&rect, style, FALSE, 0);
        } else {
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor)) return false;
            rect = monitor.rcMonitor;
            if (options.mode == DemoMode::borderless) style = WS_POPUP;
        }
        window_ = CreateWindowExW(0, kClassName, options.title.c_str(), style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, this);
        if (!window_) return false;
        // The frame's real thickness depends on theme and DPI: measure it and put the client
        // area exactly where it was asked for.
        if (options.mode == DemoMode::windowed) placeClientArea(g);
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        UpdateWindow(window_);
        reportReady();
        return true;
    }

    // Pumps messages and animates until the window is closed; returns WM_QUIT's code.
    int run() {
        const TimerResolution resolution;
        LARGE_INTEGER frequency{}, start{};
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
                DispatchMessageW(&msg);
            }
            LARGE_INTEGER now{};
            QueryPerformanceCounter(&now);
            const uint64_t ms = static_cast<uint64_t>(now.QuadPart - start.QuadPart) * 1000 /
                                static_cast<uint64_t>(frequency.QuadPart);
            animate(ms);
            const uint64_t nextFrame = ms * kFramesPerSecond / 1000 + 1;
            const uint64_t nextFrameMs = (nextFrame * 1000 + kFramesPerSecond - 1) / kFramesPerSecond;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(nextFrameMs - ms), QS_ALLINPUT);
        }
    }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<DemoGame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        return self ? self->handle(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
    }

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_SIZE:
            if (LOWORD(lParam) > 0 && HIWORD(lParam) > 0) {
                canvas_.resize(LOWORD(lParam), HIWORD(lParam), squareLeft_);
                InvalidateRect(window, nullptr, FALSE);
            }
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(window, &ps);
            canvas_.paint(dc, ps.rcPaint);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
            // Like a game: the up arrives here even when the pointer has left the window.
            SetCapture(window);
            reportButton(buttonName(message, wParam), "down", lParam);
            return message == WM_XBUTTONDOWN ? TRUE : 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_XBUTTONUP:
            reportButton(buttonName(message, wParam), "up", lParam);
            if ((GET_KEYSTATE_WPARAM(wParam) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2)) == 0)
                ReleaseCapture();
            return message == WM_XBUTTONUP ? TRUE : 0;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            reportWheel(window, message == WM_MOUSEWHEEL ? "wheel" : "hwheel", wParam, lParam);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            reportKey("down", wParam);
            // Alt+F4 still closes; other system keys must not start menu mode, which would
            // stall the animation.
            if (message == WM_SYSKEYDOWN && wParam == VK_F4) break;
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            reportKey("up", wParam);
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void placeClientArea(const DemoGeometry& g) {
        RECT windowRect{}, client{};
        POINT origin{0, 0};
        if (!GetWindowRect(window_, &windowRect) || !GetClientRect(window_, &client) ||
            !ClientToScreen(window_, &origin))
            return;
        const int left = origin.x - windowRect.left, top = origin.y - windowRect.top;
        const int extraWidth = (windowRect.right - windowRect.left) - client.right;
        const int extraHeight = (windowRect.bottom - windowRect.top) - client.bottom;
        SetWindowPos(window_, nullptr, g.x - left, g.y - top, g.width + extraWidth, g.height + extraHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void animate(uint64_t ms) {
        if (still_) return;
        squareLeft_ = animationSquareLeft(ms, canvas_.width());
        if (!canvas_.moveSquare(squareLeft_)) return;
        RECT client{};
        GetClientRect(window_, &client);
        RECT strip{0, canvas_.stripTop(), client.right, client.bottom};
        InvalidateRect(window_, &strip, FALSE);
        UpdateWindow(window_);
    }

    void reportReady() {
        RECT client{};
        POINT origin{0, 0};
        GetClientRect(window_, &client);
        ClientToScreen(window_, &origin);
        char text[128];
        std::snprintf(text, sizeof text, "ready hwnd=0x%llX client=%ldx%ld origin=%ld,%ld",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window_)), client.right,
                      client.bottom, origin.x, origin.y);
        report_.line(text);
    }

    void reportButton(const char* button, const char* action, LPARAM lParam) {
        char text[96];
        std::snprintf(text, sizeof text, "button %s %s %d %d", button, action, GET_X_LPARAM(lParam),
                      GET_Y_LPARAM(lParam));
        report_.line(text);
    }

    void reportWheel(HWND window, const char* kind, WPARAM wParam, LPARAM lParam) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // wheel positions come in screen pixels
        ScreenToClient(window, &p);
        char text[96];
        std::snprintf(text, sizeof text, "%s %d %ld %ld", kind, GET_WHEEL_DELTA_WPARAM(wParam), p.x, p.y);
        report_.line(text);
    }

    void reportKey(const char* action, WPARAM virtualKey) {
        char text[64];
        std::snprintf(text, sizeof text, "key %s 0x%02X", action, static_cast<unsigned>(virtualKey));
        report_.line(text);
    }

    ReportFile& report_;
    Canvas canvas_;
    HWND window_ = nullptr;
    int squareLeft_ = 0;
    bool still_ = false;
};

void complain(const std::wstring& text) {
    std::fputws(L"LumenvikDemoGame: ", stderr);
    std::fputws(text.c_str(), stderr);
    std::fputws(L"\n", stderr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::wstring> args;
    for (int i = 1; argv && i < argc; ++i) args.emplace_back(argv[i]);
    if (argv) LocalFree(argv);

    std::wstring error;
    const auto options = parseDemoOptions(args, error);
    if (!options) {
        complain(error);
        return 2;
    }
    // Client pixels must be screen pixels, whatever the display scale.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

    ReportFile report;
    if (!options->reportPath.empty() && !report.open(options->reportPath)) {
        complain(L"cannot open the report file " + options->reportPath);
        return 3;
    }
    DemoGame game(report);
    if (!game.create(*options)) {
        complain(L"cannot create the window");
        return 4;
    }
    return game.run();
}

// GdiCopyBench: what one GDI copy of a 1920x1080 client area into a Direct3D 11 texture costs,
// against a plain memcpy of the same bytes: straight into a GDI-compatible texture through its DC
// (possible only on the render thread, since no Direct3D call may run while a texture DC is out),
// and the GDI backend's way, BitBlt into a DIB section and an upload, for the whole area and for
// the part a 2x view needs (a quarter, plus the margin). The BitBlt alone is what the backend's
// worker spends outside the device.
//
// The source is a window of a second copy of this program (as a game's window would be) and,
// for comparison, a window of this process. Each figure is the mean over many frames and, except
// for the BitBlt alone, includes waiting for the device to finish the frame. Prints figures only;
// it judges nothing.
//
// Usage: GdiCopyBench [frames]      (default 200)
#include "capture/FrameTexture.h"
#include "capture/GdiBackend.h"
#include "capture/GraphicsDevice.h"

#include <windows.h>

#include <d3d11.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t kHostClass[] = L"LumenvikGdiCopyBenchSource";
constexpr wchar_t kHostOption[] = L"--source-window";
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Fine detail and colour everywhere, so that no stage can take a short cut over flat areas.
LRESULT CALLBACK sourceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_CLOSE) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    for (int y = 0; y < kHeight; y += 8) {
        for (int x = 0; x < kWidth; x += 8) {
            const RECT cell{x, y, x + 8, y + 8};
            HBRUSH brush = CreateSolidBrush(RGB(x * 255 / kWidth, y * 255 / kHeight, ((x ^ y) & 8) ? 255 : 0));
            FillRect(dc, &cell, brush);
            DeleteObject(brush);
        }
    }
    EndPaint(hwnd, &paint);
    return 0;
}

HWND makeSourceWindow() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = sourceProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kHostClass;
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, kHostClass, L"GdiCopyBench source", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(window);
    return window;
}

int runSourceWindow() {
    if (!makeSourceWindow()) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

// Straight into a GDI-compatible texture through its DC.
bool copyThroughTextureDc(HDC source, ID3D11Texture2D* target, const RECT& area) {
    ComPtr<IDXGISurface1> surface;
    HDC dc = nullptr;
    if (FAILED(target->QueryInterface(IID_PPV_ARGS(&surface))) || FAILED(surface->GetDC(FALSE, &dc))) return false;
    const BOOL copied = BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, source,
                               area.left, area.top, SRCCOPY);
    surface->ReleaseDC(nullptr);
    return copied != FALSE;
}

void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

double nowMs() {
    LARGE_INTEGER counter{}, frequency{};
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

ComPtr<ID3D11Texture2D> makeTexture(ID3D11Device* device, bool gdiCompatible) {
    const D3D11_TEXTURE2D_DESC desc = frameTextureDesc(kWidth, kHeight, DXGI_FORMAT_B8G8R8A8_UNORM, gdiCompatible);
    ComPtr<ID3D11Texture2D> texture;
    device->CreateTexture2D(&desc, nullptr, &texture);
    return texture;
}

// Waits until the device has done everything submitted so far.
void finish(ID3D11Device* device, ID3D11DeviceContext* context) {
    D3D11_QUERY_DESC desc{D3D11_QUERY_EVENT, 0};
    ComPtr<ID3D11Query> query;
    if (FAILED(device->CreateQuery(&desc, &query))) return;
    context->End(query.Get());
    BOOL done = FALSE;
    while (context->GetData(query.Get(), &done, sizeof done, 0) == S_FALSE) SwitchToThread();
}

// Whether the centre of the texture shows the source's picture rather than nothing.
bool showsPicture(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture) {
    D3D11_TEXTURE2D_DESC desc{};
    texture->GetDesc(&desc);
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.MiscFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ComPtr<ID3D11Texture2D> staging;
    if (FAILED(device->CreateTexture2D(&desc, nullptr, &staging))) return false;
    context->CopyResource(staging.Get(), texture);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (FAILED(context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped))) return false;
    uint32_t lit = 0;
    for (int y = kHeight / 2; y < kHeight / 2 + 16; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mapped.pData) +
                                                            static_cast<size_t>(y) * mapped.RowPitch);
        for (int x = kWidth / 2; x < kWidth / 2 + 16; ++x) lit += (row[x] & 0xFFFFFF) != 0;
    }
    context->Unmap(staging.Get(), 0);
    return lit > 128;
}

// Mean milliseconds per call over frames calls, after a few unmeasured ones.
double measure(int frames, const std::function<bool()>& once, bool& allSucceeded) {
    allSucceeded = true;
    for (int i = 0; i < 10; ++i) allSucceeded = once() && allSucceeded;
    const double start = nowMs();
    for (int i = 0; i < frames; ++i) allSucceeded = once() && allSucceeded;
    return (nowMs() - start) / frames;
}

PROCESS_INFORMATION startSourceProcess() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\" " + kHostOption;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return PROCESS_INFORMATION{};
    return process;
}

HWND waitForSourceWindow(DWORD processId) {
    for (int i = 0; i < 500; ++i) {
        for (HWND window = FindWindowW(kHostClass, nullptr); window;
             window = FindWindowExW(nullptr, window, kHostClass, nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == processId && IsWindowVisible(window)) return window;
        }
        Sleep(20);
    }
    return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && wcscmp(argv[1], kHostOption) == 0) return runSourceWindow();
    const int frames = argc > 1 ? std::max(1, _wtoi(argv[1])) : 200;

    GraphicsDevice graphics;
    if (!graphics.create()) {
        std::fprintf(stderr, "no Direct3D 11 device\n");
        return 1;
    }
    ID3D11Device* device = graphics.device();
    ID3D11DeviceContext* context = graphics.context();
    ComPtr<ID3D11Texture2D> gdiTexture = makeTexture(device, true);
    ComPtr<ID3D11Texture2D> plainTexture = makeTexture(device, false);
    if (!gdiTexture || !plainTexture) {
        std::fprintf(stderr, "texture creation failed\n");
        return 1;
    }

    // The floor: the same bytes moved once by the CPU.
    const size_t bytes = size_t{kWidth} * kHeight * 4;
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes, 0);
    bool ignored = true;
    const double memcpyMs = measure(frames, [&] {
        std::memcpy(to.data(), from.data(), bytes);
        from[to[bytes / 2] % bytes] ^= 1;  // keeps the copy from being optimised away
        return true;
    }, ignored);

    PROCESS_INFORMATION sourceProcess = startSourceProcess();
    HWND foreign = sourceProcess.hProcess ? waitForSourceWindow(sourceProcess.dwProcessId) : nullptr;
    HWND own = makeSourceWindow();
    // Let both windows paint and the compositor settle.
    for (int i = 0; i < 50; ++i) {
        pumpMessages();
        Sleep(10);
    }

    std::printf("GDI copy of a %dx%d client area, mean of %d frames, device work included\n", kWidth, kHeight,
                frames);
    std::printf("%-58s %9.3f ms  %7.2f x memcpy\n", "memcpy of the same bytes (floor)", memcpyMs, 1.0);

    const RECT whole{0, 0, kWidth, kHeight};
    // A 2x view in the middle and the backend's margin around it.
    const LONG margin = static_cast<LONG>(kGdiViewMarginPx);
    const RECT quarter{kWidth / 4 - margin, kHeight / 4 - margin, kWidth * 3 / 4 + margin, kHeight * 3 / 4 + margin};
    GdiFrameBuffer buffer;
    const struct {
        const char* name;
        HWND window;
    } sources[] = {{"another process's window", foreign}, {"this process's window", own}};
    for (const auto& source : sources) {
        if (!source.window) {
            std::printf("%s: not available\n", source.name);
            continue;
        }
        HDC dc = GetDC(source.window);
        const struct {
            const char* name;
            ID3D11Texture2D* target;  // null: nothing reaches the device
            std::function<bool()> copy;
        } ways[] = {
            {"texture DC, whole", gdiTexture.Get(),
             [&] {
                 const bool ok = copyThroughTextureDc(dc, gdiTexture.Get(), whole);
                 finish(device, context);
                 return ok;
             }},
            {"DIB section BitBlt alone, whole", nullptr, [&] { return buffer.grab(dc, kWidth, kHeight, whole); }},
            {"DIB section + upload, whole", plainTexture.Get(),
             [&] {
                 const bool ok = buffer.grab(dc, kWidth, kHeight, whole);
                 buffer.upload(context, plainTexture.Get(), whole);
                 finish(device, context);
                 return ok;
             }},
            {"DIB section BitBlt alone, 2x view", nullptr, [&] { return buffer.grab(dc, kWidth, kHeight, quarter); }},
            {"DIB section + upload, 2x view", plainTexture.Get(),
             [&] {
                 const bool ok = buffer.grab(dc, kWidth, kHeight, quarter);
                 buffer.upload(context, plainTexture.Get(), quarter);
                 finish(device, context);
                 return ok;
             }},
        };
        for (const auto& way : ways) {
            bool succeeded = true;
            const double ms = measure(frames, way.copy, succeeded);
            char label[128];
            std::snprintf(label, sizeof label, "%s, %s", source.name, way.name);
            const bool empty = way.target && !showsPicture(device, context, way.target);
            std::printf("%-58s %9.3f ms  %7.2f x memcpy%s%s\n", label, ms, ms / memcpyMs,
                        succeeded ? "" : "  (some copies failed)", empty ? "  (picture empty)" : "");
        }
        ReleaseDC(source.window, dc);
    }

    buffer.release();
    if (own) DestroyWindow(own);
    if (foreign) PostMessageW(foreign, WM_CLOSE, 0, 0);
    if (sourceProcess.hProcess) {
        WaitForSingleObject(sourceProcess.hProcess, 5000);
        CloseHandle(sourceProcess.hThread);
        CloseHandle(sourceProcess.hProcess);
    }
    return 0;
}

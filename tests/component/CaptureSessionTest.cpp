#include "capture/CaptureSession.h"
#include "capture/FrameTexture.h"
#include "capture/GdiBackend.h"
#include "capture/GraphicsDevice.h"
#include "text/Log.h"

#include "CaptureTestSupport.h"
#include "DesktopTestSupport.h"
#include "TestLog.h"
#include "TextureReadback.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <d3d11.h>
#include <dwmapi.h>
#include <wrl/client.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using Microsoft::WRL::ComPtr;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr wchar_t kPatternClass[] = L"LumenvikCaptureTestPattern";
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;
constexpr DWORD kTimeoutMs = 10000;

// Quadrant colours of the pattern window, as 0x00RRGGBB.
constexpr uint32_t kTopLeft = 0xFF0000;
constexpr uint32_t kTopRight = 0x00FF00;
constexpr uint32_t kBottomLeft = 0x0000FF;
constexpr uint32_t kBottomRight = 0xFFFFFF;

COLORREF colourRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The top-left quadrant's colour; a test changes it to see a changed picture stored.
std::atomic<uint32_t> gTopLeft{kTopLeft};

// Paints four coloured quadrants over whatever size the client area has.
LRESULT CALLBACK patternProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    const LONG midX = client.right / 2;
    const LONG midY = client.bottom / 2;
    const struct {
        RECT area;
        uint32_t colour;
    } quadrants[] = {{{0, 0, midX, midY}, gTopLeft.load()},
                     {{midX, 0, client.right, midY}, kTopRight},
                     {{0, midY, midX, client.bottom}, kBottomLeft},
                     {{midX, midY, client.right, client.bottom}, kBottomRight}};
    for (const auto& q : quadrants) {
        HBRUSH brush = CreateSolidBrush(colourRef(q.colour));
        FillRect(dc, &q.area, brush);
        DeleteObject(brush);
    }
    EndPaint(hwnd, &paint);
    return 0;
}

// A borderless window of this process whose client area shows the pattern at (100, 100).
HWND makePatternWindow() {
    registerTestWindowClass(kPatternClass, patternProc);
    return createTestWindow(kPatternClass, L"Capture pattern", WS_POPUP | WS_VISIBLE,
                            RECT{100, 100, 100 + kClientWidth, 100 + kClientHeight});
}

HMONITOR monitorOf(HWND window) { return MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST); }

// The bench's virtual display runs at 60 Hz.
constexpr int64_t kDisplayRefreshIntervalUs = 1000000 / 60;

int64_t nowUs() {
    LARGE_INTEGER counter{}, frequency{};
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<int64_t>(static_cast<double>(counter.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart));
}

// A source frame whose every pixel names its own coordinates, so that a copy shows where it
// was cut from.
uint32_t coordinateColour(uint32_t x, uint32_t y) { return (x & 0xFFF) << 12 | (y & 0xFFF); }

ComPtr<ID3D11Texture2D> clientSizedTexture(ID3D11Device* device, bool gdiCompatible) {
    const D3D11_TEXTURE2D_DESC desc =
        frameTextureDesc(kClientWidth, kClientHeight, DXGI_FORMAT_B8G8R8A8_UNORM, gdiCompatible);
    ComPtr<ID3D11Texture2D> texture;
    device->CreateTexture2D(&desc, nullptr, &texture);
    return texture;
}

ComPtr<ID3D11Texture2D> coordinateTexture(ID3D11Device* device, uint32_t width, uint32_t height, DXGI_FORMAT format) {
    std::vector<uint32_t> data(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) data[size_t{y} * width + x] = coordinateColour(x, y);
    const D3D11_TEXTURE2D_DESC desc = frameTextureDesc(width, height, format, false);
    const D3D11_SUBRESOURCE_DATA initial{data.data(), width * 4, 0};
    ComPtr<ID3D11Texture2D> texture;
    device->CreateTexture2D(&desc, &initial, &texture);
    return texture;
}

// The pattern at the corners and the middle of each quadrant.
void expectPattern(const TexturePixels& pixels, const char* what) {
    ASSERT_EQ(pixels.width, static_cast<uint32_t>(kClientWidth)) << what;
    ASSERT_EQ(pixels.height, static_cast<uint32_t>(kClientHeight)) << what;
    const struct {
        uint32_t x, y, colour;
    } probes[] = {{0, 0, kTopLeft},      {319, 239, kTopLeft},    {320, 0, kTopRight},       {639, 239, kTopRight},
                  {0, 240, kBottomLeft}, {319, 479, kBottomLeft}, {320, 240, kBottomRight}, {639, 479, kBottomRight},
                  {160, 120, kTopLeft},  {480, 360, kBottomRight}};
    for (const auto& p : probes) EXPECT_EQ(pixels.at(p.x, p.y), p.colour) << what << " at " << p.x << "," << p.y;
}

class CaptureSessionTest : public CaptureFixture {
protected:
    CaptureSessionTest() : CaptureFixture(L"capture.log", makePatternWindow) {}

    // Starts the session on the pattern window; the system offers only GDI here.
    void startOnGdi() {
        ASSERT_TRUE(session_.start(window_, monitorOf(window_)));
        ASSERT_STREQ(session_.backendName(), L"GDI BitBlt");
    }

    // Polls until a frame is served; fails the test after the time-out.
    void waitForFrame(ComPtr<ID3D11Texture2D>& texture, uint32_t& width, uint32_t& height) {
        ASSERT_TRUE(waitFor([&] { return session_.latestFrame(texture, width, height); }, {}, kTimeoutMs));
    }

    // Started on GDI, a first frame served, then nobody asks for frames: the copier sleeps.
    void startAndLetTheCopierSleep(ComPtr<ID3D11Texture2D>& texture, uint32_t& width, uint32_t& height) {
        startOnGdi();
        waitForFrame(texture, width, height);
        Sleep(500);
    }

    // Frames now come from the test alone, stored as the window capture's; the GDI worker, asked
    // for none, goes to sleep.
    void takeOverFrames() {
        session_.markRunning(CaptureBackend::Wgc);
        Sleep(500);
    }

    // Calls latestFrame every millisecond for a while, as the render step does.
    void pollFor(DWORD ms) {
        ComPtr<ID3D11Texture2D> texture;
        uint32_t width = 0, height = 0;
        runFor(ms, [&] { session_.latestFrame(texture, width, height); }, 1);
    }
};

TEST_F(CaptureSessionTest, FallsThroughToGdiAndServesTheClientPicture) {
    startOnGdi();
    EXPECT_TRUE(session_.running());
    EXPECT_FALSE(session_.framesArriveOnPoll()) << "GDI frames come from its worker";

    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    waitForFrame(texture, width, height);
    EXPECT_EQ(width, static_cast<uint32_t>(kClientWidth));
    EXPECT_EQ(height, static_cast<uint32_t>(kClientHeight));
    expectPattern(readTexture(device_.device(), device_.context(), texture.Get()), "session");

    // Each backend is tried in turn, and only its failure leads to the next.
    const std::string text = log_.text();
    char started[96];
    // The program's %p prints 16 upper-case digits.
    snprintf(started, sizeof started, "GDI BitBlt capture started for HWND=%016llX size=640x480",
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window_)));
    const std::vector<std::string> order = {
        "Windows.Graphics.Capture не поддерживается этой системой",
        "WGC недоступен, пробую DXGI Desktop Duplication. Оверлей должен быть исключён из захвата.",
        "DuplicateOutput failed: 0x80004001",
        "Пробую GDI BitBlt: WGC и DXGI недоступны",
        started,
        "Capture texture 640x480 format=87",
    };
    size_t at = 0;
    for (const std::string& line : order) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << text;
        at = found + line.size();
    }
    EXPECT_THAT(text, Not(HasSubstr("Не удалось запустить захват окна")));
}

// The GDI backend's buffer: the whole client area first, later only the part the view needs,
// each in its place, leaving the rest of the texture as it was.
TEST_F(CaptureSessionTest, GdiBufferCopiesTheWholeClientOrOnlyAPartInPlace) {
    GdiFrameBuffer buffer;
    HDC source = GetDC(window_);
    ASSERT_NE(source, nullptr);
    ComPtr<ID3D11Texture2D> whole = clientSizedTexture(device_.device(), false);
    ComPtr<ID3D11Texture2D> part = coordinateTexture(device_.device(), kClientWidth, kClientHeight,
                                                     DXGI_FORMAT_B8G8R8A8_UNORM);
    ASSERT_TRUE(whole && part);
    const RECT all{0, 0, kClientWidth, kClientHeight};
    const RECT middle{300, 200, 340, 280};  // across all four quadrants
    EXPECT_TRUE(buffer.grab(source, kClientWidth, kClientHeight, all));
    buffer.upload(device_.context(), whole.Get(), all);
    EXPECT_TRUE(buffer.grab(source, kClientWidth, kClientHeight, middle));
    buffer.upload(device_.context(), part.Get(), middle);
    ReleaseDC(window_, source);
    expectPattern(readTexture(device_.device(), device_.context(), whole.Get()), "whole");

    const TexturePixels pixels = readTexture(device_.device(), device_.context(), part.Get());
    ASSERT_EQ(pixels.width, static_cast<uint32_t>(kClientWidth));
    const struct {
        uint32_t x, y, colour;
    } probes[] = {{300, 200, kTopLeft}, {339, 200, kTopRight}, {300, 279, kBottomLeft}, {339, 279, kBottomRight},
                  {299, 200, coordinateColour(299, 200)}, {340, 279, coordinateColour(340, 279)},
                  {320, 199, coordinateColour(320, 199)}, {320, 280, coordinateColour(320, 280)},
                  {0, 0, coordinateColour(0, 0)}};
    for (const auto& p : probes) EXPECT_EQ(pixels.at(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(CaptureSessionTest, CopiesWhileFramesAreWantedAtTheRefreshCadenceAndStoresOnlyChanges) {
    startOnGdi();
    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    waitForFrame(texture, width, height);
    ID3D11Texture2D* const first = texture.Get();

    // Nobody asks for frames: the worker goes to sleep and copies nothing.
    Sleep(500);
    const uint64_t idle = session_.grabCount();
    Sleep(300);
    EXPECT_EQ(session_.grabCount(), idle);

    // Asked for on every millisecond, as the render step does: one copy per refresh interval of
    // the bench's 60 Hz display, never more, and (the cadence counts from the due times) not
    // much fewer even on a loaded machine.
    const uint64_t grabsBefore = session_.grabCount();
    const uint64_t framesBefore = session_.frameCount();
    const int64_t start = nowUs();
    pollFor(1000);
    const int64_t elapsed = nowUs() - start;
    const uint64_t copied = session_.grabCount() - grabsBefore;
    EXPECT_LE(copied, static_cast<uint64_t>(elapsed / kDisplayRefreshIntervalUs + 2));
    EXPECT_GE(copied, static_cast<uint64_t>(elapsed / kDisplayRefreshIntervalUs / 2));
    // The picture stood still: none of those copies was stored, so none would be drawn.
    EXPECT_EQ(session_.frameCount(), framesBefore);

    // A change is stored, into the same texture (which is not logged again).
    gTopLeft = 0x808000;
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
    ComPtr<ID3D11Texture2D> changed;
    ASSERT_TRUE(waitFor([&] { return session_.latestFrame(changed, width, height) && session_.frameCount() > framesBefore; },
                        {}, kTimeoutMs));
    gTopLeft = kTopLeft;
    EXPECT_EQ(changed.Get(), first);
    EXPECT_EQ(readTexture(device_.device(), device_.context(), changed.Get()).at(10, 10), 0x808000u);
    EXPECT_EQ(countOf(log_.text(), "Capture texture"), 1u);
}

// After a sleep the view may be anywhere, so the first copy is whole; a switch-on names its view
// before it wakes the copier, and that copy is then only the view's part.
TEST_F(CaptureSessionTest, TheFirstCopyAfterASleepIsTheViewNamedBeforeTheWakeOrTheWhole) {
    startOnGdi();
    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    waitForFrame(texture, width, height);
    const struct {
        const char* what;
        bool nameView;
        bool whole;
    } cases[] = {{"the view named before the wake", true, false}, {"no view named since the sleep", false, true}};
    for (const auto& c : cases) {
        Sleep(500);  // nobody asks for frames: the copier sleeps
        if (c.nameView) session_.setViewArea(ViewArea{0.25f, 0.25f, 0.75f, 0.75f});
        FrameFreshness fresh;
        ASSERT_TRUE(waitFor([&] { return session_.latestFrame(texture, width, height, &fresh) &&
                                         fresh.wake == session_.wakeGeneration(); }, {}, kTimeoutMs))
            << c.what;
        const RECT& area = fresh.area;
        const bool whole = area.left == 0 && area.top == 0 && area.right == kClientWidth && area.bottom == kClientHeight;
        EXPECT_EQ(whole, c.whole) << c.what << ": " << area.left << "," << area.top << "-" << area.right << ","
                                  << area.bottom;
        // Either way the view's middle is in what was copied.
        EXPECT_TRUE(area.left <= kClientWidth / 2 && area.right > kClientWidth / 2 && area.top <= kClientHeight / 2 &&
                    area.bottom > kClientHeight / 2)
            << c.what;
    }
}

// Only a request for frames ends the copier's sleep, as only it counts the wake: a request for a
// copy at once (a view that moved) leaves it asleep, so that no copy from after the sleep passes
// for one from before it.
TEST_F(CaptureSessionTest, ARequestForACopyAtOnceDoesNotEndASleep) {
    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    startAndLetTheCopierSleep(texture, width, height);
    const uint64_t grabs = session_.grabCount();
    const uint32_t wakes = session_.wakeGeneration();
    session_.requestCopyNow();
    Sleep(200);
    EXPECT_EQ(session_.grabCount(), grabs);
    EXPECT_EQ(session_.wakeGeneration(), wakes);

    // A request for frames then wakes it, counted.
    FrameFreshness fresh;
    ASSERT_TRUE(waitFor([&] { return session_.latestFrame(texture, width, height, &fresh) &&
                                     session_.grabCount() > grabs; }, {}, kTimeoutMs));
    EXPECT_EQ(session_.wakeGeneration(), wakes + 1);
}

// A copier stopped while asleep starts awake: the first request of the new start ends no sleep,
// so its first frame is current and no whole copy more is waited for.
TEST_F(CaptureSessionTest, AStartAfterAStopWhileAsleepCountsNoWake) {
    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    startAndLetTheCopierSleep(texture, width, height);
    session_.stop();

    startOnGdi();
    const uint32_t wakes = session_.wakeGeneration();
    FrameFreshness fresh;
    ASSERT_TRUE(waitFor([&] { return session_.latestFrame(texture, width, height, &fresh); }, {}, kTimeoutMs));
    EXPECT_EQ(session_.wakeGeneration(), wakes);
    EXPECT_EQ(fresh.wake, session_.wakeGeneration());
}

// The render step asks for the latest frame on every tick; an upload of up to 8 MB must not
// make it wait, and a stop meanwhile must neither wait for it nor let that frame in.
TEST_F(CaptureSessionTest, AFrameIsUploadedWithoutHoldingUpTheLatestFrameOrAStop) {
    startOnGdi();
    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    waitForFrame(texture, width, height);
    takeOverFrames();

    HANDLE inFill = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const auto slowFill = [&](ID3D11Texture2D*, bool) {
        SetEvent(inFill);
        WaitForSingleObject(release, kTimeoutMs);
        return CaptureSession::FillResult::Copied;
    };
    const CaptureSession::CopyShape shape{kClientWidth, kClientHeight, DXGI_FORMAT_B8G8R8A8_UNORM};

    const uint64_t before = session_.frameCount();
    bool stored = false;
    std::thread storer([&] { stored = session_.storeFrameWith(shape, slowFill); });
    ASSERT_EQ(WaitForSingleObject(inFill, kTimeoutMs), WAIT_OBJECT_0);
    // Asked on a thread of its own, so that a held lock shows as a time-out, not a hung test.
    std::atomic<bool> served{false};
    std::thread reader([&] {
        ComPtr<ID3D11Texture2D> latest;
        uint32_t w = 0, h = 0;
        served = session_.latestFrame(latest, w, h);
    });
    EXPECT_TRUE(waitFor([&] { return served.load(); }, {}, 3000)) << "latestFrame waited for the upload";
    EXPECT_EQ(session_.frameCount(), before) << "counted before it was copied";
    SetEvent(release);
    storer.join();
    reader.join();
    EXPECT_TRUE(stored);
    EXPECT_EQ(session_.frameCount(), before + 1);

    ResetEvent(release);
    std::thread late([&] { stored = session_.storeFrameWith(shape, slowFill); });
    ASSERT_EQ(WaitForSingleObject(inFill, kTimeoutMs), WAIT_OBJECT_0);
    session_.stop();
    SetEvent(release);
    late.join();
    EXPECT_FALSE(stored) << "a frame begun before the stop";
    EXPECT_FALSE(session_.latestFrame(texture, width, height));
    CloseHandle(inFill);
    CloseHandle(release);
}

// A wait for a frame sleeps on the stored event: it must be set for every frame that renews the
// picture's freshness, an unchanged one too, and for no frame that was dropped.
TEST_F(CaptureSessionTest, TheStoredEventIsSetForEveryFrameServedAndNoFrameDropped) {
    startOnGdi();
    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    waitForFrame(texture, width, height);
    takeOverFrames();
    const HANDLE stored = session_.frameStoredEvent();
    ASSERT_NE(stored, nullptr);
    WaitForSingleObject(stored, 0);  // what the worker's copies left

    using Fill = CaptureSession::FillResult;
    const CaptureSession::CopyShape shape{kClientWidth, kClientHeight, DXGI_FORMAT_B8G8R8A8_UNORM};
    const struct {
        Fill fill;
        bool stopFirst;
        bool set;
    } cases[] = {{Fill::Copied, false, true}, {Fill::Unchanged, false, true}, {Fill::Failed, false, false},
                 {Fill::Copied, true, false}};
    for (const auto& c : cases) {
        if (c.stopFirst) session_.stop();
        session_.storeFrameWith(shape, [&](ID3D11Texture2D*, bool) { return c.fill; });
        EXPECT_EQ(WaitForSingleObject(stored, 0) == WAIT_OBJECT_0, c.set)
            << static_cast<int>(c.fill) << (c.stopFirst ? " after a stop" : "");
    }
}

// Without an overlay excluded from capture, duplicating the desktop would show the overlay too.
TEST_F(CaptureSessionTest, SkipsDesktopDuplicationWhenTheOverlayWouldBeCaptured) {
    session_.setDuplicationAllowed(false);
    startOnGdi();
    const std::string text = log_.text();
    EXPECT_THAT(text, HasSubstr("DXGI Desktop Duplication пропускаю: оверлей не исключён из захвата"));
    EXPECT_THAT(text, Not(HasSubstr("DuplicateOutput")));
    EXPECT_THAT(text, Not(HasSubstr("пробую DXGI Desktop Duplication")));
}

TEST_F(CaptureSessionTest, StopAndReleaseAreSafeAtAnyTime) {
    CaptureSession fresh;
    fresh.stop();
    fresh.release();
    fresh.release();
    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    EXPECT_FALSE(fresh.latestFrame(texture, width, height));
    EXPECT_FALSE(fresh.start(window_, monitorOf(window_))) << "no device";
    EXPECT_STREQ(fresh.backendName(), L"none");

    startOnGdi();
    waitForFrame(texture, width, height);
    session_.stop();
    session_.stop();
    EXPECT_FALSE(session_.running());
    EXPECT_STREQ(session_.backendName(), L"none");
    EXPECT_EQ(session_.targetWindow(), nullptr);
    ComPtr<ID3D11Texture2D> afterStop;
    EXPECT_FALSE(session_.latestFrame(afterStop, width, height));
    EXPECT_FALSE(session_.storeFrameWith({kClientWidth, kClientHeight, DXGI_FORMAT_B8G8R8A8_UNORM},
                                         [](ID3D11Texture2D*, bool) { return CaptureSession::FillResult::Copied; }))
        << "a frame arriving after stop";
    EXPECT_FALSE(session_.latestFrame(afterStop, width, height));

    // A new start counts from zero.
    startOnGdi();
    EXPECT_EQ(session_.frameCount(), 0u);
    waitForFrame(afterStop, width, height);
    session_.release();
    session_.release();
    EXPECT_FALSE(session_.start(window_, monitorOf(window_))) << "released";
}

TEST_F(CaptureSessionTest, EmptyClientAreaStoresNothingAndResizeMakesANewTexture) {
    startOnGdi();
    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    waitForFrame(texture, width, height);
    ID3D11Texture2D* const first = texture.Get();

    ASSERT_TRUE(SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    pumpMessages();
    RECT client{};
    GetClientRect(window_, &client);
    ASSERT_EQ(client.right, 0);
    Sleep(100);  // a copy the worker began before the resize ends first
    const uint64_t before = session_.frameCount();
    pollFor(200);
    EXPECT_EQ(session_.frameCount(), before);
    ASSERT_TRUE(session_.latestFrame(texture, width, height)) << "the last frame stays";
    EXPECT_EQ(texture.Get(), first);
    EXPECT_EQ(width, static_cast<uint32_t>(kClientWidth));

    ASSERT_TRUE(SetWindowPos(window_, nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    UpdateWindow(window_);
    // The copier may grab the resized window once before it has repainted; the next copy differs
    // and is stored, so the wait is for the painted picture at the new size.
    ASSERT_TRUE(waitFor(
        [&] {
            return session_.latestFrame(texture, width, height) && width == 320 &&
                   readTexture(device_.device(), device_.context(), texture.Get()).at(10, 10) == kTopLeft;
        },
        {}, kTimeoutMs));
    EXPECT_EQ(height, 240u);
    EXPECT_THAT(log_.text(), HasSubstr("Capture texture 320x240 format=87"));
    const TexturePixels pixels = readTexture(device_.device(), device_.context(), texture.Get());
    ASSERT_EQ(pixels.width, 320u);
    EXPECT_EQ(pixels.at(10, 10), kTopLeft);
    EXPECT_EQ(pixels.at(310, 230), kBottomRight);
}

TEST_F(CaptureSessionTest, FailedCopyDropsOnlyThatFrame) {
    startOnGdi();
    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    waitForFrame(texture, width, height);
    ID3D11Texture2D* const first = texture.Get();
    const uint64_t before = session_.frameCount();

    const auto failing = [](ID3D11Texture2D*, bool) { return CaptureSession::FillResult::Failed; };
    const CaptureSession::CopyShape shapes[] = {
        {kClientWidth, kClientHeight, DXGI_FORMAT_B8G8R8A8_UNORM},  // the texture in use
        {800, 600, DXGI_FORMAT_B8G8R8A8_UNORM},                     // a new size
    };
    for (const auto& shape : shapes) {
        EXPECT_FALSE(session_.storeFrameWith(shape, failing)) << shape.width;
        EXPECT_EQ(session_.frameCount(), before) << shape.width;
        ASSERT_TRUE(session_.latestFrame(texture, width, height)) << shape.width;
        EXPECT_EQ(texture.Get(), first) << shape.width;
        EXPECT_EQ(width, static_cast<uint32_t>(kClientWidth)) << shape.width;
    }

    // The window goes away under the running capture: nothing is copied and the last frame is served.
    DestroyWindow(window_);
    pumpMessages();
    Sleep(100);  // a copy the worker began before ends first
    const uint64_t gone = session_.frameCount();
    pollFor(200);
    EXPECT_EQ(session_.frameCount(), gone);
    ASSERT_TRUE(session_.latestFrame(texture, width, height));
    EXPECT_EQ(texture.Get(), first);
}

// Frames from the window capture and from desktop duplication arrive as textures of their own;
// the session crops them to the client area.
TEST_F(CaptureSessionTest, StoresCapturedTexturesCroppedToTheClientArea) {
    startOnGdi();
    takeOverFrames();
    const struct {
        const char* what;
        CaptureBackend backend;
        uint32_t frameWidth, frameHeight;
        uint32_t left, top;  // where the client area starts in the frame
    } cases[] = {
        {"window frame the size of the client: whole copy", CaptureBackend::Wgc, 640, 480, 0, 0},
        {"popup's frame larger than the client", CaptureBackend::Wgc, 800, 600, 0, 0},
        {"monitor frame: client at its screen position", CaptureBackend::DxgiDuplication, 1920, 1080, 100, 100},
    };
    for (const auto& c : cases) {
        session_.markRunning(c.backend);
        ComPtr<ID3D11Texture2D> source =
            coordinateTexture(device_.device(), c.frameWidth, c.frameHeight, DXGI_FORMAT_B8G8R8A8_UNORM);
        ASSERT_TRUE(source) << c.what;
        const uint64_t before = session_.frameCount();
        session_.storeFrame(source.Get());
        EXPECT_EQ(session_.frameCount(), before + 1) << c.what;

        ComPtr<ID3D11Texture2D> texture;
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(session_.latestFrame(texture, width, height)) << c.what;
        EXPECT_EQ(width, static_cast<uint32_t>(kClientWidth)) << c.what;
        EXPECT_EQ(height, static_cast<uint32_t>(kClientHeight)) << c.what;
        const TexturePixels pixels = readTexture(device_.device(), device_.context(), texture.Get());
        ASSERT_EQ(pixels.width, static_cast<uint32_t>(kClientWidth)) << c.what;
        for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{0, 0}, {639, 0}, {0, 479}, {639, 479}, {321, 123}})
            EXPECT_EQ(pixels.at(x, y), coordinateColour(c.left + x, c.top + y)) << c.what << " at " << x << "," << y;
    }

    // Another frame format makes a new texture of that format.
    session_.markRunning(CaptureBackend::Wgc);
    ComPtr<ID3D11Texture2D> other = coordinateTexture(device_.device(), 640, 480, DXGI_FORMAT_R8G8B8A8_UNORM);
    session_.storeFrame(other.Get());
    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(session_.latestFrame(texture, width, height));
    D3D11_TEXTURE2D_DESC desc{};
    texture->GetDesc(&desc);
    EXPECT_EQ(desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_THAT(log_.text(), HasSubstr("Capture texture 640x480 format=28"));
}

// A window with borders and a title bar: the window capture's frame starts at its visible frame,
// so the client area lies inside, offset by the border and the title bar.
TEST_F(CaptureSessionTest, CropsABorderedWindowsFrameToItsClientArea) {
    HWND bordered = createTestWindow(kPatternClass, L"Capture pattern with borders", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                     RECT{200, 150, 1000, 750});
    ASSERT_NE(bordered, nullptr);
    ASSERT_TRUE(session_.start(bordered, monitorOf(bordered)));
    takeOverFrames();

    RECT frame{};
    if (FAILED(DwmGetWindowAttribute(bordered, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame)))
        GetWindowRect(bordered, &frame);
    POINT origin{0, 0};
    ClientToScreen(bordered, &origin);
    RECT client{};
    GetClientRect(bordered, &client);
    const uint32_t left = static_cast<uint32_t>(origin.x - frame.left);
    const uint32_t top = static_cast<uint32_t>(origin.y - frame.top);
    ASSERT_GT(left, 0u) << "no border";
    ASSERT_GT(top, left) << "no title bar";

    ComPtr<ID3D11Texture2D> source = coordinateTexture(device_.device(), static_cast<uint32_t>(frame.right - frame.left),
                                                       static_cast<uint32_t>(frame.bottom - frame.top),
                                                       DXGI_FORMAT_B8G8R8A8_UNORM);
    ASSERT_TRUE(source);
    session_.storeFrame(source.Get());
    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(session_.latestFrame(texture, width, height));
    ASSERT_EQ(width, static_cast<uint32_t>(client.right));
    ASSERT_EQ(height, static_cast<uint32_t>(client.bottom));
    const TexturePixels pixels = readTexture(device_.device(), device_.context(), texture.Get());
    for (const auto& [x, y] : {std::pair<uint32_t, uint32_t>{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}})
        EXPECT_EQ(pixels.at(x, y), coordinateColour(left + x, top + y)) << x << "," << y;
    session_.stop();
    DestroyWindow(bordered);
}

}  // namespace

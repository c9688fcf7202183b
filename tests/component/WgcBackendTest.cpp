#include "capture/WgcBackend.h"

#include "capture/CaptureSession.h"
#include "capture/FrameTexture.h"
#include "capture/GraphicsDevice.h"
#include "text/Log.h"

#include "CaptureTestSupport.h"
#include "DesktopTestSupport.h"
#include "TestLog.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <d3d11.h>
#include <tlhelp32.h>
#include <wrl/client.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Microsoft::WRL::ComPtr;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr wchar_t kTargetClass[] = L"LumenvikWgcTestTarget";
constexpr DWORD kTimeoutMs = 10000;
constexpr uint32_t kFrameWidth = 64;
constexpr uint32_t kFrameHeight = 48;

bool runningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

size_t threadsOfThisProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    size_t count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

ULONG referencesOf(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

HWND makeTargetWindow() {
    registerTestWindowClass(kTargetClass, DefWindowProcW, RGB(255, 255, 255));
    return createTestWindow(kTargetClass, L"WGC target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 740, 580});
}

ComPtr<ID3D11Texture2D> frameTexture(ID3D11Device* device, uint32_t width = kFrameWidth, uint32_t height = kFrameHeight) {
    const D3D11_TEXTURE2D_DESC desc = frameTextureDesc(width, height, DXGI_FORMAT_B8G8R8A8_UNORM, false);
    ComPtr<ID3D11Texture2D> texture;
    device->CreateTexture2D(&desc, nullptr, &texture);
    return texture;
}

// ---- Stand-ins for the system's objects, as the frame handler sees them ----
// They live on the test's stack; their counts show that the handler gives back what it takes.

template <class... Interfaces>
class Fake : public Interfaces... {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        *object = find(riid);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }

    std::atomic<ULONG> references{1};

protected:
    virtual void* find(REFIID riid) = 0;
    virtual ~Fake() = default;
};

template <class... Interfaces>
class FakeInspectable : public Fake<Interfaces...> {
public:
    HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) override { return E_NOTIMPL; }
};

class FakeDevice final : public FakeInspectable<wgcabi::IDirect3DDevice> {
public:
    HRESULT STDMETHODCALLTYPE Trim() override { return S_OK; }

private:
    void* find(REFIID riid) override {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IInspectable) || riid == wgcabi::IDirect3DDevice::iid)
            return static_cast<wgcabi::IDirect3DDevice*>(this);
        return nullptr;
    }
};

class FakeSurface final : public FakeInspectable<wgcabi::IDirect3DSurface, wgcabi::IDirect3DDxgiInterfaceAccess> {
public:
    HRESULT STDMETHODCALLTYPE get_Description(wgcabi::Direct3DSurfaceDescription*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetInterface(REFIID riid, void** object) override {
        return texture->QueryInterface(riid, object);
    }

    // As the system's: a surface of the size the pool was made with, whatever the content's.
    void resize(ID3D11Device* device, wgcabi::SizeInt32 size) {
        texture = frameTexture(device, static_cast<uint32_t>(size.Width), static_cast<uint32_t>(size.Height));
    }

    ComPtr<ID3D11Texture2D> texture;
    bool offersDxgiAccess = true;

private:
    void* find(REFIID riid) override {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IInspectable) || riid == wgcabi::IDirect3DSurface::iid)
            return static_cast<wgcabi::IDirect3DSurface*>(this);
        if (riid == wgcabi::IDirect3DDxgiInterfaceAccess::iid && offersDxgiAccess)
            return static_cast<wgcabi::IDirect3DDxgiInterfaceAccess*>(this);
        return nullptr;
    }
};

class FakeFrame final : public FakeInspectable<wgcabi::IDirect3D11CaptureFrame, wgcabi::IClosable> {
public:
    explicit FakeFrame(FakeSurface& surface) : surface_(surface) {}

    HRESULT STDMETHODCALLTYPE get_Surface(wgcabi::IDirect3DSurface** value) override {
        if (whileGettingSurface) whileGettingSurface();
        surface_.AddRef();
        *value = &surface_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_SystemRelativeTime(wgcabi::TimeSpan* value) override {
        value->Duration = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ContentSize(wgcabi::SizeInt32* value) override {
        *value = contentSize;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        ++closes;
        if (whenClosed) whenClosed();
        return S_OK;
    }

    FakeSurface& surface() { return surface_; }

    wgcabi::SizeInt32 contentSize{static_cast<int32_t>(kFrameWidth), static_cast<int32_t>(kFrameHeight)};
    int closes = 0;
    std::function<void()> whileGettingSurface;
    std::function<void()> whenClosed;

private:
    void* find(REFIID riid) override {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IInspectable) || riid == wgcabi::IDirect3D11CaptureFrame::iid)
            return static_cast<wgcabi::IDirect3D11CaptureFrame*>(this);
        if (riid == wgcabi::IClosable::iid) return static_cast<wgcabi::IClosable*>(this);
        return nullptr;
    }

    FakeSurface& surface_;
};

class FakePool final : public FakeInspectable<wgcabi::IDirect3D11CaptureFramePool, wgcabi::IClosable> {
public:
    struct Recreation {
        wgcabi::IDirect3DDevice* device;
        wgcabi::DirectXPixelFormat format;
        int32_t buffers;
        wgcabi::SizeInt32 size;
    };

    HRESULT STDMETHODCALLTYPE Recreate(wgcabi::IDirect3DDevice* device, wgcabi::DirectXPixelFormat format,
                                       int32_t buffers, wgcabi::SizeInt32 size) override {
        recreations.push_back({device, format, buffers, size});
        if (frame && textureDevice) frame->surface().resize(textureDevice, size);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TryGetNextFrame(wgcabi::IDirect3D11CaptureFrame** result) override {
        ++takes;
        *result = nullptr;
        if (FAILED(takeResult)) return takeResult;
        if (frame) {
            frame->AddRef();
            *result = frame;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_FrameArrived(wgcabi::IFrameArrivedHandler* handler,
                                               EventRegistrationToken* token) override {
        frameHandler = handler;  // held, as the system's pool holds it
        token->value = 7;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE remove_FrameArrived(EventRegistrationToken token) override {
        if (token.value == 7) frameHandler.Reset();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateCaptureSession(wgcabi::IGraphicsCaptureItem*,
                                                   wgcabi::IGraphicsCaptureSession** result) override {
        *result = nullptr;
        if (FAILED(sessionResult) || !captureSession) return FAILED(sessionResult) ? sessionResult : E_NOTIMPL;
        captureSession->AddRef();
        *result = captureSession;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_DispatcherQueue(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Close() override {
        ++closes;
        return S_OK;
    }

    FakeFrame* frame = nullptr;
    ID3D11Device* textureDevice = nullptr;  // where the frame's surface is made anew after a Recreate
    HRESULT takeResult = S_OK;
    int takes = 0;
    std::vector<Recreation> recreations;
    ComPtr<wgcabi::IFrameArrivedHandler> frameHandler;
    wgcabi::IGraphicsCaptureSession* captureSession = nullptr;
    HRESULT sessionResult = S_OK;
    int closes = 0;

private:
    void* find(REFIID riid) override {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IInspectable) ||
            riid == wgcabi::IDirect3D11CaptureFramePool::iid)
            return static_cast<wgcabi::IDirect3D11CaptureFramePool*>(this);
        if (riid == wgcabi::IClosable::iid) return static_cast<wgcabi::IClosable*>(this);
        return nullptr;
    }
};

class FakeItem final : public FakeInspectable<wgcabi::IGraphicsCaptureItem> {
public:
    HRESULT STDMETHODCALLTYPE get_DisplayName(HSTRING*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Size(wgcabi::SizeInt32* value) override {
        *value = size;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_Closed(wgcabi::ICaptureItemClosedHandler* handler,
                                         EventRegistrationToken* token) override {
        if (FAILED(addClosedResult)) return addClosedResult;
        closedHandler = handler;
        token->value = 9;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE remove_Closed(EventRegistrationToken token) override {
        if (token.value == 9) closedHandler.Reset();
        return S_OK;
    }

    wgcabi::SizeInt32 size{640, 480};
    HRESULT addClosedResult = S_OK;
    ComPtr<wgcabi::ICaptureItemClosedHandler> closedHandler;

private:
    void* find(REFIID riid) override {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IInspectable) || riid == wgcabi::IGraphicsCaptureItem::iid)
            return static_cast<wgcabi::IGraphicsCaptureItem*>(this);
        return nullptr;
    }
};

class FakeCaptureSession final : public FakeInspectable<wgcabi::IGraphicsCaptureSession, wgcabi::IClosable> {
public:
    HRESULT STDMETHODCALLTYPE StartCapture() override {
        ++starts;
        return startResult;
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        ++closes;
        return S_OK;
    }

    HRESULT startResult = S_OK;
    int starts = 0;
    int closes = 0;

private:
    void* find(REFIID riid) override {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IInspectable) ||
            riid == wgcabi::IGraphicsCaptureSession::iid)
            return static_cast<wgcabi::IGraphicsCaptureSession*>(this);
        if (riid == wgcabi::IClosable::iid) return static_cast<wgcabi::IClosable*>(this);
        return nullptr;
    }
};

class FakePoolFactory final : public FakeInspectable<wgcabi::IDirect3D11CaptureFramePoolStatics2> {
public:
    HRESULT STDMETHODCALLTYPE CreateFreeThreaded(wgcabi::IDirect3DDevice*, wgcabi::DirectXPixelFormat, int32_t buffers,
                                                 wgcabi::SizeInt32 size, wgcabi::IDirect3D11CaptureFramePool** result) override {
        ++creations;
        lastBuffers = buffers;
        lastSize = size;
        pool->AddRef();
        *result = pool;
        return S_OK;
    }

    FakePool* pool = nullptr;
    int creations = 0;
    int32_t lastBuffers = 0;
    wgcabi::SizeInt32 lastSize{};

private:
    void* find(REFIID riid) override {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IInspectable) ||
            riid == wgcabi::IDirect3D11CaptureFramePoolStatics2::iid)
            return static_cast<wgcabi::IDirect3D11CaptureFramePoolStatics2*>(this);
        return nullptr;
    }
};

class WgcBackendTest : public CaptureFixture {
protected:
    WgcBackendTest() : CaptureFixture(L"wgc.log", makeTargetWindow) {}
};

void expectStoppedWithoutState(const CaptureSession& session) {
    EXPECT_EQ(session.wgcState(), nullptr);
    EXPECT_FALSE(session.running());
    EXPECT_EQ(session.backend(), CaptureBackend::None);
}

TEST_F(WgcBackendTest, WineRefusesWithOneLineAndKeepsNothing) {
    if (!runningUnderWine()) GTEST_SKIP() << "Windows.Graphics.Capture is supported here";
    const std::string unsupported = logLine("WARN", L"Windows.Graphics.Capture не поддерживается этой системой");
    const ULONG deviceReferences = referencesOf(device_.device());
    // The platform's first activation in the process starts a worker of its own; the threads
    // are counted from then on.
    size_t threadsBefore = 0;

    // Later starts find the factory kept by the first and end the same way.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(testing::Message() << "start " << attempt);
        const size_t logged = log_.text().size();
        EXPECT_FALSE(WgcBackend::start(session_, window_));
        const std::string added = log_.text().substr(logged);
        EXPECT_THAT(added, EndsWith(unsupported));
        EXPECT_EQ(countOf(added, "\r\n"), 1u) << added;
        expectStoppedWithoutState(session_);
        if (attempt == 1) threadsBefore = threadsOfThisProcess();
    }
    EXPECT_EQ(threadsOfThisProcess(), threadsBefore);
    EXPECT_EQ(referencesOf(device_.device()), deviceReferences);

    // Stopping after a failed start is harmless, as often as it comes.
    const size_t logged = log_.text().size();
    WgcBackend::stop(session_);
    WgcBackend::stop(session_);
    session_.stop();
    session_.stop();
    expectStoppedWithoutState(session_);
    EXPECT_EQ(log_.text().size(), logged);
}

TEST_F(WgcBackendTest, WindowsCapturesTheWindowUntilStopped) {
    if (runningUnderWine()) GTEST_SKIP() << "Windows.Graphics.Capture is not supported under Wine";
    ASSERT_TRUE(WgcBackend::start(session_, window_));
    EXPECT_NE(session_.wgcState(), nullptr);
    EXPECT_TRUE(session_.running());
    EXPECT_EQ(session_.backend(), CaptureBackend::Wgc);
    EXPECT_THAT(log_.text(), HasSubstr("[INFO] WGC capture started for HWND="));
    InvalidateRect(window_, nullptr, TRUE);
    EXPECT_TRUE(waitFor([&] { return session_.frameCount() > 0; }, {}, kTimeoutMs)) << "no frame arrived";
    WgcBackend::stop(session_);
    EXPECT_EQ(session_.wgcState(), nullptr);
    WgcBackend::stop(session_);
}

// ---- The frame handler, driven by a stand-in pool ----

struct FrameCase {
    const char* name;
    bool running;
    HRESULT takeResult;
    bool poolHasFrame;
    bool surfaceOffersDxgi;
    wgcabi::SizeInt32 contentSize;
    int frames;
    // What follows
    int takes;
    uint64_t stored;
    int recreations;
    const char* backendLine;  // the one line the backend logs for these frames, if any
};

constexpr wgcabi::SizeInt32 kPoolSize{static_cast<int32_t>(kFrameWidth), static_cast<int32_t>(kFrameHeight)};

const FrameCase kFrameCases[] = {
    {"frame of the pool's size: stored", true, S_OK, true, true, kPoolSize, 1, 1, 1, 0, nullptr},
    // The first frame still has the pool's old size and is dropped; the next has the new one.
    {"window grew: pool recreated once, the frame of the old size dropped", true, S_OK, true, true, {1920, 1080}, 2, 2,
     1, 1, "[INFO] WGC pool resized to 1920x1080\r\n"},
    {"minimised window (0 x 0): pool kept", true, S_OK, true, true, {0, 0}, 1, 1, 1, 0, nullptr},
    {"capture not running: frame not even taken", false, S_OK, true, true, {1920, 1080}, 1, 0, 0, 0, nullptr},
    {"pool empty: nothing", true, S_OK, false, true, kPoolSize, 1, 1, 0, 0, nullptr},
    {"TryGetNextFrame fails: logged, dropped", true, E_FAIL, true, true, kPoolSize, 1, 1, 0, 0,
     "[WARN] WGC FrameArrived: 0x80004005 "},
    {"surface without DXGI access: logged, dropped", true, S_OK, true, false, kPoolSize, 1, 1, 0, 0,
     "[WARN] WGC FrameArrived: 0x80004002 "},
};

TEST_F(WgcBackendTest, FrameHandlerStoresFramesAndFollowsTheContentSize) {
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        session_.stop();
        if (c.running) session_.markRunning(CaptureBackend::Wgc);

        FakeDevice device;
        FakeSurface surface;
        surface.texture = frameTexture(device_.device());
        ASSERT_NE(surface.texture, nullptr);
        surface.offersDxgiAccess = c.surfaceOffersDxgi;
        FakeFrame frame(surface);
        frame.contentSize = c.contentSize;
        FakePool pool;
        pool.frame = c.poolHasFrame ? &frame : nullptr;
        pool.textureDevice = device_.device();
        pool.takeResult = c.takeResult;
        const ULONG textureReferences = referencesOf(surface.texture.Get());
        const uint64_t storedBefore = session_.frameCount();

        const size_t logged = log_.text().size();
        {
            ComPtr<wgcabi::IFrameArrivedHandler> handler =
                WgcBackend::makeFrameHandler(session_, &device, kPoolSize, std::make_shared<WgcFrameGate>());
            ASSERT_NE(handler, nullptr);
            for (int i = 0; i < c.frames; ++i) EXPECT_EQ(handler->Invoke(&pool, nullptr), S_OK);
        }
        const std::string added = log_.text().substr(logged);

        EXPECT_EQ(pool.takes, c.takes);
        EXPECT_EQ(session_.frameCount() - storedBefore, c.stored);
        ASSERT_EQ(pool.recreations.size(), static_cast<size_t>(c.recreations));
        for (const FakePool::Recreation& r : pool.recreations) {
            EXPECT_EQ(r.device, &device);
            EXPECT_EQ(r.format, wgcabi::DirectXPixelFormat::B8G8R8A8UIntNormalized);
            EXPECT_EQ(r.buffers, 2);
            EXPECT_EQ(r.size.Width, c.contentSize.Width);
            EXPECT_EQ(r.size.Height, c.contentSize.Height);
        }
        if (c.backendLine) {
            EXPECT_EQ(countOf(added, c.backendLine), 1u) << added;
        }
        for (const char* line : {"WGC pool resized", "WGC FrameArrived"}) {
            if (!c.backendLine || std::string(c.backendLine).find(line) == std::string::npos) {
                EXPECT_THAT(added, Not(HasSubstr(line)));
            }
        }

        // Every frame taken goes back to the pool, and nothing the handler touched is held.
        const bool frameTaken = c.takes > 0 && c.poolHasFrame && SUCCEEDED(c.takeResult);
        EXPECT_EQ(frame.closes, frameTaken ? c.frames : 0);
        EXPECT_EQ(frame.references.load(), 1u);
        EXPECT_EQ(surface.references.load(), 1u);
        EXPECT_EQ(pool.references.load(), 1u);
        EXPECT_EQ(device.references.load(), 1u);
        if (c.recreations == 0) {
            EXPECT_EQ(referencesOf(surface.texture.Get()), textureReferences);
        }

        // The stored frame is the one of the pool's latest size.
        ComPtr<ID3D11Texture2D> latest;
        uint32_t width = 0, height = 0;
        EXPECT_EQ(session_.latestFrame(latest, width, height), c.stored > 0);
        if (c.stored > 0) {
            const wgcabi::SizeInt32 size = c.recreations > 0 ? c.contentSize : kPoolSize;
            EXPECT_EQ(width, static_cast<uint32_t>(size.Width));
            EXPECT_EQ(height, static_cast<uint32_t>(size.Height));
        }
    }
}

TEST_F(WgcBackendTest, CloseHandlerMarksTheSourceLostAndKeepsTheRest) {
    session_.markRunning(CaptureBackend::Wgc);
    ComPtr<wgcabi::ICaptureItemClosedHandler> handler = WgcBackend::makeClosedHandler(session_);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->Invoke(nullptr, nullptr), S_OK);
    EXPECT_FALSE(session_.running());
    EXPECT_EQ(session_.backend(), CaptureBackend::Wgc);
    EXPECT_THAT(log_.text(), HasSubstr(logLine("WARN", L"WGC: целевое окно закрыто")));

    // A frame after the close is not taken.
    FakeDevice device;
    FakePool pool;
    ComPtr<wgcabi::IFrameArrivedHandler> frames =
        WgcBackend::makeFrameHandler(session_, &device, kPoolSize, std::make_shared<WgcFrameGate>());
    EXPECT_EQ(frames->Invoke(&pool, nullptr), S_OK);
    EXPECT_EQ(pool.takes, 0);
}

TEST_F(WgcBackendTest, HandlersAnswerAsAgileDelegatesOfTheirEvent) {
    ComPtr<IUnknown> frameHandler =
        WgcBackend::makeFrameHandler(session_, nullptr, kPoolSize, std::make_shared<WgcFrameGate>());
    ComPtr<IUnknown> closedHandler = WgcBackend::makeClosedHandler(session_);
    struct Case {
        const char* name;
        IUnknown* handler;
        GUID iid;
        bool answers;
    };
    const Case cases[] = {
        {"frame handler: IUnknown", frameHandler.Get(), __uuidof(IUnknown), true},
        {"frame handler: IAgileObject", frameHandler.Get(), __uuidof(IAgileObject), true},
        {"frame handler: its delegate", frameHandler.Get(), wgcabi::IFrameArrivedHandler::iid, true},
        {"frame handler: the other delegate", frameHandler.Get(), wgcabi::ICaptureItemClosedHandler::iid, false},
        {"frame handler: IInspectable (delegates are not)", frameHandler.Get(), __uuidof(IInspectable), false},
        {"closed handler: IAgileObject", closedHandler.Get(), __uuidof(IAgileObject), true},
        {"closed handler: its delegate", closedHandler.Get(), wgcabi::ICaptureItemClosedHandler::iid, true},
        {"closed handler: the other delegate", closedHandler.Get(), wgcabi::IFrameArrivedHandler::iid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* object = reinterpret_cast<void*>(1);
        const HRESULT hr = c.handler->QueryInterface(c.iid, &object);
        EXPECT_EQ(SUCCEEDED(hr), c.answers);
        if (c.answers) {
            EXPECT_EQ(object, static_cast<void*>(c.handler));
            static_cast<IUnknown*>(object)->Release();
        } else {
            EXPECT_EQ(object, nullptr);
        }
        EXPECT_EQ(referencesOf(c.handler), 1u);
    }
}

// The start after the system has handed over its objects, with stand-ins for them: a failure
// at any step leaves nothing registered, open or held, and a session that neither runs nor
// holds state; a start that succeeds is undone the same way by stop.
TEST_F(WgcBackendTest, StartRollsBackEverythingOnFailureAndStopUndoesASuccess) {
    const struct {
        const char* name;
        wgcabi::SizeInt32 itemSize;
        HRESULT addClosed, createSession, startCapture;
        bool started;
        bool poolMade;
        bool sessionMade;
        const char* line;
    } cases[] = {
        {"StartCapture fails", {640, 480}, S_OK, S_OK, E_FAIL, false, true, true, "[WARN] StartWgc exception: 0x80004005 "},
        {"CreateCaptureSession fails", {640, 480}, S_OK, E_ACCESSDENIED, S_OK, false, true, false,
         "[WARN] StartWgc exception: 0x80070005 "},
        {"the Closed handler is refused", {640, 480}, E_INVALIDARG, S_OK, S_OK, false, true, false,
         "[WARN] StartWgc exception: 0x80070057 "},
        {"window too small", {199, 600}, S_OK, S_OK, S_OK, false, false, false,
         "[WARN] WGC: окно слишком маленькое для захвата: 199x600"},
        {"everything works", {640, 480}, S_OK, S_OK, S_OK, true, true, true, "[INFO] WGC capture started for HWND="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session_.stop();
        FakeDevice device;
        FakeItem item;
        item.size = c.itemSize;
        item.addClosedResult = c.addClosed;
        FakeCaptureSession capture;
        capture.startResult = c.startCapture;
        FakePool pool;
        pool.captureSession = &capture;
        pool.sessionResult = c.createSession;
        FakePoolFactory factory;
        factory.pool = &pool;

        const size_t logged = log_.text().size();
        WgcStartParts parts;
        parts.device = &device;
        parts.item = &item;
        parts.poolStatics = &factory;
        const bool started = WgcBackend::startWith(session_, window_, std::move(parts));
        const std::string added = log_.text().substr(logged);
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(countOf(added, c.line), 1u) << added;
        EXPECT_EQ(factory.creations, c.poolMade ? 1 : 0);
        if (c.poolMade) {
            EXPECT_EQ(factory.lastBuffers, 2);
            EXPECT_EQ(factory.lastSize.Width, c.itemSize.Width);
        }

        if (started) {
            ASSERT_NE(session_.wgcState(), nullptr);
            EXPECT_TRUE(session_.running());
            EXPECT_EQ(session_.backend(), CaptureBackend::Wgc);
            EXPECT_EQ(capture.starts, 1);
            EXPECT_NE(pool.frameHandler, nullptr);
            EXPECT_NE(item.closedHandler, nullptr);
            session_.stop();
        } else {
            EXPECT_THAT(added, Not(HasSubstr("WGC capture started")));
        }
        // Whatever happened, it is all undone now.
        expectStoppedWithoutState(session_);
        EXPECT_EQ(pool.frameHandler, nullptr) << "FrameArrived handler left registered";
        EXPECT_EQ(item.closedHandler, nullptr) << "Closed handler left registered";
        EXPECT_EQ(capture.closes, c.sessionMade ? 1 : 0);
        EXPECT_EQ(pool.closes, c.poolMade ? 1 : 0);
        EXPECT_EQ(device.references.load(), 1u);
        EXPECT_EQ(item.references.load(), 1u);
        EXPECT_EQ(capture.references.load(), 1u);
        EXPECT_EQ(pool.references.load(), 1u);
        EXPECT_EQ(factory.references.load(), 1u);
    }
}

// A frame still being handled while the capture stops, or while a device recovery releases the
// session and gives it a new device: the stop waits until the handler has given the frame back,
// and the old device's frame is never stored after the session runs again.
TEST_F(WgcBackendTest, AStopWaitsForTheFrameInFlightAndNothingOfTheOldDeviceIsStoredAfter) {
    GraphicsDevice newDevice;
    ASSERT_TRUE(newDevice.create());
    const struct {
        const char* name;
        bool newDevice;  // release, then init with another device, as a device recovery does
    } cases[] = {{"stop", false}, {"release and init with a new device", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session_.release();
        ASSERT_TRUE(session_.init(device_.device(), device_.context()));
        FakeDevice device;
        FakeItem item;
        FakeCaptureSession capture;
        FakePool pool;
        pool.captureSession = &capture;
        FakePoolFactory factory;
        factory.pool = &pool;
        WgcStartParts parts;
        parts.device = &device;
        parts.item = &item;
        parts.poolStatics = &factory;
        ASSERT_TRUE(WgcBackend::startWith(session_, window_, std::move(parts)));

        FakeSurface surface;
        surface.resize(device_.device(), item.size);
        FakeFrame frame(surface);
        frame.contentSize = item.size;
        pool.frame = &frame;
        HANDLE inSurface = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE letGo = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::atomic<int> order{0};
        std::atomic<int> frameClosedAt{0};
        std::atomic<int> stopReturnedAt{0};
        frame.whileGettingSurface = [&] {
            SetEvent(inSurface);
            WaitForSingleObject(letGo, kTimeoutMs);
        };
        frame.whenClosed = [&] { frameClosedAt = ++order; };

        // The system holds the handler while it calls it, as this thread does.
        ComPtr<wgcabi::IFrameArrivedHandler> handler = pool.frameHandler;
        ASSERT_NE(handler, nullptr);
        std::thread poolThread([&] { handler->Invoke(&pool, nullptr); });
        const bool handling = WaitForSingleObject(inSurface, kTimeoutMs) == WAIT_OBJECT_0;
        if (!handling) {
            SetEvent(letGo);
            poolThread.join();
            FAIL() << "the handler never asked for the surface";
        }

        std::thread mainWork([&] {
            if (c.newDevice) {
                session_.release();
                stopReturnedAt = ++order;
                session_.init(newDevice.device(), newDevice.context());
            } else {
                session_.stop();
                stopReturnedAt = ++order;
            }
            // Running again, as after the next start.
            session_.markRunning(CaptureBackend::Wgc);
        });
        Sleep(200);
        EXPECT_EQ(stopReturnedAt.load(), 0) << "the stop returned while a frame was being handled";
        SetEvent(letGo);
        poolThread.join();
        mainWork.join();
        CloseHandle(inSurface);
        CloseHandle(letGo);

        EXPECT_EQ(frame.closes, 1);
        EXPECT_GT(frameClosedAt.load(), 0);
        EXPECT_LT(frameClosedAt.load(), stopReturnedAt.load()) << "the stop returned before the handler left";
        EXPECT_EQ(session_.frameCount(), 0u) << "a frame of the old capture was stored";
        ComPtr<ID3D11Texture2D> latest;
        uint32_t width = 0, height = 0;
        EXPECT_FALSE(session_.latestFrame(latest, width, height));
        EXPECT_EQ(pool.frameHandler, nullptr);
        handler.Reset();
        EXPECT_EQ(device.references.load(), 1u);
    }
    session_.release();
    ASSERT_TRUE(session_.init(device_.device(), device_.context()));
}

}  // namespace

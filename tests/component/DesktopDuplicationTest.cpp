/*
 * Runs the capture session's DXGI duplication path against scripted fakes, so that lost access,
 * refused duplication and monitor moves happen on demand. A session is built from two functions,
 * one that finds a monitor's output and one that duplicates it; the tests replace the second or
 * both. The replacements reach a test's objects through the globals offered and fakeMonitors,
 * which have to be set before the session starts. Calls to latestFrame then poll the fake's
 * AcquireNextFrame, and its counters show whether the frames and references taken were given back.
 */
#include "capture/CaptureSession.h"
#include "capture/FrameTexture.h"

#include "CaptureTestSupport.h"
#include "DesktopTestSupport.h"
#include "TestLog.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <d3d11.h>
#include <dxgi1_2.h>
#include <wrl/client.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t kTargetClass[] = L"LumenvikDuplicationTestTarget";

// A WS_POPUP window without a border has a client area as large as the window itself: 740 - 100 =
// 640 by 580 - 100 = 480. The tests count on this when they expect 640 by 480 frames and compare
// the client origin with the window position.
HWND makeTargetWindow() {
    registerTestWindowClass(kTargetClass, DefWindowProcW, RGB(255, 255, 255));
    return createTestWindow(kTargetClass, L"Duplication target", WS_POPUP | WS_VISIBLE, RECT{100, 100, 740, 580});
}

// The platform's interfaces have no virtual destructor, by design.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// IUnknown and IDXGIObject of a stand-in that lives on the test's stack: it answers for
// Interface and the interfaces it derives from (Answered), and counts its references.
template <class Interface, class... Answered>
class FakeDxgiObject : public Interface {
public:
    // The fold expression compares riid with each type in Answered, so a derived class has to list
    // the interfaces between IDXGIObject and Interface itself, as FakeOutput does with
    // IDXGIOutput. One pointer serves them all because these interfaces form a single inheritance
    // chain.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDXGIObject) || ((riid == __uuidof(Answered)) || ...)) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, UINT, const void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPrivateDataInterface(REFGUID, const IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, UINT*, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetParent(REFIID, void**) override { return E_NOTIMPL; }

    // Starts at 1 for the test's own hold, so a count back at 1 means that the session has
    // returned each reference it took. Release deletes nothing at zero.
    std::atomic<ULONG> references{1};
};

// A desktop duplication that answers AcquireNextFrame from a script, one step per call, and
// counts what is taken and given back.
class FakeDuplication final : public FakeDxgiObject<IDXGIOutputDuplication, IDXGIOutputDuplication> {
public:
    struct Step {
        HRESULT result;
        ComPtr<IDXGIResource> resource;  // handed out on success; may be null
    };

    void STDMETHODCALLTYPE GetDesc(DXGI_OUTDUPL_DESC*) override {}
    // Uses up one step per call; once the script has run out it answers with a timeout and leaves
    // next where it is. A failed step takes no frame, so held and acquired stay the same. A
    // successful one counts as a frame taken even when its resource is null, so it has to be
    // released too.
    HRESULT STDMETHODCALLTYPE AcquireNextFrame(UINT timeout, DXGI_OUTDUPL_FRAME_INFO*, IDXGIResource** resource) override {
        timeouts.push_back(timeout);
        *resource = nullptr;
        if (next >= script.size()) return DXGI_ERROR_WAIT_TIMEOUT;
        const Step& step = script[next++];
        if (FAILED(step.result)) return step.result;
        ++held;
        ++acquired;
        if (step.resource) {
            step.resource->AddRef();
            *resource = step.resource.Get();
        }
        return step.result;
    }
    HRESULT STDMETHODCALLTYPE GetFrameDirtyRects(UINT, RECT*, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFrameMoveRects(UINT, DXGI_OUTDUPL_MOVE_RECT*, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFramePointerShape(UINT, void*, UINT*, DXGI_OUTDUPL_POINTER_SHAPE_INFO*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE MapDesktopSurface(DXGI_MAPPED_RECT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnMapDesktopSurface() override { return E_NOTIMPL; }
    // A release with nothing held is counted apart instead of taking held below zero, and still
    // returns S_OK. The caller notices nothing, so a test has to check releasedUnheld to see it.
    HRESULT STDMETHODCALLTYPE ReleaseFrame() override {
        ++released;
        if (held == 0) ++releasedUnheld;
        else --held;
        return S_OK;
    }

    std::vector<Step> script;
    size_t next = 0;
    std::vector<UINT> timeouts;
    int acquired = 0;
    int held = 0;  // acquired and not yet released
    int released = 0;
    int releasedUnheld = 0;
};

// Not owned: points at a fake on a test's stack, set by startDuplicating and cleared in TearDown.
// Null makes duplicateFake refuse.
FakeDuplication* offered = nullptr;

// Stands in for IDXGIOutput1::DuplicateOutput: hands out the test's fake, or fails as Wine does.
HRESULT duplicateFake(IDXGIOutput1*, IUnknown*, IDXGIOutputDuplication** duplication) {
    *duplication = nullptr;
    if (!offered) return E_NOTIMPL;
    offered->AddRef();
    *duplication = offered;
    return S_OK;
}

// The output of a monitor the bench does not have: a description and nothing else.
class FakeOutput final : public FakeDxgiObject<IDXGIOutput1, IDXGIOutput, IDXGIOutput1> {
public:
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_OUTPUT_DESC* desc) override {
        *desc = DXGI_OUTPUT_DESC{};
        desc->DesktopCoordinates = desktop;
        desc->AttachedToDesktop = TRUE;
        desc->Monitor = monitor;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayModeList(DXGI_FORMAT, UINT, UINT*, DXGI_MODE_DESC*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindClosestMatchingMode(const DXGI_MODE_DESC*, DXGI_MODE_DESC*, IUnknown*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE WaitForVBlank() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TakeOwnership(IUnknown*, BOOL) override { return E_NOTIMPL; }
    void STDMETHODCALLTYPE ReleaseOwnership() override {}
    HRESULT STDMETHODCALLTYPE GetGammaControlCapabilities(DXGI_GAMMA_CONTROL_CAPABILITIES*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetGammaControl(const DXGI_GAMMA_CONTROL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGammaControl(DXGI_GAMMA_CONTROL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDisplaySurface(IDXGISurface*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDisplaySurfaceData(IDXGISurface*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFrameStatistics(DXGI_FRAME_STATISTICS*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDisplayModeList1(DXGI_FORMAT, UINT, UINT*, DXGI_MODE_DESC1*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindClosestMatchingMode1(const DXGI_MODE_DESC1*, DXGI_MODE_DESC1*, IUnknown*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDisplaySurfaceData1(IDXGIResource*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DuplicateOutput(IUnknown*, IDXGIOutputDuplication**) override { return E_NOTIMPL; }

    HMONITOR monitor = nullptr;
    RECT desktop{0, 0, 0, 0};
};

// A monitor of a desktop the test makes up: its output and the duplication of its picture.
struct FakeMonitor {
    FakeOutput output;
    FakeDuplication duplication;
};
std::vector<FakeMonitor*> fakeMonitors;

// Stands in for the search of the adapter's outputs: the made-up monitors are the outputs.
HRESULT findFakeOutput(ID3D11Device*, HMONITOR monitor, IDXGIOutput1** output) {
    *output = nullptr;
    for (FakeMonitor* m : fakeMonitors) {
        if (m->output.monitor != monitor) continue;
        m->output.AddRef();
        *output = &m->output;
        return S_OK;
    }
    return DXGI_ERROR_NOT_FOUND;
}

HRESULT duplicateFakeMonitor(IDXGIOutput1* output, IUnknown*, IDXGIOutputDuplication** duplication) {
    *duplication = nullptr;
    for (FakeMonitor* m : fakeMonitors) {
        // Matching by address works because findFakeOutput hands out the address of this same
        // output.
        if (&m->output != output) continue;
        m->duplication.AddRef();
        *duplication = &m->duplication;
        return S_OK;
    }
    return E_NOTIMPL;
}

// Direct3D 11 textures and buffers alike answer for IDXGIResource, the type AcquireNextFrame hands
// out. A null object or a failed query gives an empty ComPtr.
ComPtr<IDXGIResource> resourceOf(IUnknown* object) {
    ComPtr<IDXGIResource> resource;
    if (object) object->QueryInterface(IID_PPV_ARGS(&resource));
    return resource;
}

class DesktopDuplicationTest : public CaptureFixture {
protected:
    DesktopDuplicationTest() : CaptureFixture(L"duplication.log", makeTargetWindow) {}

    void TearDown() override {
        duplicating_.release();
        offered = nullptr;
        fakeMonitors.clear();
        CaptureFixture::TearDown();
    }

    // offered is set before init and start, so that duplicateFake finds it whenever the session
    // asks for a duplication. A failed init skips start.
    bool startDuplicating(FakeDuplication& fake) {
        offered = &fake;
        return duplicating_.init(device_.device(), device_.context()) &&
               duplicating_.start(window_, MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST));
    }

    // The real output search is kept and only the duplication is faked, so the session works with
    // the bench's own monitor and its real coordinates.
    CaptureSession duplicating_{DxgiDuplicationBackend::Outputs{&DxgiDuplicationBackend::findOutput, &duplicateFake}};
};

TEST_F(DesktopDuplicationTest, EveryTakenFrameIsGivenBackAndLostAccessEndsThePollsWithOneLine) {
    const RECT monitor = primaryMonitorRect();
    // The frame has to be as large as the monitor, because the window's client area is cut out of
    // it.
    const D3D11_TEXTURE2D_DESC desc =
        frameTextureDesc(static_cast<uint32_t>(monitor.right - monitor.left),
                         static_cast<uint32_t>(monitor.bottom - monitor.top), DXGI_FORMAT_B8G8R8A8_UNORM, false);
    ComPtr<ID3D11Texture2D> desktop;
    ASSERT_HRESULT_SUCCEEDED(device_.device()->CreateTexture2D(&desc, nullptr, &desktop));
    D3D11_BUFFER_DESC bufferDesc{};
    bufferDesc.ByteWidth = 256;
    bufferDesc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    // A buffer is a DXGI resource too but no ID3D11Texture2D, so it gives the script a successful
    // acquire that yields no picture.
    ComPtr<ID3D11Buffer> notATexture;
    ASSERT_HRESULT_SUCCEEDED(device_.device()->CreateBuffer(&bufferDesc, nullptr, &notATexture));

    FakeDuplication fake;
    // Three of the seven steps take a frame: the first, third and fourth. The sixth ends the
    // polls, which leaves the seventh unused. The totals below follow from this: next 6, acquired
    // 3, released 3.
    fake.script = {
        {S_OK, resourceOf(desktop.Get())},        // a desktop frame: stored
        {DXGI_ERROR_WAIT_TIMEOUT, nullptr},       // nothing new
        {S_OK, resourceOf(notATexture.Get())},    // a frame that is no texture: given back unstored
        {S_OK, nullptr},                          // a frame without a resource: given back too
        {E_FAIL, nullptr},                        // another failure: nothing taken
        {DXGI_ERROR_ACCESS_LOST, nullptr},        // a UAC prompt, the lock screen, a mode change
        {S_OK, resourceOf(desktop.Get())},        // never asked for: the polls have ended
    };
    ASSERT_TRUE(startDuplicating(fake)) << log_.text();
    ASSERT_STREQ(duplicating_.backendName(), L"DXGI Desktop Duplication");
    EXPECT_TRUE(duplicating_.framesArriveOnPoll());

    ComPtr<ID3D11Texture2D> texture;
    uint32_t width = 0, height = 0;
    // What must hold after each of the eight calls. The frame count stays at 1 because only the
    // first step delivers a texture. The session stops running at call 5, which meets the lost
    // access, yet goes on serving the stored frame; calls 6 and 7 check that this lasts.
    const struct {
        uint64_t frames;
        bool running;
        bool served;
    } after[] = {{1, true, true}, {1, true, true}, {1, true, true}, {1, true, true}, {1, true, true},
                 {1, false, true}, {1, false, true}, {1, false, true}};
    int call = 0;
    for (const auto& expected : after) {
        EXPECT_EQ(duplicating_.latestFrame(texture, width, height), expected.served) << "call " << call;
        EXPECT_EQ(duplicating_.frameCount(), expected.frames) << "call " << call;
        EXPECT_EQ(duplicating_.running(), expected.running) << "call " << call;
        // Checked inside the loop because the totals at the end could not tell a frame released at
        // once from one kept until the next poll.
        EXPECT_EQ(fake.held, 0) << "a frame kept across calls, call " << call;
        ++call;
    }
    // The client area, cut out of the monitor's frame.
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);

    EXPECT_EQ(fake.next, 6u) << "no poll after access was lost";
    EXPECT_EQ(fake.acquired, 3);
    EXPECT_EQ(fake.released, 3);
    EXPECT_EQ(fake.releasedUnheld, 0) << "ReleaseFrame only for frames taken";
    for (const UINT timeout : fake.timeouts) EXPECT_EQ(timeout, 0u) << "a poll never waits";
    EXPECT_EQ(countOf(log_.text(), "DXGI duplication access lost"), 1u) << log_.text();
    EXPECT_TRUE(log_.hasLine("WARN", L"DXGI duplication access lost"));

    // The session lets the duplication go when stopped, and serves nothing after that.
    texture.Reset();
    duplicating_.stop();
    EXPECT_EQ(fake.references.load(), 1u);
    EXPECT_FALSE(duplicating_.latestFrame(texture, width, height));
}

// With offered null, duplicateFake returns E_NOTIMPL, which is the 0x80004001 expected in the log.
// The start still has to succeed, with GDI as the backend.
TEST_F(DesktopDuplicationTest, RefusedDuplicationFallsThroughToGdi) {
    offered = nullptr;
    ASSERT_TRUE(duplicating_.init(device_.device(), device_.context()));
    ASSERT_TRUE(duplicating_.start(window_, MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST)));
    EXPECT_STREQ(duplicating_.backendName(), L"GDI BitBlt");
    EXPECT_TRUE(log_.hasLine("WARN", L"DuplicateOutput failed: 0x80004001")) << log_.text();
}

// The game moves to other monitors of a made-up desktop while it is duplicated: each move
// duplicates the monitor the game is on now, and the frame is its client area, or the part of it
// that lies on that monitor.
TEST_F(DesktopDuplicationTest, TheDuplicationFollowsTheGameToAnotherMonitor) {
    const LONG monitorWidth = 1920, monitorHeight = 1080;
    const D3D11_TEXTURE2D_DESC desc = frameTextureDesc(monitorWidth, monitorHeight, DXGI_FORMAT_B8G8R8A8_UNORM, false);
    ComPtr<ID3D11Texture2D> desktop;
    ASSERT_HRESULT_SUCCEEDED(device_.device()->CreateTexture2D(&desc, nullptr, &desktop));

    FakeMonitor first, right, left;
    const struct {
        FakeMonitor* monitor;
        RECT desktop;
    } layout[] = {
        {&first, {0, 0, monitorWidth, monitorHeight}},
        {&right, {monitorWidth, 0, 2 * monitorWidth, monitorHeight}},
        {&left, {-monitorWidth, -300, 0, monitorHeight - 300}},  // at negative coordinates
    };
    // The monitors get the handles 0x5000, 0x5001 and 0x5002; 0x6000 is used at the end for a
    // monitor that does not exist.
    uintptr_t handle = 0x5000;
    for (const auto& m : layout) {
        m.monitor->output.monitor = reinterpret_cast<HMONITOR>(handle++);
        m.monitor->output.desktop = m.desktop;
        // latestFrame is called at most twice per monitor below, so eight steps leave room. An
        // exhausted script would answer with timeouts, and acquired would stop rising.
        for (int i = 0; i < 8; ++i) m.monitor->duplication.script.push_back({S_OK, resourceOf(desktop.Get())});
        fakeMonitors.push_back(m.monitor);
    }
    // A session of its own, because here the output search is faked as well. Declared after the
    // monitors, it is destroyed before them and so does not outlive the fakes it refers to.
    CaptureSession session{DxgiDuplicationBackend::Outputs{&findFakeOutput, &duplicateFakeMonitor}};
    ASSERT_TRUE(session.init(device_.device(), device_.context()));
    ASSERT_TRUE(session.start(window_, first.output.monitor)) << log_.text();
    ASSERT_EQ(session.backend(), CaptureBackend::DxgiDuplication);

    // A clientPart of zeros means the client area lies wholly on the monitor; otherwise it is the
    // visible part in client coordinates. At x = 1600 the window spans 1600 to 2240 and the right
    // monitor begins at 1920, so 320 columns are cut off: {320, 0, 640, 480}. At x = -300 it spans
    // -300 to 340 and the left monitor ends at 0, which leaves {0, 0, 300, 480}.
    const struct {
        const char* what;
        POINT windowAt;
        FakeMonitor* monitor;  // the one the game is on after the move
        uint32_t width, height;
        RECT clientPart;
    } moves[] = {
        {"on the first monitor", {100, 100}, &first, 640, 480, {0, 0, 0, 0}},
        {"moved across to the right one", {2020, 100}, &right, 640, 480, {0, 0, 0, 0}},
        {"half off the right one's left edge", {1600, 100}, &right, 320, 480, {320, 0, 640, 480}},
        {"on the one at negative coordinates", {-900, -200}, &left, 640, 480, {0, 0, 0, 0}},
        {"half off that one's right edge", {-300, 100}, &left, 300, 480, {0, 0, 300, 480}},
    };
    const std::string moved = "[INFO] DXGI Desktop Duplication moved to the game's monitor at ";
    size_t movesLogged = 0;
    // Begins with the monitor passed to start, so the first row is no move. Rows that stay on the
    // same monitor add no log line either: the expected counts are 0, 1, 1, 2, 2.
    FakeMonitor* before = &first;
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        ASSERT_TRUE(SetWindowPos(window_, nullptr, m.windowAt.x, m.windowAt.y, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
        pumpMessages();
        POINT origin{0, 0};
        ASSERT_TRUE(ClientToScreen(window_, &origin));
        ASSERT_EQ(origin.x, m.windowAt.x) << "the window was not placed there";
        // The handle is passed in directly because Windows does not know the made-up monitors, so
        // MonitorFromWindow could not return them.
        session.followMonitor(m.monitor->output.monitor);
        if (m.monitor != before) ++movesLogged;
        before = m.monitor;
        EXPECT_EQ(countOf(log_.text(), moved), movesLogged) << log_.text();
        EXPECT_EQ(countOf(log_.text(), "DXGI Desktop Duplication started"), 1u) << "a move is one line";

        // Read before the poll, so a rise by one shows that the frame came from this monitor's
        // duplication and not from the previous one.
        const int acquired = m.monitor->duplication.acquired;
        ComPtr<ID3D11Texture2D> texture;
        uint32_t width = 0, height = 0;
        // Filled with -1 so that the expected zeros can only come from latestFrame writing them.
        RECT part{-1, -1, -1, -1};
        ASSERT_TRUE(session.latestFrame(texture, width, height, nullptr, &part));
        EXPECT_EQ(m.monitor->duplication.acquired, acquired + 1) << "not polled on the game's monitor";
        EXPECT_TRUE(session.running());
        EXPECT_EQ(width, m.width);
        EXPECT_EQ(height, m.height);
        EXPECT_EQ(part.left, m.clientPart.left);
        EXPECT_EQ(part.top, m.clientPart.top);
        EXPECT_EQ(part.right, m.clientPart.right);
        EXPECT_EQ(part.bottom, m.clientPart.bottom);
        for (const FakeMonitor* other : fakeMonitors) {
            EXPECT_EQ(other->duplication.held, 0);
            if (other != m.monitor) {
                EXPECT_EQ(other->duplication.references.load(), 1u) << "an old duplication kept";
            }
        }
    }

    // A monitor no output shows: the duplication ends, and the session's restart takes over.
    session.followMonitor(reinterpret_cast<HMONITOR>(0x6000));
    EXPECT_FALSE(session.running());
    EXPECT_TRUE(log_.hasLine("WARN", L"DXGI: не найден output монитора игры"));
    session.release();
    for (const FakeMonitor* m : fakeMonitors) {
        EXPECT_EQ(m->duplication.references.load(), 1u);
        EXPECT_EQ(m->output.references.load(), 1u);
    }
}

}  // namespace

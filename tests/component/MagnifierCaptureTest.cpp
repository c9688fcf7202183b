// The magnifier's own capture steps (switching on, the render step, keeping the capture alive,
// recovering graphics) run on a real device, overlay and game window, without the rest of the
// program's start-up: no message window, hotkeys, hooks or settings window.
#include "app/MagnifierApp.h"

#include "app/HotkeyIds.h"
#include "capture/FrameTexture.h"
#include "capture/GdiBackend.h"
#include "core/FrameClock.h"
#include "core/DrawnView.h"
#include "text/UiText.h"

#include "DesktopTestSupport.h"
#include "TestLog.h"
#include "TextureReadback.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <d3d10.h>
#include <d3d11.h>
#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>

using Microsoft::WRL::ComPtr;
using testing::HasSubstr;
using testing::Not;

// Reaches into the application for the steps and the state these tests drive and check.
class MagnifierAppProbe {
public:
    explicit MagnifierAppProbe(MagnifierApp& app) : app_(app) {}

    // The graphics objects start-up makes, in its order.
    bool startGraphics(GraphicsDevice::RemovedReasonQuery removedReason) {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        if (!app_.graphics.create(removedReason)) return false;
        if (!app_.capture.init(app_.graphics.device(), app_.graphics.context())) return false;
        if (!app_.overlay.create(instance)) return false;
        app_.capture.setDuplicationAllowed(app_.overlay.excludedFromCapture());
        return app_.renderer.init(app_.graphics.device(), app_.graphics.context(), app_.graphics.factory(),
                                  app_.overlay.window()) &&
               app_.notice.create(instance);
    }

    // What tracking the game would have stored on finding the window.
    void track(HWND window) {
        WindowCandidate game;
        game.window = window;
        game.processId = GetCurrentProcessId();
        game.title = titleOf(window);
        app_.gameTracker.adopt(game, 0);
        app_.gameTracker.reclassifyGame();
    }

    void stopAll() {
        app_.switchOff();
        app_.capture.stop();
        app_.renderer.release();
        app_.overlay.destroy();
        app_.notice.destroy();
        app_.capture.release();
    }

    void switchOn() { app_.switchOn(); }
    void switchOff() { app_.switchOff(); }
    void zoomOut() { app_.zoomOut(); }
    void renderStep() { app_.renderStep(); }
    void keepCaptureAlive() { app_.keepCaptureAlive(); }
    void dropGame() { app_.dropGame(); }
    void adoptGame(WindowCandidate candidate) { app_.adoptGame(std::move(candidate)); }
    void endBoost() { app_.renderBoostUntil = GetTickCount(); }
    // A hotkey as the message window records it, and the tick's application of what was recorded.
    void recordHotkey(int id) { app_.recordCommand({MagnifierApp::AppCommand::Kind::Hotkey, id}); }
    void applyCommands() { app_.applyCommands(); }

    MagnifierSettings& settings() { return app_.settings; }
    bool zoomOn() const { return app_.zoomOn; }
    bool switchingOn() const { return app_.switchingOn; }
    bool overlayVisible() const { return app_.overlay.visible(); }
    bool captureRunning() const { return app_.captureRunning; }
    bool viewDirty() const { return app_.zoom.viewDirty(); }
    bool& graphicsLost() { return app_.graphicsLost; }
    bool& exclusiveNoticePending() { return app_.exclusiveNoticePending; }
    uint64_t framesDrawn() const { return app_.framesDrawn; }
    std::optional<UvRect> drawnUv() const { return app_.drawnUv; }
    UvRect wantedUv() const { return app_.zoom.view().uvRect; }
    CaptureSession& capture() { return app_.capture; }
    ID3D11Device* device() const { return app_.graphics.device(); }
    ID3D11DeviceContext* context() const { return app_.graphics.context(); }

private:
    MagnifierApp& app_;
};

namespace {

constexpr wchar_t kGameClass[] = L"LumenvikMagnifierCaptureTestGame";
constexpr LONG kGameWidth = 640;
constexpr LONG kGameHeight = 480;
constexpr uint32_t kOld = 0xFF0000;
constexpr uint32_t kNew = 0x00FF00;
constexpr DWORD kTimeoutMs = 15000;

// The whole client area in one colour, which a test changes.
std::atomic<uint32_t> gGameColour{kOld};

LRESULT CALLBACK gameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    const uint32_t rgb = gGameColour.load();
    HBRUSH brush = CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
}

void repaint(HWND window, uint32_t colour) {
    gGameColour = colour;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// A device whose removal the test decides.
std::atomic<HRESULT> gRemovedReason{S_OK};
HRESULT removedAsTheTestSays(ID3D11Device*) { return gRemovedReason.load(); }

// The copy texture's pixels at one moment, as 0x00RRGGBB.
struct Snapshot : TexturePixels {
    // The source pixels uv shows, clipped to the texture.
    RECT pixelsOf(const UvRect& uv) const {
        const auto edge = [](float at, uint32_t extent, bool up) {
            const double pixel = up ? std::ceil(at * static_cast<double>(extent)) : std::floor(at * static_cast<double>(extent));
            return static_cast<LONG>(std::clamp(pixel, 0.0, static_cast<double>(extent)));
        };
        return RECT{edge(uv.uMin, width, false), edge(uv.vMin, height, false), edge(uv.uMax, width, true),
                    edge(uv.vMax, height, true)};
    }

    // How many pixels of the area have `colour` (any colour when none is given).
    size_t count(const RECT& area, std::optional<uint32_t> colour = std::nullopt) const {
        size_t found = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x)
                found += !colour || at(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) == *colour;
        return found;
    }
    size_t countIn(const UvRect& uv, std::optional<uint32_t> colour = std::nullopt) const {
        return count(pixelsOf(uv), colour);
    }
};

Snapshot snapshot(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture) {
    return Snapshot{readTexture(device, context, texture)};
}

class MagnifierCaptureTest : public testing::Test {
protected:
    void SetUp() override {
        log_.start();
        setUiLanguage(UiLanguage::English);
        gGameColour = kOld;
        gRemovedReason = S_OK;
        ASSERT_TRUE(probe_.startGraphics(&removedAsTheTestSays)) << log_.text();
        registerTestWindowClass(kGameClass, gameProc);
        game_ = createTestWindow(kGameClass, L"Magnified game", WS_POPUP | WS_VISIBLE,
                                 RECT{100, 100, 100 + kGameWidth, 100 + kGameHeight});
        ASSERT_NE(game_, nullptr);
        probe_.track(game_);
        // The view opens around the real cursor: in the middle of the game, clear of its edges.
        SetCursorPos(100 + kGameWidth / 2, 100 + kGameHeight / 2);
        // A window shown stretched would be magnified whole, leaving nothing outside the view.
        probe_.settings().stretchWindowed = false;
    }

    void TearDown() override {
        probe_.stopAll();
        if (IsWindow(game_)) DestroyWindow(game_);
        pumpMessages();
    }

    void switchOn() {
        probe_.switchOn();
        ASSERT_TRUE(probe_.zoomOn()) << log_.text();
    }

    // One render step, as the tick runs it, with the copy texture as that step drew from it: the
    // device is held meanwhile, so that no upload of the capture thread comes between the two.
    // Returns whether the step drew.
    bool renderStep(Snapshot& drawn) {
        ComPtr<ID3D10Multithread> exclusive;
        probe_.device()->QueryInterface(IID_PPV_ARGS(&exclusive));
        const uint64_t before = probe_.framesDrawn();
        if (exclusive) exclusive->Enter();
        probe_.renderStep();
        const bool drew = probe_.framesDrawn() != before;
        if (drew) {
            ComPtr<ID3D11Texture2D> texture;
            uint32_t width = 0, height = 0;
            probe_.capture().latestFrame(texture, width, height);
            if (texture) drawn = snapshot(probe_.device(), probe_.context(), texture.Get());
        }
        if (exclusive) exclusive->Leave();
        pumpMessages();
        return drew;
    }

    // Render steps until the latest frame is a partial copy whose fresh part all shows `colour`,
    // as the render step keeps it once the view has stood still for a few frames.
    void settleOnPartialCopiesOf(uint32_t colour) {
        ASSERT_TRUE(waitFor(
            [&] {
                Snapshot drawn;
                renderStep(drawn);
                ComPtr<ID3D11Texture2D> texture;
                uint32_t width = 0, height = 0;
                FrameFreshness fresh;
                if (!probe_.capture().latestFrame(texture, width, height, &fresh)) return false;
                const bool partial = fresh.area.right - fresh.area.left < kGameWidth;
                if (!partial) return false;
                const Snapshot now = snapshot(probe_.device(), probe_.context(), texture.Get());
                return now.count(fresh.area, colour) == now.count(fresh.area);
            },
            {}, kTimeoutMs));
    }

    // A framed window of the size a capture takes, around a client area too low for a first frame
    // to count: a switch-on's wait takes its whole time unless something ends it.
    static HWND createSmallGame() {
        RECT frame{100, 100, 420, 290};
        AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
        return createTestWindow(kGameClass, L"Small game", WS_OVERLAPPEDWINDOW | WS_VISIBLE, frame);
    }

    // Switched off, the copier stops copying within a quarter of a second unasked.
    void waitForTheCopierToSleep() {
        Sleep(300);
        uint64_t grabs = probe_.capture().grabCount();
        ASSERT_TRUE(waitFor(
            [&] {
                Sleep(100);
                const uint64_t now = std::exchange(grabs, probe_.capture().grabCount());
                return now == grabs;
            },
            {}, kTimeoutMs));
    }

    TestLog log_{L"magnifier-capture.log"};
    MagnifierApp app_;
    MagnifierAppProbe probe_{app_};
    HWND game_ = nullptr;
};

// The view grows beyond what the partial copies took: the band it newly shows holds the picture
// of the last whole copy. No frame may show it; the last view is drawn until a whole copy lands.
TEST_F(MagnifierCaptureTest, AGrownViewShowsNoPictureOlderThanItsFrame) {
    switchOn();
    probe_.endBoost();
    settleOnPartialCopiesOf(kOld);
    repaint(game_, kNew);
    settleOnPartialCopiesOf(kNew);
    const UvRect before = probe_.wantedUv();
    {
        // The setup holds what the fault needs: old picture just outside the view.
        ComPtr<ID3D11Texture2D> texture;
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(probe_.capture().latestFrame(texture, width, height));
        const Snapshot now = snapshot(probe_.device(), probe_.context(), texture.Get());
        EXPECT_GT(now.countIn(UvRect{0.0f, 0.0f, before.uMin, 1.0f}, kOld), 0u);
    }

    // An instant step, so that the view grows in one frame (an eased one needs the tick).
    probe_.settings().zoomAnimationMs = 0.0f;
    probe_.zoomOut();
    bool drewGrown = false;
    int frames = 0;
    UvRect grown;
    ASSERT_TRUE(waitFor(
        [&] {
            Snapshot drawn;
            const bool drew = renderStep(drawn);
            grown = probe_.wantedUv();
            if (!drew) return false;
            ++frames;
            const UvRect uv = *probe_.drawnUv();
            EXPECT_EQ(drawn.countIn(uv, kOld), 0u) << "frame " << frames << " drawn with uv " << uv.uMin << ","
                                                   << uv.vMin << "-" << uv.uMax << "," << uv.vMax;
            if (uv.uMin != grown.uMin) return false;
            drewGrown = true;
            // The first frame of the grown view shows the new picture all over it.
            EXPECT_GT(drawn.countIn(uv), 0u);
            EXPECT_EQ(drawn.countIn(uv, kNew), drawn.countIn(uv));
            return true;
        },
        {}, kTimeoutMs));
    EXPECT_TRUE(drewGrown);
    EXPECT_LT(grown.uMin, before.uMin);
    EXPECT_FALSE(probe_.viewDirty());
    // That frame is the one the zoom step logs.
    const std::string text = log_.text();
    char logged[64];
    snprintf(logged, sizeof logged, "uv=%.3f,%.3f-%.3f,%.3f", grown.uMin, grown.vMin, grown.uMax, grown.vMax);
    const size_t zoomed = text.find("Zoom out -> 1.5x");
    ASSERT_NE(zoomed, std::string::npos);
    EXPECT_THAT(text.substr(zoomed), HasSubstr(logged));
}

// Switched off, the copier sleeps and keeps the last spell's picture; the next switch-on must
// show none of it.
TEST_F(MagnifierCaptureTest, ASwitchOnAfterTheCopierSleptShowsOnlyTheNewPicture) {
    switchOn();
    probe_.endBoost();
    settleOnPartialCopiesOf(kOld);
    probe_.switchOff();
    const uint32_t wakesBefore = probe_.capture().wakeGeneration();
    waitForTheCopierToSleep();
    repaint(game_, kNew);

    const uint64_t drawnBefore = probe_.framesDrawn();
    switchOn();
    // The swap chain still holds the last spell's picture: the overlay may come up only once a
    // frame of this spell was presented, and each frame drawn shows the new picture alone.
    EXPECT_FALSE(probe_.overlayVisible()) << "shown before anything of this spell was drawn";
    int frames = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            Snapshot drawn;
            const bool drew = renderStep(drawn);
            if (drew) {
                ++frames;
                const UvRect uv = *probe_.drawnUv();
                EXPECT_EQ(drawn.countIn(uv, kOld), 0u) << "frame " << frames;
                EXPECT_GT(drawn.countIn(uv, kNew), 0u) << "frame " << frames;
            }
            if (probe_.overlayVisible()) {
                EXPECT_GT(probe_.framesDrawn(), drawnBefore);
            }
            return frames >= 5;
        },
        {}, kTimeoutMs));
    EXPECT_TRUE(probe_.overlayVisible());
    EXPECT_EQ(probe_.capture().wakeGeneration(), wakesBefore + 1) << "the copier did not sleep: nothing shown here";
}

constexpr wchar_t kPosterClass[] = L"LumenvikMagnifierCaptureTestPoster";
constexpr UINT_PTR kDuringWaitTimer = 1;

// What the timer does when a switch-on's wait dispatches it, once.
std::function<void()> gDuringWait;

LRESULT CALLBACK posterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kDuringWaitTimer) {
        KillTimer(window, kDuringWaitTimer);
        if (gDuringWait) std::exchange(gDuringWait, nullptr)();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The switch-on keeps messages flowing while it waits for its first frame; what they bring that
// ends the magnifier ends that switch-on there, without the rest of the wait.
// The boost after a switch-on draws whether or not anything changed, and the loop ticks far more
// often than the monitor refreshes: still no two frames may fall in one refresh interval.
TEST_F(MagnifierCaptureTest, TheBoostDrawsAtMostOneFrameARefreshInterval) {
    switchOn();
    const int64_t interval = refreshIntervalUs(monitorRefreshHz(MonitorFromWindow(game_, MONITOR_DEFAULTTOPRIMARY)));
    int sameSlotPairs = 0;
    int drawn = 0;
    for (int i = 0; i < 200; ++i) {
        const int64_t before = frameSlot(nowMicroseconds(), interval);
        const uint64_t frames = probe_.framesDrawn();
        probe_.renderStep();
        probe_.renderStep();
        const bool sameSlot = frameSlot(nowMicroseconds(), interval) == before;
        const uint64_t added = probe_.framesDrawn() - frames;
        drawn += static_cast<int>(added);
        if (!sameSlot) continue;
        ++sameSlotPairs;
        EXPECT_LE(added, 1u) << "two frames within one refresh interval, pair " << i;
    }
    EXPECT_GT(sameSlotPairs, 0) << "no pair of steps fell within one interval: nothing shown";
    EXPECT_GT(drawn, 1) << "the boost drew nothing";
}

TEST_F(MagnifierCaptureTest, AnOffANewTargetOrAClosedGameDuringTheFirstFrameWaitEndsTheSwitchOn) {
    registerTestWindowClass(kPosterClass, posterProc);
    HWND poster = CreateWindowExW(0, kPosterClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(poster, nullptr);
    // A first frame under 200 pixels high never counts, so without an end the wait takes its
    // whole time.
    const struct {
        const char* what;
        std::function<void(HWND small)> action;
        const char* notice;  // shown for it, or none
    } cases[] = {
        {"the off hotkey", [&](HWND) { probe_.switchOff(); }, nullptr},
        {"a new target drops the game", [&](HWND) { probe_.dropGame(); }, nullptr},
        {"the game window closed", [&](HWND small) { DestroyWindow(small); }, "Notice: Game window not found"},
    };
    for (const auto& c : cases) {
        HWND small = createSmallGame();
        ASSERT_NE(small, nullptr);
        probe_.track(small);
        const size_t logBefore = log_.text().size();
        gDuringWait = [&] { c.action(small); };
        // Well inside the wait, after the capture has started.
        SetTimer(poster, kDuringWaitTimer, 200, nullptr);
        probe_.switchOn();
        gDuringWait = nullptr;
        const std::string text = log_.text().substr(logBefore);
        EXPECT_FALSE(probe_.zoomOn()) << c.what;
        EXPECT_FALSE(probe_.switchingOn()) << c.what;
        EXPECT_FALSE(probe_.overlayVisible()) << c.what;
        EXPECT_THAT(text, Not(HasSubstr("Первый кадр не пришёл"))) << c.what << ": the wait went on";
        EXPECT_THAT(text, Not(HasSubstr("Capture ready"))) << c.what;
        EXPECT_THAT(text, Not(HasSubstr("Zoom on"))) << c.what;
        if (c.notice) {
            EXPECT_THAT(text, HasSubstr(c.notice)) << c.what;
        }
        if (IsWindow(small)) DestroyWindow(small);
        pumpMessages();
    }
    DestroyWindow(poster);
    probe_.track(game_);
}

// Hotkeys that arrived together are applied one after the other, and those behind a switch-on come
// during its wait for the first frame, as they would have had they arrived then: zoom steps are
// dropped, an off ends the switch-on.
TEST_F(MagnifierCaptureTest, HotkeysRecordedTogetherComeDuringTheSwitchOnsWait) {
    // Only an off ends the wait early.
    HWND small = createSmallGame();
    ASSERT_NE(small, nullptr);
    probe_.track(small);
    const size_t logBefore = log_.text().size();
    for (const int id : {HotkeyZoomIn, HotkeyZoomOut, HotkeyZoomIn, HotkeyOff}) probe_.recordHotkey(id);
    probe_.applyCommands();
    const std::string text = log_.text().substr(logBefore);
    EXPECT_FALSE(probe_.zoomOn());
    EXPECT_FALSE(probe_.overlayVisible());
    EXPECT_THAT(text, Not(HasSubstr("Первый кадр не пришёл"))) << "the off did not end the wait";
    EXPECT_THAT(text, Not(HasSubstr("Zoom on")));
    EXPECT_THAT(text, Not(HasSubstr("Zoom in ->")));
    EXPECT_THAT(text, Not(HasSubstr("Zoom out ->")));
    DestroyWindow(small);
    pumpMessages();
    probe_.track(game_);
}

// The mouse moved between two spells: the copier, woken by the switch-on, first copies the view
// around the game cursor's new place, which is the view the first frame draws.
TEST_F(MagnifierCaptureTest, TheFirstCopyAfterTheWakeIsTheViewTheFirstFrameDraws) {
    showInForeground(game_);
    SetCursorPos(200, 200);  // client point (100, 100)
    switchOn();
    probe_.endBoost();
    settleOnPartialCopiesOf(kOld);
    probe_.switchOff();
    waitForTheCopierToSleep();

    SetCursorPos(640, 480);  // client point (540, 380)
    switchOn();
    const UvRect wanted = probe_.wantedUv();
    EXPECT_TRUE(wanted.uMin < 540.0f / kGameWidth && wanted.uMax > 540.0f / kGameWidth &&
                wanted.vMin < 380.0f / kGameHeight && wanted.vMax > 380.0f / kGameHeight)
        << "the view is not on the cursor";
    Snapshot drawn;
    ASSERT_TRUE(renderStep(drawn)) << "the first render step found nothing to draw";
    const UvRect uv = *probe_.drawnUv();
    EXPECT_EQ(uv.uMin, wanted.uMin);
    EXPECT_EQ(uv.vMin, wanted.vMin);
    EXPECT_EQ(uv.uMax, wanted.uMax);
    EXPECT_EQ(uv.vMax, wanted.vMax);
}

// A capture that stops under the magnifier is stopped at once and started again after a
// second; when the new start fails, the magnifier switches off.
TEST_F(MagnifierCaptureTest, AStoppedCaptureIsRestartedOrTheMagnifierSwitchesOff) {
    switchOn();
    ASSERT_EQ(countOf(log_.text(), "GDI BitBlt capture started"), 1u);

    // What a backend does when its source goes away (the lock screen, a mode change).
    probe_.capture().markSourceLost();
    probe_.keepCaptureAlive();
    EXPECT_THAT(log_.text(), HasSubstr("Захват остановился (backend=GDI BitBlt), перезапуск через 1 с"));
    EXPECT_FALSE(probe_.captureRunning());
    probe_.keepCaptureAlive();
    EXPECT_EQ(countOf(log_.text(), "GDI BitBlt capture started"), 1u) << "restarted before the pause";
    ASSERT_TRUE(waitFor(
        [&] {
            probe_.keepCaptureAlive();
            return probe_.captureRunning();
        },
        {}, kTimeoutMs));
    EXPECT_EQ(countOf(log_.text(), "GDI BitBlt capture started"), 2u);
    EXPECT_TRUE(probe_.capture().running());
    EXPECT_TRUE(probe_.zoomOn());
    EXPECT_TRUE(probe_.viewDirty());

    // Lost again, and this time the window is gone when the restart comes.
    probe_.capture().markSourceLost();
    probe_.keepCaptureAlive();
    DestroyWindow(game_);
    pumpMessages();
    ASSERT_TRUE(waitFor(
        [&] {
            probe_.keepCaptureAlive();
            return !probe_.zoomOn();
        },
        {}, kTimeoutMs));
    const std::string text = log_.text();
    EXPECT_THAT(text, HasSubstr("Notice: Capture failed. Switch the game to borderless."));
    EXPECT_THAT(text, HasSubstr("[WARN] Захват не перезапустился, лупа выключена"));
}

// A capture that died while the magnifier was off is not taken for a running one.
TEST_F(MagnifierCaptureTest, ACaptureThatDiedWhileOffIsStartedAgainAtSwitchOn) {
    switchOn();
    probe_.switchOff();
    ASSERT_TRUE(probe_.captureRunning()) << "switching off keeps the capture";
    probe_.capture().markSourceLost();

    switchOn();
    const std::string text = log_.text();
    EXPECT_THAT(text, HasSubstr("Захват остановился, пока лупа была выключена (backend=GDI BitBlt), запускаю заново"));
    EXPECT_EQ(countOf(text, "GDI BitBlt capture started"), 2u);
    EXPECT_EQ(countOf(text, "Capture ready backend=GDI BitBlt"), 2u);
    EXPECT_TRUE(probe_.capture().running());
    Snapshot drawn;
    EXPECT_TRUE(waitFor([&] { return renderStep(drawn); }, {}, kTimeoutMs)) << "nothing drawn";
}

TEST_F(MagnifierCaptureTest, SwitchingOnWithoutWorkingGraphicsMakesThemAnewOrRefusesWithANotice) {
    // A device removed while the magnifier was off: found at the press, made anew, and the
    // press still switches on, on the new device.
    gRemovedReason = DXGI_ERROR_DEVICE_REMOVED;
    switchOn();
    gRemovedReason = S_OK;
    std::string text = log_.text();
    const size_t lost = text.find("[ERROR] Direct3D device lost before switch-on, reason 0x887A0005");
    const size_t recreated = text.find("Direct3D device, capture session and renderer recreated");
    const size_t ready = text.find("Capture ready backend=");
    ASSERT_NE(lost, std::string::npos) << text;
    ASSERT_NE(recreated, std::string::npos) << text;
    EXPECT_LT(lost, recreated);
    EXPECT_LT(recreated, ready) << "the capture started on the removed device";
    probe_.switchOff();

    // Graphics that could not be made again (the renderer failed): no overlay with nothing in it.
    probe_.graphicsLost() = true;
    probe_.switchOn();
    EXPECT_FALSE(probe_.zoomOn());
    EXPECT_THAT(log_.text(), HasSubstr("Notice: Graphics are being restored. Try again in a moment."));
    probe_.graphicsLost() = false;
}

// A notice still waiting for the shell belongs to the window it was about.
TEST_F(MagnifierCaptureTest, AWaitingExclusiveNoticeGoesWithItsWindow) {
    probe_.exclusiveNoticePending() = true;
    probe_.dropGame();
    EXPECT_FALSE(probe_.exclusiveNoticePending());
    EXPECT_THAT(log_.text(), HasSubstr("[INFO] Подсказка про exclusive fullscreen снята: окно игры сменилось"));

    probe_.exclusiveNoticePending() = true;
    WindowCandidate other;
    other.window = game_;
    other.title = L"Magnified game";
    probe_.adoptGame(other);
    EXPECT_FALSE(probe_.exclusiveNoticePending());
    EXPECT_EQ(countOf(log_.text(), "Подсказка про exclusive fullscreen снята: окно игры сменилось"), 2u);
    EXPECT_THAT(log_.text(), Not(HasSubstr("Notice: The game is in exclusive fullscreen")));
}

}  // namespace

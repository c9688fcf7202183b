#include "render/NoticeWindow.h"

#include "render/NoticeLayout.h"

#include "app/HotkeyNoticeText.h"
#include "settings/HotkeyText.h"
#include "text/UiText.h"

#include "DesktopTestSupport.h"
#include "TestLog.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr COLORREF kBackdropColour = RGB(40, 140, 220);

bool fakeFullscreen = false;
bool fakeFullscreenCheck() { return fakeFullscreen; }

bool isDark(uint32_t pixel) { return redOf(pixel) < 40 && greenOf(pixel) < 40 && blueOf(pixel) < 40; }
bool isTextColour(uint32_t pixel) { return redOf(pixel) > 200 && greenOf(pixel) > 160 && blueOf(pixel) < 140; }
bool isBackdrop(uint32_t pixel) {
    return std::abs(redOf(pixel) - GetRValue(kBackdropColour)) < 16 &&
           std::abs(greenOf(pixel) - GetGValue(kBackdropColour)) < 16 &&
           std::abs(blueOf(pixel) - GetBValue(kBackdropColour)) < 16;
}

// How a screen area divides into the bar's colours, with the extent of the text pixels.
struct Census {
    int total = 0;
    int dark = 0;
    int text = 0;
    int backdrop = 0;
    int textLeft = 1 << 30, textTop = 1 << 30, textRight = -1, textBottom = -1;

    explicit Census(const ScreenArea& shot) {
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const uint32_t pixel = shot.atOffset(x, y);
                ++total;
                if (isDark(pixel)) ++dark;
                if (isBackdrop(pixel)) ++backdrop;
                if (isTextColour(pixel)) {
                    ++text;
                    textLeft = std::min(textLeft, x);
                    textRight = std::max(textRight, x);
                    textTop = std::min(textTop, y);
                    textBottom = std::max(textBottom, y);
                }
            }
        }
    }

    bool showsNotice() const { return dark * 10 >= total * 7 && text >= 50; }
    bool showsBackdrop() const { return backdrop * 10 >= total * 9; }
};

// A plain window of the test under the places of the bar, standing in for the game: it holds
// the foreground and gives the screen a known colour where the bar appears.
HWND createBackdrop() {
    registerTestWindowClass(L"NoticeTestBackdrop", DefWindowProcW, kBackdropColour);
    const RECT monitor = primaryMonitorRect();
    HWND window = createTestWindow(L"NoticeTestBackdrop", L"Notice test backdrop", WS_POPUP,
                                   RECT{monitor.left, monitor.top, monitor.right, monitor.top + 400});
    if (!window) return nullptr;
    showInForeground(window);
    return window;
}

// As the program itself is: sizes are then real pixels at the system's DPI, which the
// end-to-end bench also sets to 120 and 144 for runs of this test.
void becomeDpiAware() {
    static const bool done = SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE;
    (void)done;
}

unsigned systemDpi() { return GetDpiForSystem() ? GetDpiForSystem() : 96; }

class NoticeWindowTest : public testing::Test {
protected:
    void SetUp() override {
        becomeDpiAware();
        log_.start();
        fakeFullscreen = false;
        backdrop_ = createBackdrop();
        ASSERT_NE(backdrop_, nullptr);
        ASSERT_TRUE(waitFor([&] { return GetForegroundWindow() == backdrop_; }))
            << "the backdrop never got the foreground";
        ASSERT_TRUE(notice_.create(GetModuleHandleW(nullptr)));
    }

    void TearDown() override {
        notice_.destroy();
        DestroyWindow(backdrop_);
        pumpMessages();
    }

    bool logHas(const std::wstring& message) const { return log_.hasLine("INFO", message); }

    static bool visible(HWND window) { return IsWindowVisible(window) != FALSE; }

    std::function<void()> expireTick() {
        return [this] { notice_.expire(); };
    }

    RECT bar() const { return windowRectOf(notice_.window()); }

    // Where the backdrop shows before and after a notice: the top of the primary monitor.
    static RECT band() {
        const RECT monitor = primaryMonitorRect();
        return RECT{monitor.left + 400, monitor.top + 20, monitor.right - 400, monitor.top + 200};
    }

    // The text on screen keeps clear of the bar's edges: nothing of it is cut off.
    void expectTextInsideTheBar(const Census& shown, const RECT& place, const char* what) const {
        const unsigned dpi = systemDpi();
        const int width = place.right - place.left;
        const int height = place.bottom - place.top;
        const int sideRoom = noticeLength(kNoticePaddingX, dpi) / 2;
        EXPECT_GE(shown.textLeft, sideRoom) << what;
        EXPECT_LT(shown.textRight, width - sideRoom) << what;
        EXPECT_GT(shown.textTop, 2) << what;
        EXPECT_LT(shown.textBottom, height - 3) << what;
        const RECT monitor = primaryMonitorRect();
        EXPECT_GE(place.left, monitor.left) << what;
        EXPECT_LE(place.right, monitor.right) << what;
    }

    TestLog log_{L"notice.log"};
    HWND backdrop_ = nullptr;
    NoticeWindow notice_{&fakeFullscreenCheck};
};

TEST_F(NoticeWindowTest, CreatesAHiddenClickThroughToolWindow) {
    const HWND window = notice_.window();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(classOf(window), L"LumenvikNotice");
    EXPECT_FALSE(visible(window));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & (WS_POPUP | WS_CHILD | WS_CAPTION),
              DWORD{WS_POPUP});
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    EXPECT_EQ(exStyle, DWORD{WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED |
                             WS_EX_TRANSPARENT});
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, 0), LRESULT{HTTRANSPARENT});
    EXPECT_EQ(SendMessageW(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(backdrop_),
                           MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              LRESULT{MA_NOACTIVATE});
}

TEST_F(NoticeWindowTest, ShowsOnTheMonitorWithoutTakingTheForeground) {
    struct Case {
        const char* name;
        HMONITOR monitor;
    };
    const Case cases[] = {
        {"no monitor: the primary", nullptr},
        {"the backdrop's monitor", MonitorFromWindow(backdrop_, MONITOR_DEFAULTTONEAREST)},
        // A display unplugged since the caller looked it up: the primary, not the origin.
        {"a monitor that is gone", reinterpret_cast<HMONITOR>(static_cast<intptr_t>(0x7FFF1234))},
    };
    for (const Case& c : cases) {
        const std::wstring text = L"Zoom x2.0 " + std::wstring(c.name, c.name + strlen(c.name));
        notice_.show(c.monitor, text, 60000);
        const HWND window = notice_.window();
        EXPECT_TRUE(visible(window)) << c.name;
        const RECT monitor = primaryMonitorRect();
        const RECT place = bar();
        EXPECT_NEAR((place.left + place.right) / 2, (monitor.left + monitor.right) / 2, 1) << c.name;
        EXPECT_EQ(place.top, monitor.top + noticeLength(kNoticeTopGap, systemDpi())) << c.name;
        EXPECT_EQ(titleOf(window), text) << c.name;
        EXPECT_TRUE(logHas(L"Notice: " + text)) << c.name;
        runFor(200, expireTick());
        EXPECT_EQ(GetForegroundWindow(), backdrop_) << c.name;
        EXPECT_TRUE(visible(window)) << c.name << ": hidden long before its time";
    }
}

TEST_F(NoticeWindowTest, ClicksOnTheBarReachTheWindowBeneath) {
    notice_.show(nullptr, L"Magnifier on", 60000);
    const RECT bar = windowRectOf(notice_.window());
    const POINT centre{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
    // Asked from another thread, as input for another program's window is routed.
    HWND hit = nullptr;
    std::thread([&] { hit = WindowFromPoint(centre); }).join();
    EXPECT_EQ(hit, backdrop_);
}

TEST_F(NoticeWindowTest, PaintsADarkBarWithCentredTextAndHidesItOnExpiry) {
    ASSERT_TRUE(waitFor([&] { return Census(ScreenArea::read(band())).showsBackdrop(); }))
        << "the screen read never showed the backdrop";

    notice_.show(nullptr, L"\u041b\u0443\u043f\u0430: Alt+Q", 400);
    const RECT bar = this->bar();
    EXPECT_TRUE(logHas(L"Notice: \u041b\u0443\u043f\u0430: Alt+Q"));
    ASSERT_TRUE(waitFor([&] { return Census(ScreenArea::read(bar)).showsNotice(); }))
        << "the bar never appeared on screen";
    const Census shown(ScreenArea::read(bar));
    const int width = bar.right - bar.left;
    const int height = bar.bottom - bar.top;
    EXPECT_NEAR((shown.textLeft + shown.textRight) / 2, width / 2, 24);
    EXPECT_NEAR((shown.textTop + shown.textBottom) / 2, height / 2, 10);
    // A short text gets a short bar.
    EXPECT_LT(width, noticeLength(300, systemDpi()));

    ASSERT_TRUE(waitFor([&] { return !visible(notice_.window()); }, expireTick()));
    EXPECT_TRUE(IsWindow(notice_.window())) << "expiry hides the window, it does not destroy it";
    EXPECT_TRUE(waitFor([&] { return Census(ScreenArea::read(bar)).showsBackdrop(); }))
        << "the bar stayed on screen after expiry";
}

TEST_F(NoticeWindowTest, ALongTextWrapsInsideTheMonitor) {
    std::wstring text;
    for (int i = 0; i < 12; ++i) text += L"Switch the game to borderless mode ";
    notice_.show(nullptr, text, 60000);
    const RECT place = bar();
    ASSERT_TRUE(waitFor([&] { return Census(ScreenArea::read(place)).showsNotice(); }));
    const Census shown(ScreenArea::read(place));
    EXPECT_GT(shown.textBottom - shown.textTop, 2 * noticeLength(kNoticeFontHeight, systemDpi()))
        << "fewer than three lines";
    expectTextInsideTheBar(shown, place, "long text");
}

TEST_F(NoticeWindowTest, TheHotkeyNoticeShowsWholeInBothLanguages) {
    MagnifierSettings settings;
    setDefaultHotkeys(settings);
    const UiLanguage saved = currentUiLanguage();
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Russian}) {
        const char* code = language == UiLanguage::English ? "en" : "ru";
        setUiLanguage(language);
        notice_.show(nullptr, hotkeyNoticeText(settings), 60000);
        const RECT place = bar();
        ASSERT_TRUE(waitFor([&] { return Census(ScreenArea::read(place)).showsNotice(); })) << code;
        // Painted anew for each language: wait until the text no longer changes.
        const Census shown(readWhenSteady(place, [] {}));
        std::printf("notice at %u dpi, %s: %ld x %ld, text %d..%d x %d..%d\n", systemDpi(), code,
                    place.right - place.left, place.bottom - place.top, shown.textLeft, shown.textRight,
                    shown.textTop, shown.textBottom);
        expectTextInsideTheBar(shown, place, code);
    }
    setUiLanguage(saved);
}

TEST_F(NoticeWindowTest, ANewerNoticeReplacesTheTextAndRestartsTheTime) {
    const HWND window = notice_.window();
    notice_.show(nullptr, L"first", 300);
    const ULONGLONG firstShown = GetTickCount64();
    notice_.show(nullptr, L"second", 60000);
    EXPECT_EQ(titleOf(window), L"second");
    // Well past the first notice's time: the second one is still up.
    waitFor([&] { return GetTickCount64() - firstShown > 1500; }, expireTick());
    EXPECT_TRUE(visible(window));

    // A shorter newer notice cuts the longer one short.
    notice_.show(nullptr, L"third", 300);
    EXPECT_EQ(titleOf(window), L"third");
    EXPECT_TRUE(waitFor([&] { return !visible(window); }, expireTick()));
    EXPECT_EQ(notice_.window(), window) << "the same window serves every notice";
}

TEST_F(NoticeWindowTest, ExclusiveFullscreenDropsNoticesAndLeavesTheWindowAlone) {
    const HWND window = notice_.window();
    notice_.show(nullptr, L"before", 400);
    const RECT shownAt = windowRectOf(window);

    fakeFullscreen = true;
    notice_.show(nullptr, L"during", 60000);
    EXPECT_TRUE(logHas(L"Notice skipped during exclusive fullscreen: during"));
    EXPECT_FALSE(logHas(L"Notice: during"));
    EXPECT_EQ(titleOf(window), L"before");
    EXPECT_TRUE(sameRect(windowRectOf(window), shownAt));
    // The notice on screen keeps its own, shorter time.
    EXPECT_TRUE(waitFor([&] { return !visible(window); }, expireTick()));

    // Nor does a dropped notice bring a hidden bar back.
    notice_.show(nullptr, L"still during", 60000);
    runFor(200, expireTick());
    EXPECT_FALSE(visible(window));
}

TEST(NoticeWindowLifetime, DestroyIsSafeBeforeCreateAndTwice) {
    NoticeWindow notice;
    notice.destroy();
    notice.show(nullptr, L"no window yet", 1000);
    notice.expire();
    EXPECT_EQ(notice.window(), nullptr);

    ASSERT_TRUE(notice.create(GetModuleHandleW(nullptr)));
    const HWND first = notice.window();
    // The real full-screen check lets notices through on a desktop without a full-screen game.
    notice.show(nullptr, L"with the system's full-screen check", 60000);
    EXPECT_TRUE(IsWindowVisible(first));
    notice.destroy();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(notice.window(), nullptr);
    notice.destroy();
    notice.expire();

    // The class is still registered from the first time.
    ASSERT_TRUE(notice.create(GetModuleHandleW(nullptr)));
    EXPECT_TRUE(IsWindow(notice.window()));
    notice.destroy();
}

}  // namespace

// The overlay re-asserts its topmost place twice a second; a notice on screen must come back
// above it, and only while it is showing.
TEST_F(NoticeWindowTest, KeepOnTopRaisesOnlyAShowingNotice) {
    notice_.show(nullptr, L"gone", 1);
    runFor(100, expireTick());
    ASSERT_FALSE(visible(notice_.window()));
    HWND below = GetWindow(notice_.window(), GW_HWNDNEXT);
    notice_.keepOnTop();
    EXPECT_EQ(GetWindow(notice_.window(), GW_HWNDNEXT), below);

    notice_.show(nullptr, L"2.5x", 60000);
    HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"NoticeTestBackdrop",
                                 L"cover", WS_POPUP, 0, 0, 1920, 200, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(cover, nullptr);
    SetWindowPos(cover, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    pumpMessages();
    // Under Wine a window shown this way stays below the topmost windows already there until
    // the call is repeated once it is on screen, as the overlay's re-assertion does.
    SetWindowPos(cover, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    pumpMessages();
    ASSERT_TRUE(isAbove(cover, notice_.window())) << "the cover must start above the notice";
    notice_.keepOnTop();
    EXPECT_TRUE(isAbove(notice_.window(), cover));
    EXPECT_EQ(GetForegroundWindow(), backdrop_);
    DestroyWindow(cover);
}

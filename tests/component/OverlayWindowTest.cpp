/*
 * Component tests that drive a real overlay window on the desktop and check its styles, placement,
 * stacking, click-through, capture exclusion and cursor. The fixture puts a full-monitor backdrop
 * in the foreground, so a test can tell if the overlay took activation or swallowed a click. The
 * display-affinity call is replaced by a fake that records into file-level variables, which have
 * to be reset before each use. Within a test the overlay is created first, then placed, then
 * shown, because visibility and topmost order are checked as separate steps. The last test does
 * without fixture and fake, and covers calls made before creation and after destruction.
 */
#include "render/OverlayWindow.h"

#include "DesktopTestSupport.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// WS_EX_TOPMOST (0x8) is deliberately not part of the value, so comparing for equality right after
// creation also proves that the window does not start topmost.
constexpr DWORD kOverlayExStyle = 0x080800A0;  // NOACTIVATE | LAYERED | TOOLWINDOW | TRANSPARENT
constexpr wchar_t kAllowCapture[] = L"LUMENVIK_ALLOW_CAPTURE";

// Stands in for SetWindowDisplayAffinity: records each call and answers as told.
struct AffinityCall {
    HWND window;
    DWORD affinity;
};
std::vector<AffinityCall> affinityCalls;
bool affinityWorks = true;

// The call is recorded before the answer is chosen, so refused requests are counted too.
// ERROR_ACCESS_DENIED is 5, the number that the expected warning lines end with.
BOOL WINAPI fakeSetDisplayAffinity(HWND window, DWORD affinity) {
    affinityCalls.push_back({window, affinity});
    if (affinityWorks) return TRUE;
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

std::atomic<int> backdropClicks{0};

LRESULT CALLBACK backdropProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the press is counted, so one down/up pair adds one.
    if (message == WM_LBUTTONDOWN) ++backdropClicks;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A plain window over the whole monitor standing in for the game: it holds the foreground
// and would take any click that falls through the overlay.
HWND createBackdrop() {
    // The class registered here is also used by the second topmost window in the KeepTopmost test,
    // which relies on SetUp having run.
    if (!registerTestWindowClass(L"OverlayTestBackdrop", backdropProc, RGB(255, 255, 255))) return nullptr;
    HWND window = createTestWindow(L"OverlayTestBackdrop", L"Overlay test backdrop", WS_POPUP, primaryMonitorRect());
    if (!window) return nullptr;
    showInForeground(window);
    return window;
}

DWORD exStyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)); }

class OverlayWindowTest : public testing::Test {
protected:
    // The variable is removed first because a value inherited from the developer's environment
    // would switch the exclusion off. Waiting for the foreground matters as well: later checks
    // compare GetForegroundWindow() with the backdrop, and would fail for reasons unrelated to the
    // overlay if it never got there.
    void SetUp() override {
        log_.start();
        SetEnvironmentVariableW(kAllowCapture, nullptr);
        affinityCalls.clear();
        affinityWorks = true;
        backdropClicks = 0;
        backdrop_ = createBackdrop();
        ASSERT_NE(backdrop_, nullptr);
        ASSERT_TRUE(waitFor([&] { return GetForegroundWindow() == backdrop_; }))
            << "the backdrop never got the foreground";
    }

    // Runs even when an assertion in SetUp failed, so the overlay may never have been created and
    // destroy() has to cope with that.
    void TearDown() override {
        overlay_.destroy();
        DestroyWindow(backdrop_);
        SetEnvironmentVariableW(kAllowCapture, nullptr);
        pumpMessages();
    }

    TestLog log_{L"overlay.log"};
    HWND backdrop_ = nullptr;
    // Declared after the log, so it is destructed before it.
    OverlayWindow overlay_{&fakeSetDisplayAffinity};
};

TEST_F(OverlayWindowTest, CreatesAHiddenLayeredClickThroughPopup) {
    ASSERT_TRUE(overlay_.create(GetModuleHandleW(nullptr)));
    const HWND window = overlay_.window();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(classOf(window), L"LumenvikOverlay");
    EXPECT_EQ(titleOf(window), L"Lumenvik Overlay");
    // Only these bits are compared: WS_POPUP must be set, WS_CHILD and WS_CAPTION must be clear,
    // and other style bits are free to vary.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & (WS_POPUP | WS_CHILD | WS_CAPTION),
              DWORD{WS_POPUP});
    EXPECT_EQ(exStyleOf(window), kOverlayExStyle) << "created topmost, or a style missing";
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(overlay_.visible());
    EXPECT_TRUE(sameRect(windowRectOf(window), RECT{0, 0, 64, 64}));

    // The starting values differ from the expected alpha and flags, so outputs left untouched
    // would fail the checks. The flags must equal LWA_ALPHA exactly, which rules out a colour key,
    // so the key itself is not compared.
    COLORREF key = 1;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
    EXPECT_EQ(alpha, 255);
    EXPECT_EQ(flags, DWORD{LWA_ALPHA});

    struct Answer {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
    };
    // Messages that Windows sends while deciding who gets a click or activation. HTTRANSPARENT
    // passes the hit test on to a window beneath, and MA_NOACTIVATE refuses activation by mouse.
    const Answer answers[] = {
        {"WM_NCHITTEST", WM_NCHITTEST, 0, MAKELPARAM(10, 10), HTTRANSPARENT},
        {"WM_MOUSEACTIVATE", WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(backdrop_),
         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), MA_NOACTIVATE},
        {"WM_NCACTIVATE", WM_NCACTIVATE, TRUE, 0, 1},
        {"WM_ACTIVATE", WM_ACTIVATE, WA_ACTIVE, 0, 0},
    };
    for (const Answer& a : answers)
        EXPECT_EQ(SendMessageW(window, a.message, a.wParam, a.lParam), a.result) << a.name;

    // The handle differs from run to run, so the text before it and the end of the line are
    // searched separately.
    const std::string text = log_.text();
    EXPECT_NE(text.find("[INFO] Overlay created HWND="), std::string::npos) << text;
    EXPECT_NE(text.find(" (NOACTIVATE, hidden)\r\n"), std::string::npos) << text;
}

TEST_F(OverlayWindowTest, PlacementCoversTheWholeMonitorOnTopWithoutShowing) {
    ASSERT_TRUE(overlay_.create(GetModuleHandleW(nullptr)));
    const HWND window = overlay_.window();
    overlay_.placeOnMonitor(nullptr);
    EXPECT_TRUE(sameRect(windowRectOf(window), RECT{0, 0, 64, 64})) << "a null monitor moved it";

    overlay_.placeOnMonitor(MonitorFromWindow(backdrop_, MONITOR_DEFAULTTOPRIMARY));
    EXPECT_TRUE(sameRect(windowRectOf(window), primaryMonitorRect()));
    // Placement is what adds the topmost bit; the creation test requires it to be absent.
    EXPECT_TRUE(exStyleOf(window) & WS_EX_TOPMOST);
    EXPECT_FALSE(IsWindowVisible(window));
    RECT client{};
    GetClientRect(window, &client);
    const RECT monitor = primaryMonitorRect();
    EXPECT_EQ(client.right, monitor.right - monitor.left) << "the whole window is client area";
    EXPECT_EQ(client.bottom, monitor.bottom - monitor.top);
}

TEST_F(OverlayWindowTest, ShowsAndHidesWithoutEverTakingTheForeground) {
    ASSERT_TRUE(overlay_.create(GetModuleHandleW(nullptr)));
    const HWND window = overlay_.window();
    overlay_.placeOnMonitor(MonitorFromWindow(backdrop_, MONITOR_DEFAULTTOPRIMARY));
    overlay_.show();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(overlay_.visible());
    const RECT monitor = primaryMonitorRect();
    // With a 1920 by 1080 primary monitor at the origin the line ends in "rect=0,0 1920x1080":
    // position first, then size rather than the right and bottom edges.
    EXPECT_TRUE(log_.hasLine("INFO", L"Overlay shown without activation visible=1 rect=" +
                                   std::to_wstring(monitor.left) + L"," + std::to_wstring(monitor.top) +
                                   L" " + std::to_wstring(monitor.right - monitor.left) + L"x" +
                                   std::to_wstring(monitor.bottom - monitor.top)))
        << log_.text();
    runFor(300, [&] { overlay_.keepTopmost(); });
    EXPECT_EQ(GetForegroundWindow(), backdrop_);
    // The foreground window is system-wide, while the active and focus windows belong to the
    // calling thread's input queue. The overlay lives on this thread, so it could take either of
    // them without the check above noticing.
    EXPECT_NE(GetActiveWindow(), window);
    EXPECT_NE(GetFocus(), window);

    overlay_.hide();
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(overlay_.visible());
    EXPECT_TRUE(log_.hasLine("INFO", L"Overlay hidden"));
    // The periodic re-assertion must not bring a hidden overlay back.
    runFor(200, [&] { overlay_.keepTopmost(); });
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetForegroundWindow(), backdrop_);

    overlay_.show();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetForegroundWindow(), backdrop_);
}

TEST_F(OverlayWindowTest, KeepTopmostRaisesItAboveANewerTopmostWindowOnlyWhileShown) {
    ASSERT_TRUE(overlay_.create(GetModuleHandleW(nullptr)));
    overlay_.placeOnMonitor(MonitorFromWindow(backdrop_, MONITOR_DEFAULTTOPRIMARY));
    overlay_.show();
    // Another program's topmost window shown after the overlay covers it ...
    HWND other = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                                 L"OverlayTestBackdrop", L"other topmost", WS_POPUP, 100, 100, 200, 200,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    // Inserting at HWND_TOPMOST puts the window at the head of the topmost group, above the
    // overlay. The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    // Evaluated afresh at each call, so the same lambda reads the order before and after a
    // re-assertion.
    auto overlayAbove = [&] { return !isAbove(other, overlay_.window()); };
    // A precondition: if the other window did not cover the overlay, the check after keepTopmost()
    // would prove nothing.
    ASSERT_FALSE(overlayAbove());
    // ... until the next re-assertion.
    overlay_.keepTopmost();
    EXPECT_TRUE(overlayAbove());
    EXPECT_EQ(GetForegroundWindow(), backdrop_);

    // While hidden, the re-assertion leaves the order alone.
    overlay_.hide();
    // The earlier keepTopmost() left the overlay above, and a hidden window keeps its place in the
    // order, so the other window has to be raised again first.
    SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_FALSE(overlayAbove());
    overlay_.keepTopmost();
    EXPECT_FALSE(overlayAbove());
    EXPECT_FALSE(IsWindowVisible(overlay_.window()));
    DestroyWindow(other);
}

TEST_F(OverlayWindowTest, ClicksFallThroughToTheWindowBeneath) {
    ASSERT_TRUE(overlay_.create(GetModuleHandleW(nullptr)));
    overlay_.placeOnMonitor(MonitorFromWindow(backdrop_, MONITOR_DEFAULTTOPRIMARY));
    overlay_.show();
    const POINT point{700, 400};
    // Asked from another thread, as input for another program's window is routed.
    HWND hit = nullptr;
    // Joining at once makes it safe to read the result without further synchronisation.
    std::thread([&] { hit = WindowFromPoint(point); }).join();
    EXPECT_EQ(hit, backdrop_);

    // The injected events carry no movement, so the click lands wherever the cursor already is.
    SetCursorPos(point.x, point.y);
    INPUT clicks[2] = {};
    clicks[0].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].type = INPUT_MOUSE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, clicks, sizeof(INPUT)), 2u);
    // Injected input arrives through the message queue some time later, hence the wait. SetUp
    // zeroed the counter, so any count above zero comes from this click.
    EXPECT_TRUE(waitFor([] { return backdropClicks > 0; }, {}, 5000)) << "the click never reached it";
    EXPECT_EQ(GetForegroundWindow(), backdrop_);
    EXPECT_TRUE(IsWindowVisible(overlay_.window()));
}

// One row of inputs and expected results. A row with excluded true and affinityWorks false means
// that the exclusion is requested but refused.
struct CaptureCase {
    const char* name;
    const wchar_t* variable;  // null: unset
    bool affinityWorks;
    bool excluded;            // the exclusion is asked for
    const char* createLevel;  // the creation line
    const wchar_t* createLine;
    const wchar_t* showLine;  // null: nothing logged at show
};

TEST_F(OverlayWindowTest, CaptureExclusionUnlessTheEnvironmentAllowsCapture) {
    // The rows show that any non-empty value allows capture, even "0", since the content is not
    // interpreted. The 22-character value checks that one too long to be read whole still counts
    // as set.
    const CaptureCase cases[] = {
        {"unset", nullptr, true, true, "INFO", L"Overlay excluded from capture", nullptr},
        {"empty counts as unset", L"", true, true, "INFO", L"Overlay excluded from capture", nullptr},
        {"unavailable", nullptr, false, true, "WARN", L"WDA_EXCLUDEFROMCAPTURE недоступен: 5",
         L"WDA_EXCLUDEFROMCAPTURE после показа недоступен: 5"},
        {"set to 0", L"0", true, false, "WARN",
         L"LUMENVIK_ALLOW_CAPTURE: оверлей не исключён из захвата экрана", nullptr},
        {"set to a value longer than the buffer", L"yes, please capture it", true, false, "WARN",
         L"LUMENVIK_ALLOW_CAPTURE: оверлей не исключён из захвата экрана", nullptr},
    };
    for (const CaptureCase& c : cases) {
        // A log of its own for each case.
        const TestLog caseLog(L"capture.log");
        caseLog.start();
        SetEnvironmentVariableW(kAllowCapture, c.variable);
        // SetUp runs once for the whole loop, so each case has to clear the record itself or the
        // call counts would add up.
        affinityCalls.clear();
        affinityWorks = c.affinityWorks;

        OverlayWindow overlay(&fakeSetDisplayAffinity);
        ASSERT_TRUE(overlay.create(GetModuleHandleW(nullptr))) << c.name << ": creation failed";
        EXPECT_TRUE(caseLog.hasLine(c.createLevel, c.createLine)) << c.name << "\n" << caseLog.text();
        ASSERT_EQ(affinityCalls.size(), c.excluded ? 1u : 0u) << c.name;
        // What decides whether desktop duplication may be tried.
        EXPECT_EQ(overlay.excludedFromCapture(), c.excluded && c.affinityWorks) << c.name;
        if (c.excluded) {
            EXPECT_EQ(affinityCalls[0].window, overlay.window()) << c.name;
            EXPECT_EQ(affinityCalls[0].affinity, DWORD{0x11}) << c.name;
        }

        overlay.show();
        // The total includes the call made at creation, so 1 + 1 = 2. This holds for the refused
        // case too: a failure at creation does not stop the second attempt.
        EXPECT_EQ(affinityCalls.size(), c.excluded ? 2u : 0u) << c.name << ": asked again on show";
        if (c.showLine) {
            EXPECT_TRUE(caseLog.hasLine("WARN", c.showLine)) << c.name << "\n" << caseLog.text();
        } else {
            // These words occur only in the warning for a refusal at show, so their absence means
            // that show() reported no such failure.
            EXPECT_EQ(caseLog.text().find("после показа"), std::string::npos)
                << c.name << "\n" << caseLog.text();
        }
        overlay.destroy();
    }
}

TEST_F(OverlayWindowTest, TransparentCursorHasTheSystemSizeAndChangesNoPixel) {
    ASSERT_TRUE(overlay_.create(GetModuleHandleW(nullptr)));
    const HCURSOR cursor = overlay_.transparentCursor();
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 0u);
    EXPECT_EQ(info.yHotspot, 0u);
    // Without a colour bitmap, the mask holds both planes stacked, which is why its height is
    // doubled below.
    EXPECT_EQ(info.hbmColor, nullptr) << "a monochrome cursor";
    ASSERT_NE(info.hbmMask, nullptr);
    BITMAP mask{};
    ASSERT_TRUE(GetObjectW(info.hbmMask, sizeof mask, &mask));
    const int width = GetSystemMetrics(SM_CXCURSOR);
    const int height = GetSystemMetrics(SM_CYCURSOR);
    EXPECT_EQ(mask.bmWidth, width);
    ASSERT_EQ(mask.bmHeight, height * 2) << "AND plane above the XOR plane";

    std::vector<uint8_t> bits(static_cast<size_t>(mask.bmWidthBytes) * static_cast<size_t>(mask.bmHeight));
    ASSERT_EQ(GetBitmapBits(info.hbmMask, static_cast<LONG>(bits.size()), bits.data()),
              static_cast<LONG>(bits.size()));
    // A screen pixel is ANDed with the first plane and then XORed with the second, so ones above
    // and zeros below leave it unchanged. For a 32 by 32 cursor with 4 bytes per row the mask has
    // 256 bytes: the first 128 must be all ones, the rest zeros.
    const size_t half = bits.size() / 2;
    for (int row = 0; row < mask.bmHeight; ++row) {
        for (int x = 0; x < width; ++x) {
            const size_t index = static_cast<size_t>(row) * static_cast<size_t>(mask.bmWidthBytes) +
                                 static_cast<size_t>(x / 8);
            // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1 of the row,
            // shifted right by 7 - 2 = 5. Stopping at the width leaves any row padding unchecked.
            const bool set = (bits[index] >> (7 - x % 8)) & 1;
            EXPECT_EQ(set, index < half) << "row " << row << " x " << x;
        }
    }
    // GetIconInfo hands out a copy of the mask that the caller must delete; the cursor itself
    // still belongs to the overlay.
    DeleteObject(info.hbmMask);

    overlay_.destroy();
    EXPECT_EQ(overlay_.transparentCursor(), nullptr);
    EXPECT_EQ(overlay_.window(), nullptr);
}

TEST(OverlayWindowLifetime, WorksWithTheSystemsCaptureExclusionAndIsSafeToDestroyTwice) {
    OverlayWindow overlay;
    // Before creation there is no window, and each of these calls must leave the object without
    // one and not visible.
    overlay.destroy();
    overlay.show();
    overlay.hide();
    overlay.keepTopmost();
    overlay.placeOnMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
    EXPECT_EQ(overlay.window(), nullptr);
    EXPECT_FALSE(overlay.visible());

    // Whatever the system answers to the exclusion, creation goes on.
    ASSERT_TRUE(overlay.create(GetModuleHandleW(nullptr)));
    // Kept aside because window() returns null after destroy(), and the old handle is needed to
    // check that the window is really gone.
    const HWND first = overlay.window();
    overlay.show();
    EXPECT_TRUE(IsWindowVisible(first));
    overlay.destroy();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(overlay.visible());
    overlay.destroy();

    // The class is still registered from the first time.
    ASSERT_TRUE(overlay.create(GetModuleHandleW(nullptr)));
    EXPECT_TRUE(IsWindow(overlay.window()));
    overlay.destroy();
}

}  // namespace

/*
 * Checks the window finder against real windows. Because the finder skips windows of its own
 * process, the OtherProcessWindows suite starts a second copy of this executable, which builds its
 * windows with makeHostWindows; the tests then look them up by a shared title prefix. One host
 * serves the whole suite, so its tests only read those windows and leave them as they are. The
 * plain GameFinder tests cover titles, window mode and usability, where the function is given a
 * handle, so they make their windows in this process.
 */
#include "target/GameFinder.h"

#include "DesktopTestSupport.h"
#include "WindowHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One target's match from the one walk.
WindowCandidate findGameWindow(const GameTarget& target) { return findGameWindows({target}).front().window; }

// The finder never considers its own process, so windows it should find are made by a second
// copy of this executable, started with this variable naming the windows' title prefix.
constexpr wchar_t kHostVariable[] = L"LUMENVIK_FINDER_TEST_HOST";
constexpr wchar_t kClassName[] = L"LumenvikFinderTestWindow";
constexpr DWORD kCaptioned = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;

HWND makeWindow(const std::wstring& title, DWORD style, const RECT& rect, DWORD exStyle = 0,
                HWND owner = nullptr) {
    registerTestWindowClass(kClassName);
    return createTestWindow(kClassName, title.c_str(), style, rect, exStyle, owner);
}

// Destroys its window at the end of the scope, also when an assertion leaves the test early. Not
// copyable, as two owners would destroy the same handle.
class TestWindow {
public:
    TestWindow(const std::wstring& title, DWORD style, const RECT& rect, DWORD exStyle = 0)
        : window_(makeWindow(title, style, rect, exStyle)) {}
    ~TestWindow() {
        if (window_) DestroyWindow(window_);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

// The big windows would outscore the main one if the finder ever let them take part.
constexpr RECT kMainRect{100, 100, 500, 400};
constexpr RECT kBigRect{50, 50, 1250, 950};

// Runs in the host process. The owned, tool and hidden windows each break one rule for a
// candidate, through an owner, WS_EX_TOOLWINDOW or a missing WS_VISIBLE. The order counts:
// OneWalkAnswersEveryTarget relies on the main window being made before the iconic one.
void makeHostWindows(const std::wstring& tag) {
    HWND main = makeWindow(tag + L" main", kCaptioned, kMainRect);
    makeWindow(tag + L" owned", kCaptioned, kBigRect, 0, main);
    makeWindow(tag + L" tool", kCaptioned, kBigRect, WS_EX_TOOLWINDOW);
    makeWindow(tag + L" hidden", WS_OVERLAPPEDWINDOW, kBigRect);
    HWND iconic = makeWindow(tag + L" iconic", WS_OVERLAPPEDWINDOW, kMainRect);
    // Shown straight in the minimised state, without activating it. This also sets the visible
    // style that the window was created without, so the finder can list it.
    ShowWindow(iconic, SW_SHOWMINNOACTIVE);
}

// An initialiser at namespace scope runs before main, so the copy started as host makes its
// windows before Google Test gets to run the tests. The value itself is not read.
[[maybe_unused]] const bool hostModeChecked = WindowHost::serveIfAsked(kHostVariable, makeHostWindows);

std::string describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class OtherProcessWindows : public testing::Test {
protected:
    // The result of the start is kept for SetUp, which then fails each test with the reason. tag_
    // has to be filled before own_ is made, because the title is built from it.
    static void SetUpTestSuite() {
        hostReady_ = host_.start(kHostVariable, L"LumenvikFinderTest");
        tag_ = host_.tag();
        // Our own window with the same prefix: big, visible, unowned, and still never a candidate.
        own_ = makeWindow(tag_ + L" own", kCaptioned, kBigRect);
    }

    static void TearDownTestSuite() {
        if (own_) DestroyWindow(own_);
        host_.stop();
    }

    void SetUp() override { ASSERT_TRUE(hostReady_) << "the window host process did not start"; }

    static HWND hostWindow(const wchar_t* suffix) { return FindWindowW(kClassName, (tag_ + suffix).c_str()); }

    static inline WindowHost host_;
    static inline std::wstring tag_;
    static inline bool hostReady_ = false;
    static inline HWND own_ = nullptr;
};

TEST_F(OtherProcessWindows, PickerListsOnlyEligibleTitledWindowsSorted) {
    const std::vector<WindowCandidate> rows = listWindowCandidates();
    std::vector<std::wstring> ours;
    for (const WindowCandidate& row : rows) {
        // A starts-with check: the list also holds the windows of other programs on the desktop,
        // which are left out of the comparison.
        if (row.title.rfind(tag_, 0) != 0) continue;
        ours.push_back(row.title);
        EXPECT_EQ(row.processName, L"GameFinderTest");
        EXPECT_EQ(row.processId, host_.processId());
        EXPECT_EQ(row.window, FindWindowW(kClassName, row.title.c_str()));
    }
    // A minimised window is still visible and so still listed; owned, tool, hidden and our own are not.
    EXPECT_EQ(ours, (std::vector<std::wstring>{tag_ + L" iconic", tag_ + L" main"}));
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const WindowCandidate& a, const WindowCandidate& b) {
        return a.processName != b.processName ? a.processName < b.processName : a.title < b.title;
    }));
}

TEST_F(OtherProcessWindows, FindsAndCompletesTheMatchingWindow) {
    const HWND main = hostWindow(L" main");
    ASSERT_NE(main, nullptr);
    // The process name is in lower case and the title is just the prefix, so both have to match
    // loosely. The prefix fits the iconic window as well, so the finder must also prefer the main
    // one.
    const WindowCandidate found = findGameWindow(GameTarget{L"gamefindertest", tag_, L""});
    EXPECT_EQ(found.window, main);
    EXPECT_EQ(found.processId, host_.processId());
    EXPECT_EQ(found.title, tag_ + L" main");
    EXPECT_EQ(found.processName, L"GameFinderTest");
    RECT rect{};
    GetWindowRect(main, &rect);
    EXPECT_TRUE(sameRect(found.windowRect, rect)) << describe(found.windowRect);
    EXPECT_TRUE(sameRect(found.monitorRect, primaryMonitorRect())) << describe(found.monitorRect);
    EXPECT_EQ(found.monitor, MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST));
    EXPECT_EQ(found.mode, WindowMode::Windowed);
    EXPECT_FALSE(found.unusable);
}

TEST_F(OtherProcessWindows, TitleOverrideIgnoresProcessAndTitleSettings) {
    // The first two settings match nothing, so a hit can only come from the third. Its upper-case
    // MAIN has to find the title ending in main, so letter case must not count.
    const WindowCandidate found = findGameWindow(GameTarget{L"NoSuchProcess", L"No such title", tag_ + L" MAIN"});
    EXPECT_EQ(found.window, hostWindow(L" main"));
}

TEST_F(OtherProcessWindows, MinimisedWindowIsFoundButUnusable) {
    const HWND iconic = hostWindow(L" iconic");
    ASSERT_NE(iconic, nullptr);
    ASSERT_TRUE(IsIconic(iconic));
    const WindowCandidate found = findGameWindow(GameTarget{L"", L"", tag_ + L" iconic"});
    EXPECT_EQ(found.window, iconic);
    EXPECT_TRUE(found.unusable);
    EXPECT_FALSE(isWindowUsable(iconic));
}

TEST_F(OtherProcessWindows, IneligibleWindowsNeverMatch) {
    // The own window belongs to this process and the absent one does not exist; the other three
    // are ruled out by owner, style or visibility. Each must give an empty candidate, with nothing
    // filled in from the rejected window.
    for (const wchar_t* suffix : {L" owned", L" tool", L" hidden", L" own", L" absent"}) {
        const WindowCandidate found = findGameWindow(GameTarget{L"", L"", tag_ + suffix});
        EXPECT_EQ(found.window, nullptr) << testing::PrintToString(std::wstring(suffix));
        EXPECT_EQ(found.processId, 0u);
        EXPECT_TRUE(found.title.empty());
        EXPECT_TRUE(found.processName.empty());
        EXPECT_TRUE(sameRect(found.windowRect, RECT{}));
        EXPECT_TRUE(sameRect(found.monitorRect, RECT{}));
        EXPECT_EQ(found.monitor, nullptr);
        EXPECT_EQ(found.mode, WindowMode::Unknown);
        EXPECT_FALSE(found.unusable);
    }
}

TEST_F(OtherProcessWindows, OneWalkAnswersEveryTarget) {
    // Results come back in the order of the targets, one for each, including those without a
    // match. The third names the process with its .exe ending; the last is empty and must match no
    // window rather than all of them.
    const std::vector<GameTarget> targets = {
        GameTarget{L"", L"", tag_ + L" iconic"},
        GameTarget{L"", L"", tag_ + L" absent"},
        GameTarget{L"GameFinderTest.exe", tag_ + L" main", L""},
        GameTarget{},
    };
    const std::vector<TargetMatch> matches = findGameWindows(targets);
    ASSERT_EQ(matches.size(), targets.size());
    EXPECT_EQ(matches[0].window.window, hostWindow(L" iconic"));
    EXPECT_TRUE(matches[0].window.unusable);
    EXPECT_EQ(matches[1].window.window, nullptr);
    EXPECT_EQ(matches[2].window.window, hostWindow(L" main"));
    EXPECT_EQ(matches[2].window.processId, host_.processId());
    EXPECT_EQ(matches[2].window.mode, WindowMode::Windowed);
    EXPECT_EQ(matches[3].window.window, nullptr);
    // The main window was made before the iconic one, so it lies below it.
    EXPECT_GT(matches[2].zOrder, matches[0].zOrder);
    EXPECT_TRUE(findGameWindows({}).empty());
}

TEST(GameFinder, ProcessNames) {
    EXPECT_EQ(processNameOf(GetCurrentProcessId()), L"GameFinderTest");
    EXPECT_EQ(processNameOf(0), L"");  // cannot be opened
}

TEST(GameFinder, WindowTitles) {
    // At 600 characters this shows that a long title comes back whole; the other two try Cyrillic
    // text and an empty title.
    const std::wstring long_title(600, L'x');
    for (const std::wstring& title : {std::wstring(L"Окно: Become Human"), long_title, std::wstring()}) {
        TestWindow window(title, WS_POPUP, RECT{0, 0, 300, 300});
        EXPECT_EQ(windowTitleOf(window.get()), title);
    }
    EXPECT_EQ(windowTitleOf(nullptr), L"");
}

struct ClassifyCase {
    const char* what;
    DWORD style;
    RECT rect;
    WindowMode mode;
};

TEST(GameFinder, ClassifiesRealWindowsAgainstTheirMonitor) {
    const RECT monitor = primaryMonitorRect();
    // Size alone does not decide: the captioned window has the monitor's rectangle too but counts
    // as windowed. The popup 2 px short on each side, {2, 2, 1918, 1078} on a 1920 by 1080 monitor
    // at the origin, still counts as borderless.
    const ClassifyCase cases[] = {
        {"popup covering the monitor", kPopup, monitor, WindowMode::Borderless},
        {"popup 2 px short", kPopup, RECT{monitor.left + 2, monitor.top + 2, monitor.right - 2, monitor.bottom - 2},
         WindowMode::Borderless},
        {"captioned window covering the monitor", kCaptioned, monitor, WindowMode::Windowed},
        {"small captioned window", kCaptioned, kMainRect, WindowMode::Windowed},
        {"small popup", kPopup, kMainRect, WindowMode::Windowed},
    };
    for (const ClassifyCase& c : cases) {
        TestWindow window(L"classify", c.style, c.rect);
        const WindowClassification result = classifyWindowMode(window.get());
        RECT rect{};
        GetWindowRect(window.get(), &rect);
        EXPECT_EQ(result.mode, c.mode) << c.what;
        EXPECT_TRUE(sameRect(result.windowRect, rect)) << c.what << ": " << describe(result.windowRect);
        EXPECT_TRUE(sameRect(result.monitorRect, monitor)) << c.what << ": " << describe(result.monitorRect);
        EXPECT_EQ(result.monitor, MonitorFromWindow(window.get(), MONITOR_DEFAULTTONEAREST)) << c.what;
    }
}

TEST(GameFinder, GoneWindowClassifiesAsNothing) {
    HWND gone = makeWindow(L"gone", kPopup, kMainRect);
    DestroyWindow(gone);
    // Two ways to have no window: a handle that was valid once and a null one. Both must give an
    // empty result.
    for (HWND window : {gone, HWND{}}) {
        const WindowClassification result = classifyWindowMode(window);
        EXPECT_EQ(result.mode, WindowMode::Unknown);
        EXPECT_TRUE(sameRect(result.windowRect, RECT{}));
        EXPECT_TRUE(sameRect(result.monitorRect, RECT{}));
        EXPECT_EQ(result.monitor, nullptr);
    }
    EXPECT_FALSE(isWindowUsable(gone));
    EXPECT_FALSE(isWindowUsable(nullptr));
    EXPECT_FALSE(isLiveWindow(gone));
    EXPECT_FALSE(isLiveWindow(nullptr));
}

struct UsableCase {
    const char* what;
    RECT rect;
    bool minimise;
    bool usable;
};

TEST(GameFinder, UsabilityOfRealWindows) {
    // The cases sit on both sides of the limits. 100 to 299 is 199 px and too narrow, while -9999
    // to -9799 is exactly 200 and enough. A left or top of -10000 is already out although those
    // windows are large enough; -9999 is still in.
    const UsableCase cases[] = {
        {"ordinary window", RECT{100, 100, 500, 400}, false, true},
        {"200 x 200 at -9999", RECT{-9999, -9999, -9799, -9799}, false, true},
        {"left at -10000", RECT{-10000, 100, -9600, 400}, false, false},
        {"top at -10000", RECT{100, -10000, 500, -9600}, false, false},
        {"199 wide", RECT{100, 100, 299, 400}, false, false},
        {"199 high", RECT{100, 100, 500, 299}, false, false},
        {"minimised", RECT{100, 100, 500, 400}, true, false},
    };
    for (const UsableCase& c : cases) {
        TestWindow window(L"usable", kPopup, c.rect);
        if (c.minimise) ShowWindow(window.get(), SW_MINIMIZE);
        pumpMessages();
        RECT rect{};
        GetWindowRect(window.get(), &rect);
        EXPECT_EQ(isWindowUsable(window.get()), c.usable) << c.what << ": " << describe(rect);
        // Live and usable are separate: the small, far-off and minimised windows still exist, so
        // isLiveWindow holds for them too.
        EXPECT_TRUE(isLiveWindow(window.get()));
    }
}

}  // namespace

/*
 * Checks that a window is classed as windowed, borderless or suspected exclusive from its
 * rectangle, its monitor's rectangle, its style bits and the shell's notification state. Further
 * tests check the text for each mode and the rule for which geometry counts as usable. The inputs
 * are plain values, so no real window or second monitor is needed. The classification and geometry
 * tests walk tables and print a row's label when it fails.
 */
#include "target/WindowMode.h"

#include <gtest/gtest.h>

namespace {

constexpr RECT kPrimary{0, 0, 1920, 1080};
// RECT holds left, top, right, bottom, so this is 2560 x 1440, placed right of the primary with
// its top 200 pixels higher. The offset shows up code that assumes a monitor starts at 0, 0.
constexpr RECT kSecond{1920, -200, 4480, 1240};
constexpr LONG kPopup = static_cast<LONG>(WS_POPUP | WS_VISIBLE);
// WS_OVERLAPPEDWINDOW contains WS_CAPTION, which is WS_BORDER and WS_DLGFRAME together. The two
// single-bit rows below check that both bits are required.
constexpr LONG kCaptioned = static_cast<LONG>(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
constexpr auto kNoFullScreen = QUNS_ACCEPTS_NOTIFICATIONS;
constexpr auto kD3dFullScreen = QUNS_RUNNING_D3D_FULL_SCREEN;

struct ModeCase {
    const char* what;
    RECT window;
    RECT monitor;
    LONG style;
    QUERY_USER_NOTIFICATION_STATE shell;
    WindowMode mode;
};

TEST(WindowMode, ClassifiesCoverageCaptionAndShellState) {
    // Each side may fall short by 2 pixels: a left edge of 2 still covers, 3 does not. Reaching
    // past the monitor is fine. The rows also fix the precedence: a window that does not cover is
    // Windowed even under D3D, and for a covering one the D3D state outranks the title bar.
    const ModeCase cases[] = {
        {"popup covering exactly", {0, 0, 1920, 1080}, kPrimary, kPopup, kNoFullScreen, WindowMode::Borderless},
        {"covering while the shell reports D3D", {0, 0, 1920, 1080}, kPrimary, kPopup, kD3dFullScreen,
         WindowMode::ExclusiveSuspected},
        {"2 px short on every side", {2, 2, 1918, 1078}, kPrimary, kPopup, kNoFullScreen, WindowMode::Borderless},
        {"3 px short on the left", {3, 0, 1920, 1080}, kPrimary, kPopup, kNoFullScreen, WindowMode::Windowed},
        {"3 px short at the top", {0, 3, 1920, 1080}, kPrimary, kPopup, kNoFullScreen, WindowMode::Windowed},
        {"3 px short on the right", {0, 0, 1917, 1080}, kPrimary, kPopup, kNoFullScreen, WindowMode::Windowed},
        {"3 px short at the bottom", {0, 0, 1920, 1077}, kPrimary, kPopup, kD3dFullScreen, WindowMode::Windowed},
        {"larger than the monitor", {-8, -8, 1928, 1088}, kPrimary, kPopup, kNoFullScreen, WindowMode::Borderless},
        {"maximised with a title bar", {-8, -8, 1928, 1088}, kPrimary, kCaptioned, kNoFullScreen,
         WindowMode::Windowed},
        {"title bar while the shell reports D3D", {0, 0, 1920, 1080}, kPrimary, kCaptioned, kD3dFullScreen,
         WindowMode::ExclusiveSuspected},
        {"border bit alone is no caption", {0, 0, 1920, 1080}, kPrimary, static_cast<LONG>(WS_POPUP | WS_BORDER),
         kNoFullScreen, WindowMode::Borderless},
        {"dialog frame alone is no caption", {0, 0, 1920, 1080}, kPrimary, static_cast<LONG>(WS_POPUP | WS_DLGFRAME),
         kNoFullScreen, WindowMode::Borderless},
        {"small window while D3D runs elsewhere", {100, 100, 1380, 820}, kPrimary, kPopup, kD3dFullScreen,
         WindowMode::Windowed},
        {"covering the second monitor", {1920, -200, 4480, 1240}, kSecond, kPopup, kNoFullScreen,
         WindowMode::Borderless},
        {"primary-sized window judged against the second monitor", {0, 0, 1920, 1080}, kSecond, kPopup,
         kNoFullScreen, WindowMode::Windowed},
        {"second-monitor rectangle judged against the primary", {1920, -200, 4480, 1240}, kPrimary, kPopup,
         kNoFullScreen, WindowMode::Windowed},
        {"presentation mode is not exclusive", {0, 0, 1920, 1080}, kPrimary, kPopup, QUNS_PRESENTATION_MODE,
         WindowMode::Borderless},
        {"busy is not exclusive", {0, 0, 1920, 1080}, kPrimary, kPopup, QUNS_BUSY, WindowMode::Borderless},
    };
    for (const ModeCase& c : cases) {
        EXPECT_EQ(windowModeOf(c.window, c.monitor, c.style, c.shell), c.mode) << c.what;
    }
}

TEST(WindowMode, NamesEveryValueAndUnknownOutside) {
    EXPECT_STREQ(windowModeName(WindowMode::Unknown), L"unknown");
    EXPECT_STREQ(windowModeName(WindowMode::Windowed), L"windowed");
    EXPECT_STREQ(windowModeName(WindowMode::Borderless), L"borderless");
    EXPECT_STREQ(windowModeName(WindowMode::ExclusiveSuspected), L"exclusive-suspected");
    // Values outside the named modes, above and below, must still give a printable name.
    EXPECT_STREQ(windowModeName(static_cast<WindowMode>(4)), L"unknown");
    EXPECT_STREQ(windowModeName(static_cast<WindowMode>(-1)), L"unknown");
}

struct UsableCase {
    const char* what;
    bool iconic;
    RECT rect;
    bool usable;
};

TEST(WindowMode, UsableGeometryThresholds) {
    // Width and height must be at least 200, and left and top must lie above -10000. The second
    // row sits just inside both limits: -9799 - -9999 is 200. The inverted rectangle has a width
    // of 0 - 1000, which must count as too small.
    const UsableCase cases[] = {
        {"full HD window", false, {0, 0, 1920, 1080}, true},
        {"200 x 200 at -9999", false, {-9999, -9999, -9799, -9799}, true},
        {"left at -10000", false, {-10000, 0, -9000, 1000}, false},
        {"top at -10000", false, {0, -10000, 1000, -9000}, false},
        {"199 wide", false, {0, 0, 199, 1000}, false},
        {"199 high", false, {0, 0, 1000, 199}, false},
        {"minimised flag on a normal rectangle", true, {0, 0, 1920, 1080}, false},
        {"where Windows parks minimised windows", false, {-32000, -32000, -31840, -31972}, false},
        {"inverted rectangle", false, {1000, 1000, 0, 0}, false},
    };
    for (const UsableCase& c : cases) {
        EXPECT_EQ(isUsableGeometry(c.iconic, c.rect), c.usable) << c.what;
    }
}

}  // namespace

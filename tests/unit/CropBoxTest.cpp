/*
 * Checks how cropBox turns window and monitor geometry into the box of the client area inside a
 * captured frame. Two builders describe a window as window capture or monitor duplication sees it,
 * and each table row adds a frame size. The first test expects an exact box plus the part of the
 * client area that survives clipping; the second expects the whole frame, marked invalid, when no
 * client area can be found in it.
 */
#include "capture/CropBox.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

constexpr RECT kPrimary{0, 0, 1920, 1080};
// Touches the primary monitor's right edge and reaches 200 pixels higher, so screen coordinates on
// it can be negative while frame coordinates are not.
constexpr RECT kSecond{1920, -200, 4480, 1240};

// A window seen through the window capture: its visible frame starts at dwm, its client area at
// origin with the given size.
CropGeometry windowCapture(POINT origin, LONG clientWidth, LONG clientHeight, std::optional<RECT> dwm,
                           std::optional<RECT> windowRect = std::nullopt) {
    CropGeometry g;
    g.windowExists = true;
    g.clientOrigin = origin;
    // Starts at 0,0 as client coordinates do; the position on the screen comes from clientOrigin
    // alone.
    g.clientRect = RECT{0, 0, clientWidth, clientHeight};
    g.extendedFrameBounds = dwm;
    g.windowRect = windowRect;
    return g;
}

// The same window seen through the duplication of a monitor.
CropGeometry monitorCapture(POINT origin, LONG clientWidth, LONG clientHeight, std::optional<RECT> monitor) {
    CropGeometry g;
    g.windowExists = true;
    g.clientOrigin = origin;
    g.clientRect = RECT{0, 0, clientWidth, clientHeight};
    g.monitorOrigin = true;
    g.monitorRect = monitor;
    // Present but irrelevant for a monitor's frame.
    g.extendedFrameBounds = RECT{500, 500, 900, 900};
    return g;
}

// Takes the geometry by value, so each row breaks one thing in its own copy and the shared
// starting geometry stays intact for the next row.
CropGeometry with(CropGeometry g, void (*change)(CropGeometry&)) {
    change(g);
    return g;
}

struct Box {
    UINT left, top, right, bottom;
};

struct CropCase {
    const char* what;
    CropGeometry geometry;
    uint32_t frameWidth, frameHeight;
    bool valid;
    Box box;
    // All zero in the rows where the frame holds the whole client area.
    RECT part;  // of the client area, in client coordinates, where the frame cuts it off
};

TEST(CropBox, FindsTheClientAreaInTheFrame) {
    // The client origin minus the frame's origin gives 108 - 100 = 8 and 139 - 100 = 39; adding
    // 1264 by 673 gives the right and bottom edges 1272 and 712, which fit a 1280 by 720 frame.
    const CropGeometry titled = windowCapture({108, 139}, 1264, 673, RECT{100, 100, 1380, 820});
    const CropCase cases[] = {
        // Window capture: the frame starts at the visible frame.
        {"title bar and borders cut away", titled, 1280, 720, true, {8, 39, 1272, 712}, {}},
        {"borderless client fills the frame", windowCapture({0, 0}, 1920, 1080, kPrimary), 1920, 1080, true,
         {0, 0, 1920, 1080}, {}},
        {"visible frame preferred over the window rectangle",
         windowCapture({108, 139}, 1264, 673, RECT{100, 100, 1380, 820}, RECT{93, 100, 1387, 827}), 1280, 720, true,
         {8, 39, 1272, 712}, {}},
        {"window rectangle when the visible frame is unknown",
         windowCapture({108, 139}, 1264, 673, std::nullopt, RECT{93, 100, 1387, 827}), 1294, 727, true,
         {15, 39, 1279, 712}, {}},
        {"frame smaller than the client clips it", titled, 640, 360, true, {8, 39, 640, 360}, {0, 0, 632, 321}},
        // The width counts from where the client area enters the frame: counting the whole client
        // width from x = 0 would take in 12 pixels right of the client area.
        {"client area starting left of the visible frame", windowCapture({88, 139}, 1264, 673, RECT{100, 100, 1380, 820}),
         1280, 720, true, {0, 39, 1252, 712}, {12, 0, 1264, 673}},
        // Desktop duplication: the frame starts at the monitor.
        {"window on the primary monitor", monitorCapture({300, 200}, 1280, 720, kPrimary), 1920, 1080, true,
         {300, 200, 1580, 920}, {}},
        {"window on a second monitor with a negative top", monitorCapture({2020, -100}, 800, 600, kSecond), 2560, 1440,
         true, {100, 100, 900, 700}, {}},
        {"runs past the right and bottom edges", monitorCapture({1600, 900}, 640, 480, kPrimary), 1920, 1080, true,
         {1600, 900, 1920, 1080}, {0, 0, 320, 180}},
        // Likewise what lies left of and above the monitor is cut off, not shifted in.
        {"starts left of and above the monitor", monitorCapture({-100, -50}, 640, 480, kPrimary), 1920, 1080, true,
         {0, 0, 540, 430}, {100, 50, 640, 480}},
        {"covers the whole monitor and more", monitorCapture({-10, -10}, 1940, 1100, kPrimary), 1920, 1080, true,
         {0, 0, 1920, 1080}, {10, 10, 1930, 1090}},
    };
    // Where clipping occurs, box and part have the same size. With the client at -100,-50 and 640
    // by 480, the box ends at 540,430 and the part runs from 100,50 to 640,480: both are 540 by
    // 430.
    for (const CropCase& c : cases) {
        const CropResult r = cropBox(c.geometry, c.frameWidth, c.frameHeight);
        EXPECT_EQ(r.valid, c.valid) << c.what;
        EXPECT_EQ(r.box.left, c.box.left) << c.what;
        EXPECT_EQ(r.box.top, c.box.top) << c.what;
        EXPECT_EQ(r.box.right, c.box.right) << c.what;
        EXPECT_EQ(r.box.bottom, c.box.bottom) << c.what;
        EXPECT_EQ(r.box.front, 0u) << c.what;
        // The back edge is exclusive, so 0 to 1 is one layer; equal values would make the box
        // empty.
        EXPECT_EQ(r.box.back, 1u) << c.what;
        EXPECT_EQ(r.clientPart.left, c.part.left) << c.what;
        EXPECT_EQ(r.clientPart.top, c.part.top) << c.what;
        EXPECT_EQ(r.clientPart.right, c.part.right) << c.what;
        EXPECT_EQ(r.clientPart.bottom, c.part.bottom) << c.what;
    }
}

TEST(CropBox, WholeFrameWhenTheClientAreaCannotBeLocated) {
    const CropGeometry onScreen = monitorCapture({300, 200}, 1280, 720, kPrimary);
    // Fits the 1280 by 720 frame used below exactly, so a row built from it fails only through the
    // field it changes.
    const CropGeometry titled = windowCapture({108, 139}, 1264, 673, RECT{100, 100, 1380, 820});
    const struct {
        const char* what;
        CropGeometry geometry;
    } cases[] = {
        {"window gone", with(titled, [](CropGeometry& g) { g.windowExists = false; })},
        {"client origin unreadable", with(titled, [](CropGeometry& g) { g.clientOrigin.reset(); })},
        {"client rectangle unreadable", with(titled, [](CropGeometry& g) { g.clientRect.reset(); })},
        {"minimised: empty client", windowCapture({-32000, -32000}, 0, 0, RECT{-32000, -32000, -31840, -31972})},
        {"client one pixel wide and no height", windowCapture({108, 139}, 1, 0, RECT{100, 100, 1380, 820})},
        {"neither frame bounds nor window rectangle", windowCapture({108, 139}, 1264, 673, std::nullopt)},
        {"monitor unknown", with(onScreen, [](CropGeometry& g) { g.monitorRect.reset(); })},
        {"client right of the frame", monitorCapture({1920, 200}, 640, 480, kPrimary)},
        {"client below the frame", monitorCapture({300, 1080}, 640, 480, kPrimary)},
        {"client wholly left of the frame", monitorCapture({-640, 200}, 640, 480, kPrimary)},
        {"client wholly above the frame", monitorCapture({300, -480}, 640, 480, kPrimary)},
        {"coordinates at the ends of the range",
         monitorCapture({LONG_MAX, LONG_MAX}, 640, 480, RECT{LONG_MIN, LONG_MIN, 0, 0})},
    };
    // The rows left of and above the frame end exactly at 0 (-640 + 640 and -480 + 480), so merely
    // touching the edge counts as outside. In the last row LONG_MAX - LONG_MIN does not fit 32
    // bits: wrapped, it would be -1 and the client would seem to lie almost wholly inside the
    // frame.
    for (const auto& c : cases) {
        const CropResult r = cropBox(c.geometry, 1280, 720);
        EXPECT_FALSE(r.valid) << c.what;
        EXPECT_EQ(r.box.left, 0u) << c.what;
        EXPECT_EQ(r.box.top, 0u) << c.what;
        EXPECT_EQ(r.box.right, 1280u) << c.what;
        EXPECT_EQ(r.box.bottom, 720u) << c.what;
        // IsRectEmpty accepts any rectangle without width or height, so the exact coordinates are
        // left open here.
        EXPECT_TRUE(IsRectEmpty(&r.clientPart)) << c.what;
    }
}

}  // namespace

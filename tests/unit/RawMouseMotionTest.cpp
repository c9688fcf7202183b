/*
 * Checks how raw mouse records become pixel movement and how a pointer left behind by a cursor
 * warp is recognised. RawMouseMotion keeps state between calls to take: an absolute record moves
 * by its difference from an earlier position, so the order of records matters and each table entry
 * is a sequence. pointerLeftBehind keeps no state and judges one movement against the last warp
 * and the current tick.
 */
#include "input/RawMouseMotion.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr uint16_t kRelative = MOUSE_MOVE_RELATIVE;
constexpr uint16_t kAbsolute = MOUSE_MOVE_ABSOLUTE;
constexpr uint16_t kDesktop = MOUSE_MOVE_ABSOLUTE | MOUSE_VIRTUAL_DESKTOP;
// The device values just have to differ; take uses them to tell one device's positions from
// another's.
constexpr uintptr_t kMouse = 0x10;
constexpr uintptr_t kTablet = 0x20;

// A 1920x1080 primary monitor with a 1280x1024 one to its right.
constexpr RawMouseAreas kAreas{1920, 1080, 3200, 1080};

struct Step {
    RawMouseRecord record;
    RawMouseDelta expected;
};

// Absolute coordinates run from 0 to 65535 over the area, and positions are turned into whole
// pixels before they are subtracted. On 1920 pixels 32768 is pixel 960 and 32768 + 3413 is 1060,
// which gives 100. A change of area or real relative movement from the same device starts over, so
// the next absolute record yields 0. Records with button or wheel flags yield 0 and leave the
// stored position, so 1000 to 1682 later counts the full 20.
TEST(RawMouseMotion, EachKindOfRecordMovesByWhatItMeans) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"relative records are their own movement",
         {{{kMouse, kRelative, 5, -3}, {5, -3}}, {{kMouse, kRelative, -40, 7}, {-40, 7}}}},
        {"the first absolute record gives none, then the difference over the primary monitor",
         {{{kTablet, kAbsolute, 32768, 32768}, {0, 0}},
          {{kTablet, kAbsolute, 32768 + 3413, 32768 - 6068}, {100, -100}},
          {{kTablet, kAbsolute, 0, 0}, {-1060, -440}},
          {{kTablet, kAbsolute, 65535, 65535}, {1920, 1080}}}},
        {"over the virtual desktop with MOUSE_VIRTUAL_DESKTOP",
         {{{kTablet, kDesktop, 0, 0}, {0, 0}}, {{kTablet, kDesktop, 65535, 32768}, {3200, 540}}}},
        {"relative to absolute and back: no jump at either switch",
         {{{kTablet, kRelative, 10, 0}, {10, 0}},
          {{kTablet, kAbsolute, 60000, 60000}, {0, 0}},
          {{kTablet, kRelative, -10, 4}, {-10, 4}},
          {{kTablet, kAbsolute, 1000, 1000}, {0, 0}},
          {{kTablet, kAbsolute, 1000 + 341, 1000}, {10, 0}}}},
        {"a record of buttons alone or another mouse's motion keeps the absolute position",
         {{{kTablet, kAbsolute, 1000, 1000}, {0, 0}},
          {{kTablet, kRelative, 0, 0}, {0, 0}},
          {{kMouse, kRelative, 30, 30}, {30, 30}},
          {{kTablet, kAbsolute, 1000 + 341, 1000}, {10, 0}}}},
        {"primary monitor to virtual desktop: the first of the other area gives none",
         {{{kTablet, kAbsolute, 1000, 1000}, {0, 0}},
          {{kTablet, kDesktop, 50000, 50000}, {0, 0}},
          {{kTablet, kDesktop, 50000 + 2048, 50000}, {100, 0}},
          {{kTablet, kAbsolute, 1000, 1000}, {0, 0}}}},
        {"two absolute devices do not take each other's positions",
         {{{kTablet, kAbsolute, 1000, 1000}, {0, 0}},
          {{kMouse, kAbsolute, 60000, 60000}, {0, 0}},
          {{kMouse, kAbsolute, 60000 - 341, 60000}, {-10, 0}},
          {{kTablet, kAbsolute, 1000, 1000}, {0, 0}}}},
        {"a record with buttons or a wheel moves nothing; an absolute device's next record counts the way",
         {{{kMouse, kRelative, -1840, 0, RI_MOUSE_LEFT_BUTTON_DOWN}, {0, 0}},
          {{kMouse, kRelative, -1840, 0, RI_MOUSE_LEFT_BUTTON_UP}, {0, 0}},
          {{kMouse, kRelative, 12, 0, RI_MOUSE_WHEEL}, {0, 0}},
          {{kMouse, kRelative, 3, 1}, {3, 1}},
          {{kTablet, kAbsolute, 1000, 1000}, {0, 0}},
          {{kTablet, kAbsolute, 1000 + 341, 1000, RI_MOUSE_RIGHT_BUTTON_DOWN}, {0, 0}},
          {{kTablet, kAbsolute, 1000 + 682, 1000}, {20, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so no position carries over from the case before.
        RawMouseMotion motion;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const RawMouseDelta delta = motion.take(c.steps[i].record, kAreas);
            EXPECT_EQ(delta.dx, c.steps[i].expected.dx) << "record " << i;
            EXPECT_EQ(delta.dy, c.steps[i].expected.dy) << "record " << i;
        }
    }
}

TEST(RawMouseMotion, ManySmallAbsoluteStepsAddUpToTheWholeWayWithoutDrift) {
    RawMouseMotion motion;
    // The first absolute record just sets the starting point; its movement is zero and is not
    // needed.
    motion.take({kTablet, kAbsolute, 0, 0}, kAreas);
    int32_t x = 0;
    int32_t y = 0;
    // Steps of 7 units are a fifth of a pixel: none may be lost or counted twice.
    for (int32_t unit = 7; unit <= 65535; unit += 7) {
        const RawMouseDelta delta = motion.take({kTablet, kAbsolute, unit, unit}, kAreas);
        x += delta.dx;
        y += delta.dy;
    }
    // The last unit is 65534, which scales to 1919.97 pixels, so the full 1920 also depends on
    // rounding to the nearest pixel.
    EXPECT_EQ(x, 1920);
    EXPECT_EQ(y, 1080);
}

// Three things must hold together: the movement is far, it runs against the warp, and less than
// kLeftBehindMs has passed. The length need not match, so 1840,40 still answers a warp of -1880,0.
TEST(RawMouseMotion, OnlyAFarRecordBackAgainstARecentFarWarpIsThePointerLeftBehind) {
    // The cursor warped from 2620,500 to 740,500 at tick 1000.
    const CursorWarp hop{{-1880, 0}, 1000, true};
    const struct {
        const char* name;
        RawMouseDelta motion;
        CursorWarp warp;
        uint32_t now;
        bool leftBehind;
    } cases[] = {
        {"the way back right after the warp", {1880, 0}, hop, 1029, true},
        {"a shorter way back, the pointer left at an older point", {1840, 40}, hop, 1100, true},
        {"the last moment", {1880, 0}, hop, 1000 + kLeftBehindMs - 1, true},
        {"too late: the mouse's", {1880, 0}, hop, 1000 + kLeftBehindMs, false},
        {"a hand's record against the warp", {kFarMotion - 1, 30}, hop, 1029, false},
        {"far, but along the warp", {-1880, 0}, hop, 1029, false},
        {"no far warp yet", {1880, 0}, CursorWarp{}, 1029, false},
        {"up after a warp down", {0, -900}, CursorWarp{{0, 1080}, 1000, true}, 1050, true},
        {"across the tick count's wrap", {1880, 0}, CursorWarp{{-1880, 0}, 0xFFFFFFF0u, true}, 0x20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointerLeftBehind(c.motion, c.warp, c.now), c.leftBehind);
    }
}

}  // namespace

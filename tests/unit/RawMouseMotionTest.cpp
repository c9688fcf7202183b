#include "input/RawMouseMotion.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr uint16_t kRelative = MOUSE_MOVE_RELATIVE;
constexpr uint16_t kAbsolute = MOUSE_MOVE_ABSOLUTE;
constexpr uint16_t kDesktop = MOUSE_MOVE_ABSOLUTE | MOUSE_VIRTUAL_DESKTOP;
constexpr uintptr_t kMouse = 0x10;
constexpr uintptr_t kTablet = 0x20;

// A 1920x1080 primary monitor with a 1280x1024 one to its right.
constexpr RawMouseAreas kAreas{1920, 1080, 3200, 1080};

struct Step {
    RawMouseRecord record;
    RawMouseDelta expected;
};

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
    motion.take({kTablet, kAbsolute, 0, 0}, kAreas);
    int32_t x = 0;
    int32_t y = 0;
    // Steps of 7 units are a fifth of a pixel: none may be lost or counted twice.
    for (int32_t unit = 7; unit <= 65535; unit += 7) {
        const RawMouseDelta delta = motion.take({kTablet, kAbsolute, unit, unit}, kAreas);
        x += delta.dx;
        y += delta.dy;
    }
    EXPECT_EQ(x, 1920);
    EXPECT_EQ(y, 1080);
}

}  // namespace

#include "core/InjectedButtons.h"
#include "input/InputRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool samePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

TEST(InjectedButtons, EveryDownInjectedGetsItsUpAndCodesThatDoNotPairAreDropped) {
    struct Code {
        uint32_t code;
        POINT at;
        DWORD flag;  // 0: dropped
    };
    // A drag with the left button, a right click, then codes whose partner went missing.
    const Code codes[] = {
        {LeftDown, {10, 20}, MOUSEEVENTF_LEFTDOWN}, {LeftDown, {11, 20}, 0},  // a second down while down
        {LeftUp, {40, 60}, MOUSEEVENTF_LEFTUP},     {LeftUp, {40, 60}, 0},    // an up of a button that is up
        {RightDown, {5, 5}, MOUSEEVENTF_RIGHTDOWN}, {RightUp, {5, 5}, MOUSEEVENTF_RIGHTUP},
        {MiddleUp, {0, 0}, 0},                      {0, {0, 0}, 0},           {11, {0, 0}, 0},
        // The side buttons, held by players for push-to-talk, each on its own.
        {X1Down, {3, 4}, MOUSEEVENTF_XDOWN},        {X2Down, {3, 4}, MOUSEEVENTF_XDOWN},
        {X1Down, {3, 4}, 0},                        {X2Up, {8, 4}, MOUSEEVENTF_XUP},
        {X1Up, {9, 4}, MOUSEEVENTF_XUP},            {X2Up, {9, 4}, 0},
    };
    InjectedButtons buttons;
    for (const Code& c : codes) {
        const ButtonInjection injection = acceptButtonCode(buttons, c.code, c.at);
        EXPECT_EQ(injection.flag, c.flag) << c.code;
        if (injection.flag) {
            EXPECT_TRUE(samePoint(injection.at, c.at)) << c.code;
        }
    }
    ButtonInjection ups[InjectedButtons::kButtons];
    EXPECT_EQ(takeHeldUps(buttons, ups), 0);
}

TEST(InjectedButtons, ASideButtonNamesItselfInItsDataAndItsUpMessage) {
    InjectedButtons buttons;
    EXPECT_EQ(acceptButtonCode(buttons, X1Down, {1, 1}).data, DWORD{XBUTTON1});
    EXPECT_EQ(acceptButtonCode(buttons, X2Down, {2, 2}).data, DWORD{XBUTTON2});
    EXPECT_EQ(acceptButtonCode(buttons, LeftDown, {5, 5}).data, 0u);
    ButtonInjection ups[InjectedButtons::kButtons];
    ASSERT_EQ(takeHeldUps(buttons, ups), 3);
    EXPECT_EQ(ups[1].flag, DWORD{MOUSEEVENTF_XUP});
    EXPECT_EQ(ups[1].data, DWORD{XBUTTON1});
    EXPECT_TRUE(samePoint(ups[1].at, {1, 1}));
    EXPECT_EQ(ups[2].data, DWORD{XBUTTON2});
    EXPECT_EQ(buttonUpMessage(ups[1].flag), UINT{WM_XBUTTONUP});
    // X2 still down while X1's up goes to the game directly.
    acceptButtonCode(buttons, X2Down, {2, 2});
    EXPECT_EQ(buttonUpWParam(ups[1], buttons), MAKEWPARAM(MK_XBUTTON2, XBUTTON1));
    EXPECT_EQ(buttonUpWParam(ups[0], buttons), MAKEWPARAM(MK_XBUTTON2, 0));
}

TEST(InjectedButtons, LettingGoGivesEachHeldButtonItsUpWhereItWentDown) {
    InjectedButtons buttons;
    acceptButtonCode(buttons, MiddleDown, {300, 200});
    acceptButtonCode(buttons, LeftDown, {100, 50});
    acceptButtonCode(buttons, RightDown, {7, 8});
    acceptButtonCode(buttons, RightUp, {9, 9});
    ButtonInjection ups[InjectedButtons::kButtons];
    ASSERT_EQ(takeHeldUps(buttons, ups), 2);
    EXPECT_EQ(ups[0].flag, DWORD{MOUSEEVENTF_LEFTUP});
    EXPECT_TRUE(samePoint(ups[0].at, {100, 50}));
    EXPECT_EQ(ups[1].flag, DWORD{MOUSEEVENTF_MIDDLEUP});
    EXPECT_TRUE(samePoint(ups[1].at, {300, 200}));
    // Let go, nothing is down: the user's later up of those buttons pairs with nothing.
    EXPECT_EQ(takeHeldUps(buttons, ups), 0);
    EXPECT_EQ(acceptButtonCode(buttons, LeftUp, {1, 1}).flag, 0u);
    EXPECT_EQ(acceptButtonCode(buttons, LeftDown, {1, 1}).flag, DWORD{MOUSEEVENTF_LEFTDOWN});
}

}  // namespace

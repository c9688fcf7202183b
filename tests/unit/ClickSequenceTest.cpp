#include "core/ClickSequence.h"
#include "input/InputRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Sent {
    uint32_t at;  // tick of the Send
    DWORD flag;
    LONG x;
};

bool operator==(const Sent& a, const Sent& b) { return a.at == b.at && a.flag == b.flag && a.x == b.x; }

std::ostream& operator<<(std::ostream& out, const Sent& s) {
    return out << "{" << s.at << ", 0x" << std::hex << s.flag << std::dec << ", " << s.x << "}";
}

struct Push {
    enum Kind { Code, Wheel } kind;
    uint32_t value;
    LONG x;
};

struct Case {
    const char* name;
    std::vector<Push> pushes;
    int echoMs;  // the hook reports each event this long after its Send; -1: never
    std::vector<Sent> sent;
};

// Ticks every millisecond from 0 until the sequence is idle; every tick between a Send and the
// next must hold the cursor at the point of the event in flight.
std::vector<Sent> run(ClickSequence& clicks, InjectedButtons& buttons, int echoMs) {
    std::vector<Sent> sent;
    uint32_t sentAt = 0;
    POINT holding{-1, -1};
    for (uint32_t now = 0; now < 1000; ++now) {
        const bool seen = !sent.empty() && echoMs >= 0 && now - sentAt >= static_cast<uint32_t>(echoMs);
        const ClickSequence::Step step = clicks.step(now, seen, buttons);
        if (step.action == ClickSequence::Action::None) break;
        if (step.action == ClickSequence::Action::Send) {
            sent.push_back({now, step.event.flag, step.event.at.x});
            sentAt = now;
            holding = step.event.at;
        } else {
            EXPECT_EQ(step.event.at.x, holding.x) << "tick " << now;
        }
    }
    EXPECT_TRUE(clicks.idle());
    return sent;
}

class ClickSequenceRun : public testing::TestWithParam<Case> {};

TEST_P(ClickSequenceRun, SendsEachEventAfterTheLastWasSeenAndSettled) {
    const Case& c = GetParam();
    ClickSequence clicks;
    InjectedButtons buttons;
    for (const Push& p : c.pushes) {
        if (p.kind == Push::Code) {
            ASSERT_TRUE(clicks.pushCode(p.value, {p.x, 7}));
        } else {
            ASSERT_TRUE(clicks.pushWheel(static_cast<int32_t>(p.value), {p.x, 7}));
        }
    }
    EXPECT_EQ(run(clicks, buttons, c.echoMs), c.sent);
}

constexpr DWORD kLD = MOUSEEVENTF_LEFTDOWN;
constexpr DWORD kLU = MOUSEEVENTF_LEFTUP;
constexpr DWORD kRD = MOUSEEVENTF_RIGHTDOWN;
constexpr DWORD kRU = MOUSEEVENTF_RIGHTUP;

const Case kCases[] = {
    // The same spacing as the blocking waits had: the echo, then 12 ms.
    {"DoubleClickInOrderAtOnePoint",
     {{Push::Code, LeftDown, 5}, {Push::Code, LeftUp, 5}, {Push::Code, LeftDown, 5}, {Push::Code, LeftUp, 5}},
     3,
     {{0, kLD, 5}, {15, kLU, 5}, {30, kLD, 5}, {45, kLU, 5}}},
    {"UnseenEventWaitsItsWholeBound", {{Push::Code, RightDown, 9}, {Push::Code, RightUp, 9}}, -1,
     {{0, kRD, 9}, {52, kRU, 9}}},
    // Seen by the next tick, which starts the settle time.
    {"SeenAtOnce", {{Push::Code, LeftDown, 1}, {Push::Code, LeftUp, 1}}, 0, {{0, kLD, 1}, {13, kLU, 1}}},
    {"WheelSettlesForLess", {{Push::Wheel, 120, 2}, {Push::Code, LeftDown, 3}}, 2,
     {{0, MOUSEEVENTF_WHEEL, 2}, {10, kLD, 3}}},
    // Codes that do not pair go nowhere and cost no wait.
    {"UnpairedCodesAreSkipped",
     {{Push::Code, LeftUp, 4}, {Push::Code, RightDown, 4}, {Push::Code, RightDown, 4}, {Push::Code, 0, 4},
      {Push::Code, RightUp, 6}},
     1,
     {{0, kRD, 4}, {13, kRU, 6}}},
    {"NothingQueued", {}, 0, {}},
    {"ZeroWheelIsNoEvent", {{Push::Wheel, 0, 1}}, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(ClickSequence, ClickSequenceRun, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(ClickSequence, LettingGoDropsWhatWasNotSentAndKeepsTheEventInFlight) {
    ClickSequence clicks;
    InjectedButtons buttons;
    clicks.pushCode(LeftDown, {10, 10});
    clicks.pushCode(LeftUp, {10, 10});
    clicks.pushCode(RightDown, {10, 10});
    ASSERT_EQ(clicks.step(0, false, buttons).action, ClickSequence::Action::Send);
    clicks.dropQueued();
    // The down in flight still holds the cursor until it was seen and settled.
    EXPECT_EQ(clicks.step(1, false, buttons).action, ClickSequence::Action::Hold);
    EXPECT_EQ(clicks.step(2, true, buttons).action, ClickSequence::Action::Hold);
    EXPECT_EQ(clicks.step(14, true, buttons).action, ClickSequence::Action::None);
    // Only what went out is held: the left button, whose up the let-go then sends as it is.
    ButtonInjection ups[InjectedButtons::kButtons];
    ASSERT_EQ(takeHeldUps(buttons, ups), 1);
    EXPECT_EQ(ups[0].flag, static_cast<DWORD>(kLU));
    clicks.pushUp(ups[0]);
    const ClickSequence::Step up = clicks.step(20, false, buttons);
    EXPECT_EQ(up.action, ClickSequence::Action::Send);
    EXPECT_EQ(up.event.flag, static_cast<DWORD>(kLU));

    // Nothing in flight: everything queued goes.
    ClickSequence queued;
    queued.pushCode(LeftDown, {1, 1});
    queued.dropQueued();
    EXPECT_TRUE(queued.idle());
}

TEST(ClickSequence, AGameWindowMovedWhileAClickIsOnItsWayTakesWhatIsLeftAlong) {
    // The down goes out, the window moves 100 px right and 5 down: the down held in flight, the
    // queued up and the held button's point all stay on the game point where the click began.
    ClickSequence clicks;
    InjectedButtons buttons;
    clicks.pushCode(LeftDown, {10, 20});
    clicks.pushCode(LeftUp, {10, 20});
    clicks.pushCode(RightDown, {30, 40});
    ASSERT_EQ(clicks.step(0, false, buttons).action, ClickSequence::Action::Send);
    clicks.moveBy(100, 5);
    moveHeldPoints(buttons, 100, 5);
    const ClickSequence::Step held = clicks.step(1, false, buttons);
    EXPECT_EQ(held.action, ClickSequence::Action::Hold);
    EXPECT_TRUE(held.event.at.x == 110 && held.event.at.y == 25);
    clicks.step(20, true, buttons);  // seen: it settles
    const ClickSequence::Step up = clicks.step(40, true, buttons);
    ASSERT_EQ(up.action, ClickSequence::Action::Send);
    EXPECT_EQ(up.event.flag, static_cast<DWORD>(kLU));
    EXPECT_TRUE(up.event.at.x == 110 && up.event.at.y == 25);
    clicks.step(41, true, buttons);
    const ClickSequence::Step right = clicks.step(60, true, buttons);
    ASSERT_EQ(right.action, ClickSequence::Action::Send);
    EXPECT_TRUE(right.event.at.x == 130 && right.event.at.y == 45);
    // The right button, held when the window moves again, comes up where it went down.
    moveHeldPoints(buttons, -30, 0);
    ButtonInjection ups[InjectedButtons::kButtons];
    ASSERT_EQ(takeHeldUps(buttons, ups), 1);
    EXPECT_TRUE(ups[0].at.x == 100 && ups[0].at.y == 45);
}

TEST(ClickSequence, AFullQueueRefusesMore) {
    ClickSequence clicks;
    for (int i = 0; i < ClickSequence::kCapacity; ++i) ASSERT_TRUE(clicks.pushCode(LeftDown, {0, 0}));
    EXPECT_FALSE(clicks.pushCode(LeftUp, {0, 0}));
    EXPECT_FALSE(clicks.pushUp({kRU, {0, 0}}));
}

}  // namespace

#include "input/ButtonTrail.h"
#include "input/InputRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint16_t kLeftDownFlag = 0x0001;
constexpr uint16_t kLeftUpFlag = 0x0002;

// One step of a script: a raw record (motion dx, button flags, time), a code from the hook, or a
// take at time now, which must hand out `taken` (code and the motion before it, as "code@x").
struct Step {
    enum Kind { Raw, Hook, Take } kind;
    int32_t dx = 0;
    uint16_t flags = 0;
    uint32_t time = 0;
    std::vector<std::string> taken = {};
};

Step raw(int32_t dx, uint16_t flags, uint32_t time) { return {Step::Raw, dx, flags, time}; }
Step hook(uint32_t code, uint32_t time) { return {Step::Hook, static_cast<int32_t>(code), 0, time}; }
Step take(uint32_t now, std::vector<std::string> taken) { return {Step::Take, 0, 0, now, std::move(taken)}; }

struct Case {
    const char* name;
    bool withMarks;
    std::vector<Step> steps;
};

class ButtonTrailRun : public testing::TestWithParam<Case> {};

TEST_P(ButtonTrailRun, EachCodeTakesTheMotionBeforeItsOwnRawRecord) {
    const Case& c = GetParam();
    ButtonTrail trail;
    float total = 0.0f;  // the caller's motion since its last take
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        if (step.kind == Step::Raw) {
            trail.addButtons(step.flags, step.time);
            trail.addMotion(step.dx, 0);
            total += static_cast<float>(step.dx);
        } else if (step.kind == Step::Hook) {
            ASSERT_TRUE(trail.pushCode(static_cast<uint32_t>(step.dx), step.time));
        } else {
            ButtonTrail::Event events[16];
            const int count = trail.take(step.time, c.withMarks, total, 0.0f, events, 16);
            total = 0.0f;
            std::vector<std::string> taken;
            for (int e = 0; e < count; ++e)
                taken.push_back(std::to_string(events[e].code) + "@" + std::to_string(static_cast<int>(events[e].beforeX)));
            EXPECT_EQ(taken, step.taken) << "step " << i;
        }
    }
}

const std::string D = std::to_string(LeftDown);
const std::string U = std::to_string(LeftUp);

const Case kCases[] = {
    {"DoubleClickThenAMove",
     true,
     {hook(LeftDown, 10), hook(LeftUp, 10), hook(LeftDown, 15), hook(LeftUp, 15), raw(0, kLeftDownFlag, 10),
      raw(0, kLeftUpFlag, 10), raw(0, kLeftDownFlag, 15), raw(0, kLeftUpFlag, 15), raw(60, 0, 16),
      take(20, {D + "@0", U + "@0", D + "@0", U + "@0"})}},
    {"ADragKeepsItsPath",
     true,
     {raw(5, 0, 8), hook(LeftDown, 10), raw(0, kLeftDownFlag, 10), raw(30, 0, 12), raw(30, 0, 14), hook(LeftUp, 16),
      raw(0, kLeftUpFlag, 16), raw(7, 0, 17), take(20, {D + "@5", U + "@65"})}},
    // The hook sees a press before its raw record reaches the main thread.
    {"ACodeWaitsForItsRecordAndCountsFromTheNextTake",
     true,
     {raw(5, 0, 9), hook(LeftDown, 10), take(12, {}), raw(0, kLeftDownFlag, 10), raw(7, 0, 13),
      take(14, {D + "@0"})}},
    {"WhatFollowsAWaitingCodeWaitsWithIt",
     true,
     {hook(LeftDown, 10), hook(LeftUp, 11), raw(0, kLeftUpFlag, 11), take(20, {}), raw(4, 0, 19),
      raw(0, kLeftDownFlag, 10), take(21, {D + "@4", U + "@0"})}},
    // A button and motion in one record: the button where the record began.
    {"ARecordsButtonsComeBeforeItsMotion",
     true,
     {hook(LeftDown, 10), raw(0, kLeftDownFlag, 10), raw(60, 0, 11), hook(LeftUp, 12), raw(60, kLeftUpFlag, 12),
      take(13, {D + "@0", U + "@60"})}},
    {"WithoutItsRecordACodeGoesAtTheEndOfTheMotion",
     true,
     {hook(LeftDown, 10), raw(9, 0, 11), take(59, {}), raw(3, 0, 60), take(60, {D + "@3"})}},
    {"WithoutRawInputEveryCodeGoesAtOnceAtTheEnd",
     false,
     {raw(8, 0, 9), hook(LeftDown, 10), hook(LeftUp, 10), take(10, {D + "@8", U + "@8"})}},
    // The program's own injected clicks come through raw input as well; no code is theirs.
    {"MarksOfOtherClicksAreSkipped",
     true,
     {raw(0, kLeftDownFlag, 5), raw(0, kLeftUpFlag, 6), raw(2, 0, 8), hook(LeftDown, 10), raw(0, kLeftDownFlag, 10),
      take(11, {D + "@2"})}},
    {"TwoPressesInOneMillisecondPairInOrder",
     true,
     {hook(LeftDown, 10), hook(LeftUp, 10), hook(LeftDown, 10), hook(LeftUp, 10), raw(0, kLeftDownFlag, 10),
      raw(0, kLeftUpFlag, 10), raw(5, 0, 10), raw(0, kLeftDownFlag, 10), raw(0, kLeftUpFlag, 10),
      take(10, {D + "@0", U + "@0", D + "@5", U + "@5"})}},
    {"ARecordStampedALittleLaterStillMarksItsCode",
     true,
     {hook(LeftDown, 10), raw(4, 0, 11), raw(0, kLeftDownFlag, 13), raw(5, 0, 14), take(15, {D + "@4"})}},
    // The program's own down a few milliseconds before the player's next one.
    {"TheMarkNearestInTimeWins",
     true,
     {raw(0, kLeftDownFlag, 20), raw(3, 0, 22), hook(LeftDown, 30), raw(0, kLeftDownFlag, 30), take(31, {D + "@3"})}},
    {"AMarkTooFarInTimeIsNoCodesOwn",
     true,
     {hook(LeftDown, 10), raw(0, kLeftDownFlag, 40), raw(2, 0, 41), take(60, {D + "@2"})}},
    {"OldMarksAgeOut",
     true,
     {raw(0, kLeftDownFlag, 0), take(1500, {}), hook(LeftDown, 0), raw(6, 0, 1500), take(1501, {D + "@6"})}},
};

INSTANTIATE_TEST_SUITE_P(ButtonTrail, ButtonTrailRun, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(ButtonTrail, RawButtonFlagsAreTheCodesInBitOrder) {
    const struct {
        uint16_t flags;
        std::vector<uint32_t> codes;
    } cases[] = {
        {0x0000, {}},
        {0x0001, {LeftDown}},
        {0x0003, {LeftDown, LeftUp}},
        {0x0024, {RightDown, MiddleUp}},
        {0x0040, {X1Down}},
        {0x0200, {X2Up}},
        {0x0400, {}},  // the wheel
    };
    for (const auto& c : cases) {
        uint32_t out[10] = {};
        const int count = rawButtonCodes(c.flags, out);
        EXPECT_EQ(std::vector<uint32_t>(out, out + count), c.codes) << c.flags;
    }
}

}  // namespace

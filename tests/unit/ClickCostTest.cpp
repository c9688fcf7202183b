#include "core/ClickCost.h"

#include <gtest/gtest.h>

namespace {

TEST(ClickCost, SumsTheWorkAndKeepsTheLongestTickUntilTheClickEnds) {
    ClickCost cost;
    EXPECT_FALSE(cost.tickDone(5.0));  // no click: nothing counted
    cost.addWork(9.0);
    cost.framePresented();
    cost.begin();
    cost.addWork(0.5);
    EXPECT_FALSE(cost.tickDone(2.0));
    cost.addWork(0.25);
    cost.framePresented();
    EXPECT_FALSE(cost.tickDone(4.0));
    cost.framePresented();
    cost.addWork(0.25);
    cost.end();
    cost.framePresented();  // the frame of the tick it ended in came after it
    const auto summary = cost.tickDone(1.0);
    ASSERT_TRUE(summary);
    EXPECT_DOUBLE_EQ(summary->workMs, 1.0);
    EXPECT_DOUBLE_EQ(summary->longestTickMs, 4.0);
    EXPECT_EQ(summary->ticks, 3u);
    EXPECT_EQ(summary->framesPresented, 2u);
    EXPECT_FALSE(cost.tickDone(3.0));  // the next click starts afresh
    cost.end();
    EXPECT_FALSE(cost.tickDone(3.0));
}

}  // namespace

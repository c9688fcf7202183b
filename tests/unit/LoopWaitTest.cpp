#include "core/LoopWait.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    const char* what;
    uint32_t now;
    std::vector<DueTick> dues;
    uint32_t longest;
    uint32_t wait;
};

TEST(LoopWait, SleepsUntilTheEarliestPendingDueTime) {
    const Case cases[] = {
        {"nothing pending", 1000, {}, 50, 50},
        {"only unset timers", 1000, {std::nullopt, std::nullopt}, 50, 50},
        {"the earliest of several", 1000, {1400, 1030, std::nullopt, 1250}, 50, 30},
        {"later than the longest wait", 1000, {1400}, 50, 50},
        {"due now", 1000, {1000, 1300}, 50, 0},
        {"overdue", 1000, {900}, 50, 0},
        {"an overdue one after a later one", 1000, {1020, 990}, 50, 0},
        {"across the tick count's wrap", 0xFFFFFFF0u, {0x00000010u}, 50, 32},
        {"overdue across the wrap", 0x00000010u, {0xFFFFFFF0u}, 50, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(msUntilEarliest(c.now, c.dues, c.longest), c.wait) << c.what;
}

}  // namespace

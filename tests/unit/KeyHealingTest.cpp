#include "input/KeyHealing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kKey = 0xA2;  // VK_LCONTROL

// One check, with the key's events since the one before.
struct Check {
    int eventsBefore;
    bool recordHeld;
    bool stateDown;
    bool due;
};

TEST(KeyHealing, AKeyIsHealedOnlyAfterTheKeyStateSaidUpAtTwoChecksWithNoEventBetween) {
    struct Case {
        const char* name;
        std::vector<Check> checks;
    };
    const Case cases[] = {
        {"up at two checks in a row", {{0, true, false, false}, {0, true, false, true}}},
        {"held in the key state too", {{0, true, true, false}, {0, true, true, false}, {0, true, true, false}}},
        {"an event between the checks starts the wait again",
         {{0, true, false, false}, {1, true, false, false}, {0, true, false, true}}},
        {"the key state lagged one check behind", {{0, true, false, false}, {0, true, true, false}, {0, true, false, false}}},
        {"the record let go meanwhile", {{0, true, false, false}, {1, false, false, false}, {0, false, false, false}}},
        {"once healed, it waits anew", {{0, true, false, false}, {0, true, false, true}, {0, true, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyHealing healing;
        for (size_t i = 0; i < c.checks.size(); ++i) {
            for (int e = 0; e < c.checks[i].eventsBefore; ++e) healing.noteEvent(kKey);
            EXPECT_EQ(healing.dueAtCheck(kKey, c.checks[i].recordHeld, c.checks[i].stateDown), c.checks[i].due)
                << "check " << i;
        }
    }
}

TEST(KeyHealing, EachKeyIsWatchedOnItsOwn) {
    KeyHealing healing;
    EXPECT_FALSE(healing.dueAtCheck(kKey, true, false));
    EXPECT_FALSE(healing.dueAtCheck('W', true, false));
    healing.noteEvent('W');
    EXPECT_TRUE(healing.dueAtCheck(kKey, true, false));
    EXPECT_FALSE(healing.dueAtCheck('W', true, false));
}

}  // namespace

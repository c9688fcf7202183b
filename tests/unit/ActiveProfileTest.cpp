#include "core/ActiveProfile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr ProfileGame kAbsent{};

constexpr ProfileGame found(size_t zOrder, std::optional<size_t> frontRank = std::nullopt) {
    return ProfileGame{true, zOrder, frontRank};
}

TEST(ActiveProfile, ChoosesTheProfileWhoseGameIsThere) {
    struct Case {
        const char* what;
        std::vector<ProfileGame> games;
        size_t current;
        size_t chosen;
    };
    const Case cases[] = {
        {"one game found", {kAbsent, found(4), kAbsent}, 0, 1},
        {"the first profile's game", {found(2), kAbsent}, 1, 0},
        {"several: the one in front last", {found(0, 2), found(3, 0), found(1, 1)}, 0, 1},
        {"in front once beats never in front, whatever the z-order", {found(0), found(7, 5)}, 0, 1},
        {"none in front yet: the first in z-order", {found(5), found(2), found(3)}, 0, 1},
        {"nothing found: the active one stays", {kAbsent, kAbsent, kAbsent}, 2, 2},
        {"nothing found, and nothing to choose from", {}, 0, 0},
        {"a profile whose window was in front but is gone now", {kAbsent, found(3)}, 0, 1},
        // Two targets that take one window: the profile already active keeps it.
        {"one window for two profiles, the second active", {found(1, 0), found(1, 0)}, 1, 1},
        {"one window for two profiles, another active", {found(1, 0), found(1, 0), found(0, 1)}, 2, 0},
        {"one window never in front for two profiles", {kAbsent, found(1), found(1)}, 2, 2},
        // The current index may be past the list (a profile just removed).
        {"current past the end, nothing found", {kAbsent}, 3, 3},
        {"current past the end, one found", {kAbsent, found(0)}, 3, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseActiveProfile(c.games, c.current), c.chosen) << c.what;
}

}  // namespace

#pragma once

#include <cstddef>
#include <optional>
#include <span>

// One profile's game as a discovery saw it.
struct ProfileGame {
    bool found = false;  // a usable window of the profile's target is there
    size_t zOrder = 0;   // that window's place in z-order, 0 the topmost
    // Its place in the order the windows were last in front, 0 the latest; none when it has not
    // been in front since the program started.
    std::optional<size_t> frontRank;
};

// The profile that is active, `games` holding one entry per profile: the one whose game is found;
// of several, the one whose window was in front last, or, when none of them has been, the one
// highest in z-order. Among equals (one window that several profiles' targets take) the current
// profile stays, else the first. Nothing found: the current profile stays.
size_t chooseActiveProfile(std::span<const ProfileGame> games, size_t current);

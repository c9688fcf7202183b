#include "core/ActiveProfile.h"

namespace {

// Whether a ranks before b: in front more lately, or, neither having been in front, higher in
// z-order.
bool ranksBefore(const ProfileGame& a, const ProfileGame& b) {
    if (a.frontRank && b.frontRank) return *a.frontRank < *b.frontRank;
    if (a.frontRank || b.frontRank) return a.frontRank.has_value();
    return a.zOrder < b.zOrder;
}

}  // namespace

size_t chooseActiveProfile(std::span<const ProfileGame> games, size_t current) {
    std::optional<size_t> best;
    for (size_t i = 0; i < games.size(); ++i) {
        if (!games[i].found) continue;
        if (!best || ranksBefore(games[i], games[*best])) {
            best = i;
        } else if (i == current && !ranksBefore(games[*best], games[i])) {
            best = i;
        }
    }
    return best.value_or(current);
}

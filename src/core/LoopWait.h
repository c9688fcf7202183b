#pragma once

#include <cstdint>
#include <optional>
#include <span>

// A GetTickCount time at which something of the tick falls due; none when nothing is pending.
using DueTick = std::optional<uint32_t>;

// How long the main loop may sleep before the earliest of dues: 0 when one is due already, at
// most longestMs. Tick counts wrap, so a due time up to half the range behind now counts as past.
uint32_t msUntilEarliest(uint32_t now, std::span<const DueTick> dues, uint32_t longestMs);

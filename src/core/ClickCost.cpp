/*
 * Gathers one click's cost over several ticks; the tick that finds it ended returns the summary
 * and resets everything.
 */
#include "core/ClickCost.h"

#include <algorithm>

std::optional<ClickCostSummary> ClickCost::tickDone(double busyMs) {
    if (!open_) return std::nullopt;
    ++ticks_;
    longestTickMs_ = std::max(longestTickMs_, busyMs);
    if (!ended_) return std::nullopt;
    const ClickCostSummary summary{workMs_, longestTickMs_, ticks_, frames_};
    *this = ClickCost{};
    return summary;
}

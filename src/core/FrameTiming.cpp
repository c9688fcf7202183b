/*
 * Adds up busy time per presented frame and reduces each full batch of samples to a median and a
 * 99th percentile.
 */
#include "core/FrameTiming.h"

#include <algorithm>
#include <cmath>

TimingSummary summarizeTimings(std::vector<double> samplesMs) {
    TimingSummary summary;
    summary.frames = static_cast<uint32_t>(samplesMs.size());
    if (samplesMs.empty()) return summary;
    std::sort(samplesMs.begin(), samplesMs.end());
    const auto rank = [&](double fraction) {
        // With 10 samples, 0.5 gives rank 5 and 0.99 gives ceil(9.9) = 10, read at indexes 4 and
        // 9; the clamp keeps the rank within the samples.
        const size_t index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(samplesMs.size())));
        return samplesMs[std::clamp<size_t>(index, 1, samplesMs.size()) - 1];
    };
    summary.medianMs = rank(0.5);
    summary.p99Ms = rank(0.99);
    return summary;
}

std::optional<TimingSummary> FrameTiming::framePresented() {
    samples_.push_back(busyMs_);
    busyMs_ = 0.0;
    if (samples_.size() < period_) return std::nullopt;
    const TimingSummary summary = summarizeTimings(samples_);
    samples_.clear();
    return summary;
}

void FrameTiming::reset() {
    busyMs_ = 0.0;
    samples_.clear();
}

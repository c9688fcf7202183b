#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Median and 99th percentile of a set of durations (nearest rank); zero for an empty set.
struct TimingSummary {
    double medianMs = 0.0;
    double p99Ms = 0.0;
    uint32_t frames = 0;
};

TimingSummary summarizeTimings(std::vector<double> samplesMs);

// How long the main thread worked for each presented frame: the busy time of the loop (everything
// but the waits) from one presented frame to the next, summarised every `period` frames.
class FrameTiming {
public:
    explicit FrameTiming(uint32_t period) : period_(period) { samples_.reserve(period); }

    // The loop worked this long between two waits.
    void addBusy(double ms) { busyMs_ += ms; }

    // A frame was presented: its sample is the busy time since the last one. Returns the summary
    // of the last `period` frames when this one completes them.
    std::optional<TimingSummary> framePresented();

    // Starts afresh (the magnifier turned on or off).
    void reset();

private:
    uint32_t period_;
    double busyMs_ = 0.0;
    std::vector<double> samples_;
};

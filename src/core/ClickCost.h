#pragma once

#include <cstdint>
#include <optional>

// What one click (the injected events of one mouse frame) cost the main thread: the time spent in
// its own work, the longest tick and the frames presented while it was in flight, for the benchmark log.
struct ClickCostSummary {
    double workMs = 0.0;
    double longestTickMs = 0.0;
    uint32_t ticks = 0;
    uint32_t framesPresented = 0;
};

class ClickCost {
public:
    // The click's first event is about to go out; a click already open goes on.
    void begin() { open_ = true; }
    void addWork(double ms) {
        if (open_) workMs_ += ms;
    }
    // Its last event was delivered; the summary comes with the end of this tick.
    void end() {
        if (open_) ended_ = true;
    }
    // Counts only while an event of it is still on its way.
    void framePresented() {
        if (open_ && !ended_) ++frames_;
    }
    // A tick worked this long; the summary once the click ended in it.
    std::optional<ClickCostSummary> tickDone(double busyMs);

private:
    bool open_ = false;
    bool ended_ = false;
    double workMs_ = 0.0;
    double longestTickMs_ = 0.0;
    uint32_t ticks_ = 0;
    uint32_t frames_ = 0;
};

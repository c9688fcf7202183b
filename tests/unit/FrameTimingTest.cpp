/*
 * Checks the summary of frame times and the object that gathers them. Busy time adds up until a
 * frame is presented, which turns the sum into one sample. After a full period of frames the
 * summary comes out and gathering starts anew.
 */
#include "core/FrameTiming.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FrameTiming, MedianAndP99ByNearestRank) {
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
    // Nearest rank picks an existing sample and never averages: of 1 and 3 the median is 1. The
    // p99 skips a single outlier only from 100 samples on, because below that the rank is the last
    // one.
    const struct {
        const char* what;
        std::vector<double> samples;
        double median, p99;
    } cases[] = {
        {"none", {}, 0, 0},
        {"one", {4.0}, 4.0, 4.0},
        {"two", {1.0, 3.0}, 1.0, 3.0},
        {"hundred", hundred, 50.0, 99.0},
        {"one outlier among many", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 500},
         1.0, 1.0},
    };
    for (const auto& c : cases) {
        const TimingSummary summary = summarizeTimings(c.samples);
        EXPECT_EQ(summary.frames, c.samples.size()) << c.what;
        EXPECT_DOUBLE_EQ(summary.medianMs, c.median) << c.what;
        EXPECT_DOUBLE_EQ(summary.p99Ms, c.p99) << c.what;
    }
}

TEST(FrameTiming, EachFrameCountsTheBusyTimeSinceThePreviousOne) {
    FrameTiming timing(3);
    timing.addBusy(2.0);
    timing.addBusy(1.0);  // two loop rounds for the first frame
    EXPECT_FALSE(timing.framePresented());
    timing.addBusy(5.0);
    EXPECT_FALSE(timing.framePresented());
    timing.addBusy(7.0);
    timing.reset();  // magnifier off and on: what came before is forgotten
    EXPECT_FALSE(timing.framePresented()) << "a frame with no busy time counts as 0";
    timing.addBusy(2.0);
    EXPECT_FALSE(timing.framePresented());
    timing.addBusy(9.0);
    // The period of 3 is full with 0, 2 and 9. Ranks 2 and 3 give the median 2 and the p99 9.
    const auto summary = timing.framePresented();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->frames, 3u);
    EXPECT_DOUBLE_EQ(summary->medianMs, 2.0);
    EXPECT_DOUBLE_EQ(summary->p99Ms, 9.0);
    EXPECT_FALSE(timing.framePresented()) << "the next period starts empty";
}

}  // namespace

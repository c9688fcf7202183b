#include "core/CaptureLifecycle.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptureLifecycle, ExclusiveGameSwitchesOffAndItsNoticeWaitsForTheShell) {
    const struct {
        const char* what;
        ExclusiveInput in;
        ExclusiveStep out;
    } cases[] = {
        // exclusive, zoomOn, captureRunning, noticeShown, noticePending, fullscreenActive
        {"turns exclusive while magnifying, shell still full screen", {true, true, true, false, false, true},
         {true, true, false, true, true}},
        {"turns exclusive while magnifying, shell allows notices", {true, true, true, false, false, false},
         {true, true, true, true, false}},
        {"still exclusive, notice waiting", {true, false, false, true, true, true}, {false, false, false, true, true}},
        {"still exclusive, shell lets the notice through", {true, false, false, true, true, false},
         {false, false, true, true, false}},
        // It would tell the user to do what was just done.
        {"back to borderless, notice still waiting: dropped", {false, false, false, true, true, false},
         {false, false, false, false, false, true}},
        {"back to borderless while the shell is still full screen: dropped", {false, false, false, true, true, true},
         {false, false, false, false, false, true}},
        {"exclusive and off, notice done: nothing more", {true, false, false, true, false, false},
         {false, false, false, true, false}},
        {"ordinary borderless game", {false, true, true, false, false, false}, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        const ExclusiveStep step = exclusiveStep(c.in);
        EXPECT_EQ(step.switchOff, c.out.switchOff) << c.what;
        EXPECT_EQ(step.stopCapture, c.out.stopCapture) << c.what;
        EXPECT_EQ(step.showNotice, c.out.showNotice) << c.what;
        EXPECT_EQ(step.noticeShown, c.out.noticeShown) << c.what;
        EXPECT_EQ(step.noticePending, c.out.noticePending) << c.what;
        EXPECT_EQ(step.noticeDropped, c.out.noticeDropped) << c.what;
    }
}

TEST(CaptureLifecycle, StoppedCaptureIsRestartedOnceAfterAPause) {
    CaptureWatch watch;
    EXPECT_EQ(watchCapture(watch, true, true, 100), CaptureWatchAction::None) << "running";
    EXPECT_EQ(watchCapture(watch, true, false, 200), CaptureWatchAction::Stop) << "the session stopped";
    // The caller stopped it: captureRunning is clear now.
    EXPECT_EQ(watchCapture(watch, false, false, 200 + kCaptureRestartDelayMs - 1), CaptureWatchAction::None);
    EXPECT_EQ(watchCapture(watch, false, false, 200 + kCaptureRestartDelayMs), CaptureWatchAction::Restart);
    EXPECT_EQ(watchCapture(watch, false, false, 5000), CaptureWatchAction::None) << "one restart per loss";

    // Switched on again by hand during the pause: no second start.
    CaptureWatch manual;
    EXPECT_EQ(watchCapture(manual, true, false, 0xFFFFFF00u), CaptureWatchAction::Stop);
    EXPECT_EQ(watchCapture(manual, true, true, 0xFFFFFF10u), CaptureWatchAction::None);
    EXPECT_EQ(watchCapture(manual, false, false, 0x00000400u), CaptureWatchAction::None) << "across the tick wrap";

    // Never running, never lost: nothing to do.
    CaptureWatch idle;
    EXPECT_EQ(watchCapture(idle, false, false, 123456), CaptureWatchAction::None);
}

}  // namespace

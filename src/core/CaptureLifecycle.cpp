/*
 * Both functions only decide, and the caller acts on the result. exclusiveStep() keeps nothing
 * itself: the notice flags it returns are meant as input to the next call. watchCapture() keeps
 * its wait in the caller's CaptureWatch.
 */
#include "core/CaptureLifecycle.h"

#include "core/Ticks.h"

ExclusiveStep exclusiveStep(const ExclusiveInput& input) {
    ExclusiveStep step;
    step.noticeShown = input.noticeShown;
    step.noticePending = input.noticePending;
    if (input.exclusive) {
        step.switchOff = input.zoomOn;
        step.stopCapture = input.captureRunning;
        if (!input.noticeShown) {
            step.noticeShown = true;
            step.noticePending = true;
        }
    } else {
        step.noticeShown = false;
        step.noticeDropped = step.noticePending;
        step.noticePending = false;
    }
    // Checked after the flags above are set, so a notice raised in this very step can show at
    // once.
    if (step.noticePending && !input.fullscreenActive) {
        step.showNotice = true;
        step.noticePending = false;
    }
    return step;
}

CaptureWatchAction watchCapture(CaptureWatch& watch, bool captureRunning, bool sessionRunning, uint32_t now) {
    if (captureRunning) {
        // A capture started by other means (switching on again) ends the wait.
        watch.restartPending = false;
        if (sessionRunning) return CaptureWatchAction::None;
        watch.restartPending = true;
        // Each Stop starts the pause anew: lost at tick 5000, Restart comes at 6000 at the
        // earliest.
        watch.lostTick = now;
        return CaptureWatchAction::Stop;
    }
    if (!watch.restartPending || ticksSince(now, watch.lostTick) < kCaptureRestartDelayMs)
        return CaptureWatchAction::None;
    watch.restartPending = false;
    return CaptureWatchAction::Restart;
}

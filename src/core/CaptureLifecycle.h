#pragma once

#include <cstdint>

// Decisions about the tracked game's capture while the program runs, over plain flags, so that
// they can be tried out without a game that misbehaves.

// A game seen in exclusive full screen. The notice about it waits until the shell no longer
// reports a full-screen application, since until then it would not be shown at all; a notice
// still waiting when the game leaves exclusive mode is dropped, as it would tell the user to do
// what was just done.
struct ExclusiveInput {
    bool exclusive = false;         // the tracked window looks like exclusive full screen now
    bool zoomOn = false;
    bool captureRunning = false;
    bool noticeShown = false;       // captureNoticeShown: the current window's notice is done
    bool noticePending = false;     // the notice still waits to be shown
    bool fullscreenActive = false;  // the shell reports a full-screen application right now
};

struct ExclusiveStep {
    bool switchOff = false;  // the magnifier must not stay over a frozen picture
    bool stopCapture = false;
    bool showNotice = false;
    bool noticeShown = false;
    bool noticePending = false;
    bool noticeDropped = false;  // a waiting notice was given up
};

ExclusiveStep exclusiveStep(const ExclusiveInput& input);

// The capture stopped running under the magnifier (desktop duplication lost its access, the
// window capture was closed): it is stopped, and started again after a pause.
constexpr uint32_t kCaptureRestartDelayMs = 1000;

enum class CaptureWatchAction {
    None,
    Stop,     // stop the session now and wait before the restart
    Restart,  // start the capture again; if that fails, switch off with the capture notice
};

struct CaptureWatch {
    bool restartPending = false;
    uint32_t lostTick = 0;
};

// One look per tick while magnifying. captureRunning: the application believes the capture runs;
// sessionRunning: the session still delivers.
CaptureWatchAction watchCapture(CaptureWatch& watch, bool captureRunning, bool sessionRunning, uint32_t now);

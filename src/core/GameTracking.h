#pragma once

#include "target/WindowMatch.h"
#include "target/WindowMode.h"

#include <cstdint>

// The application's record of the game window it serves; the empty record when none is tracked.
using GameWindow = WindowCandidate;

constexpr uint32_t kDiscoveryIntervalMs = 400;
// How often the tracked window is checked while the magnifier is off (every tick while it is on).
// Under Wine one check costs about 0.15 ms of window-manager calls, as much as a tenth of an
// idle second's whole work when done four times a second; switching on checks afresh anyway.
constexpr uint32_t kIdleTrackCheckIntervalMs = 1000;
constexpr uint32_t kUnusableWarningIntervalMs = 3000;
constexpr uint32_t kCaptureNoticeMs = 6000;
constexpr uint32_t kFirstFrameWaitMs = 1500;

// Whether adopting a window asks the tick to switch the magnifier on by itself: the "--show"
// request, keepZoomOn, or a windowed game shown stretched over its monitor.
constexpr bool wantsAutoSwitchOn(bool autoStartRequested, bool keepZoomOn, bool stretchWindowed,
                                 WindowMode mode) {
    return autoStartRequested || keepZoomOn || (stretchWindowed && mode == WindowMode::Windowed);
}

#pragma once

#include "target/WindowMatch.h"
#include "target/WindowMode.h"

#include <cstdint>

// The application's record of the game window it serves; the empty record when none is tracked.
using GameWindow = WindowCandidate;

constexpr uint32_t kDiscoveryIntervalMs = 400;
// How often the tracked window is checked in full (usable, mode, monitor) while the magnifier is
// off. Under Wine one check costs about 0.15 ms of window-manager calls, as much as a tenth of an
// idle second's whole work when done four times a second; switching on checks afresh anyway.
constexpr uint32_t kIdleTrackCheckIntervalMs = 1000;
// While magnifying, the full check runs when the window's rectangle changed and at least this
// often: every tick it was most of the main thread's work, and a game that turns exclusive keeps
// its rectangle.
constexpr uint32_t kMagnifyingTrackCheckIntervalMs = 100;
constexpr uint32_t kUnusableWarningIntervalMs = 3000;
constexpr uint32_t kCaptureNoticeMs = 6000;
constexpr uint32_t kFirstFrameWaitMs = 1500;

// Whether this tick checks the tracked window in full. While magnifying the tick reads the
// window's rectangle first (rectRead false: it could not, the window may be gone).
constexpr bool fullTrackCheckDue(bool magnifying, bool rectRead, bool rectUnchanged, uint32_t msSinceFullCheck) {
    if (!magnifying) return msSinceFullCheck >= kIdleTrackCheckIntervalMs;
    return !rectRead || !rectUnchanged || msSinceFullCheck >= kMagnifyingTrackCheckIntervalMs;
}

// Whether adopting a window asks the tick to switch the magnifier on by itself: the "--show"
// request, keepZoomOn, or a windowed game shown stretched over its monitor.
constexpr bool wantsAutoSwitchOn(bool autoStartRequested, bool keepZoomOn, bool stretchWindowed,
                                 WindowMode mode) {
    return autoStartRequested || keepZoomOn || (stretchWindowed && mode == WindowMode::Windowed);
}

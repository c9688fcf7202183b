#pragma once

#include <windows.h>

#include <shellapi.h>

// How a top-level window is shown. Only windowed and borderless games can be captured; one that
// looks like exclusive full screen would be minimised by a capture.
enum class WindowMode : int { Unknown = 0, Windowed = 1, Borderless = 2, ExclusiveSuspected = 3 };

// "unknown", "windowed", "borderless" or "exclusive-suspected"; any other value prints as "unknown".
const wchar_t* windowModeName(WindowMode mode);

// True when the window reaches every edge of the monitor, allowing 2 pixels on each side.
bool coversMonitor(const RECT& window, const RECT& monitor);

// The mode of a window from its geometry, its GWL_STYLE bits and what the shell reports about
// full-screen Direct3D applications. shellState only matters for a window covering its monitor,
// so callers need not ask the shell otherwise.
WindowMode windowModeOf(const RECT& window, const RECT& monitor, LONG style,
                        QUERY_USER_NOTIFICATION_STATE shellState);

// Not minimised, not parked far off-screen (left and top at least -9999) and at least 200 x 200.
bool isUsableGeometry(bool iconic, const RECT& window);

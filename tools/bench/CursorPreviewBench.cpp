// CursorPreviewBench: what the settings window's cursor preview costs on each repaint (it is
// recomputed pixel by pixel on every keystroke in the Cursor page's fields): the three panels with
// their six cursors, drawn into a memory DC by the window's own routine, at the default size and
// at the largest, against the 16.7 ms of one frame at 60 Hz. Prints figures only; it judges nothing.
//
// Usage: CursorPreviewBench [repaints]      (default 200)
#include "ui/CursorPreviewPanels.h"
#include "ui/SettingsLayout.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

double secondsNow() {
    LARGE_INTEGER frequency{};
    LARGE_INTEGER now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Mean milliseconds of one preview repaint: what the settings window draws, three panels with
// two cursors each, in the preview's own rectangle at 96 dpi.
double repaintMs(const CursorPreviewStyle& style, int repaints, HDC dc, const RECT& area) {
    const double start = secondsNow();
    for (int i = 0; i < repaints; ++i) paintCursorPanels(dc, area, style, 96);
    return (secondsNow() - start) * 1000.0 / repaints;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int repaints = argc > 1 ? std::max(1, _wtoi(argv[1])) : 200;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The preview where the window puts it: its client area at 96 dpi is 1064 x 801.
    const RECT area = computeSettingsLayout(1064, 801, 96).preview;
    HBITMAP target = CreateCompatibleBitmap(screen, area.right, area.bottom);
    HGDIOBJ previous = SelectObject(dc, target);

    CursorPreviewStyle normal;  // scale 1.5, black ring 2.5
    CursorPreviewStyle largest;
    largest.scale = 4.0f;
    largest.outlineMode = 3;
    largest.outlineWidth = 8.0f;
    constexpr double kFrameMs = 1000.0 / 60.0;
    const double normalMs = repaintMs(normal, repaints, dc, area);
    const double largestMs = repaintMs(largest, repaints, dc, area);
    std::printf("cursor preview repaint, %d repaints each (reference: one 60 Hz frame, %.2f ms)\n", repaints, kFrameMs);
    std::printf("  scale 1.5, black ring:        %.3f ms, %.1f%% of a frame\n", normalMs, normalMs / kFrameMs * 100.0);
    std::printf("  scale 4, two rings of 8 px:   %.3f ms, %.1f%% of a frame\n", largestMs, largestMs / kFrameMs * 100.0);

    SelectObject(dc, previous);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return 0;
}

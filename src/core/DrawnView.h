#pragma once

#include "capture/FrameFreshness.h"
#include "core/FloatPair.h"
#include "core/ViewModel.h"

#include <windows.h>

#include <cstdint>
#include <optional>

// Which view the render step draws from the latest frame. A frame copied only in part is new
// only inside its fresh area; a view that needs more than that would show an older picture
// there. Such a view waits for a copy that holds it, and the view drawn last, where it still lies in the
// fresh area, is drawn meanwhile.

// Whether the visible part uv of a width x height frame, widened by reachPx source pixels on each
// side (what the scaler reads), lies inside area. The parts outside the frame need nothing (they
// draw black); a view that is not a number needs everything.
bool viewWithin(const UvRect& uv, uint32_t width, uint32_t height, uint32_t reachPx, const RECT& area);

// An overlay point drawn over the view `from`, placed where the same picture point lies over the
// view `to`; (-1, -1) when it falls outside `to`, or was no point (negative).
FloatPair pointInView(FloatPair point, FloatPair overlaySize, const UvRect& from, const UvRect& to);

enum class DrawnView {
    Wanted,     // the view as it is now
    LastDrawn,  // the view drawn last: the wanted one needs a new copy first
    None,       // nothing new can be drawn yet
};

struct ViewChoiceInput {
    FrameFreshness fresh;     // of the latest frame
    uint32_t wake = 0;        // the capture's wake count now
    uint32_t width = 0;       // the latest frame's size
    uint32_t height = 0;
    UvRect wanted;
    std::optional<UvRect> lastDrawn;  // none after switching on or a new frame size
    FloatPair cursor{-1.0f, -1.0f};   // the arrow over the wanted view, overlay pixels
    FloatPair overlaySize{1.0f, 1.0f};
    uint32_t reachPx = 1;             // scalerReachPx of the scaler in use
    bool wholeFrameNeeded = false;    // the overview inset shows: any view reads the whole frame
};

struct ViewChoice {
    DrawnView view = DrawnView::None;
    UvRect uv;                        // the view to draw
    FloatPair cursor{-1.0f, -1.0f};   // the arrow over that view
    bool copyWanted = false;          // ask the capture for a copy now
};

ViewChoice chooseDrawnView(const ViewChoiceInput& in);

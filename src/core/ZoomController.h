#pragma once

#include "core/FloatPair.h"
#include "core/OverviewInset.h"
#include "core/ViewModel.h"
#include "core/ZoomAnimation.h"
#include "input/InputHooks.h"
#include "settings/MagnifierSettings.h"

#include <windows.h>

#include <cstdint>
#include <optional>

// What one tick's pan asks of the cursor code.
struct PanStep {
    // Screen pixels the game cursor moves while the view follows it; (0, 0) otherwise.
    FloatPair cursorMove;
    // The view came to rest after moving: the frame that shows where it stopped is logged.
    bool settled = false;
};

// The view of the game and how it zooms and pans: the view model, zoom steps and their easing,
// pixel-exact scales, the zoom and centre remembered between spells, the overview inset.
// It reads and changes the settings record it is given; a method that changes a value
// config.json keeps returns true, and the owner saves the record then.
class ZoomController {
public:
    explicit ZoomController(MagnifierSettings& settings) : settings_(settings) {}
    ZoomController(const ZoomController&) = delete;
    ZoomController& operator=(const ZoomController&) = delete;

    ViewState& view() { return view_; }
    const ViewState& view() const { return view_; }
    // Whatever changes what the next frame shows raises this; it stays up until that frame is drawn.
    void markViewDirty() { viewDirty_ = true; }
    void viewDrawn() { viewDirty_ = false; }
    bool viewDirty() const { return viewDirty_; }
    // The zoom the view goes back to at the next switch-on; during a step, the step's target.
    float rememberedZoom() const { return rememberedZoom_; }
    bool animating() const { return animation_.moving(); }
    // The pan keys, the stick or the free mouse moved the view in the last tick.
    bool panning() const { return panMoving_; }

    // The zoom and centre a run starts with: the saved view, or zoomStart without view memory.
    void applyViewMemory();
    // The zoom inside new limits, the remembered one too.
    void adoptZoomLimits();
    // The zoom a spell opens with, at once; `wholeWindow` (a stretched windowed game) starts from
    // the whole game window whatever the last spell ended at.
    void placeSwitchOnView(bool wholeWindow);
    // The spell ends: its zoom is the one the next spell opens with.
    void rememberZoom();
    // The view memory into the settings record; true when config.json keeps it (rememberView).
    bool saveView();

    // One step up (+1) or down (-1) at `nowMs`: eased towards its target, or one whole scale at
    // once under pixel-exact zoom.
    void stepZoom(int direction, double nowMs);
    void advanceZoomAnimation(double nowMs);
    // A step under way jumps to its target.
    void endZoomAnimation();
    // Under pixel-exact zoom the zoom becomes a whole scale: the one nearest the zoom when
    // `fromZoom`, else the present scale kept within the limits.
    void syncExactScale(bool fromZoom);
    // Back to the whole game window at zoomMin; the owner then centres it on an anchored game cursor.
    void showWholeWindow();
    // New settings: the view at once inside their limits, on the game cursor.
    void refreshAfterSettings();

    // One tick of the pan keys, the stick and the free mouse over `dt` seconds. The view moves by
    // itself, or, while it follows the game cursor, asks for the cursor to move instead. Nothing
    // before the source size is known.
    PanStep pan(const PanInput& input, float dt, bool followsCursor);
    // One press of a pan-speed hotkey: -1 slower, +1 faster; the mouse sensitivity follows.
    bool changePanSpeed(int direction);

    // The overview inset on or off.
    bool toggleOverview();
    // The overview inset on a swapW x swapH back buffer for this frame of a width x height
    // source drawn with uv, the arrow (arrowSize) at cursor; none while it finds no room.
    std::optional<InsetDraw> overviewInset(uint32_t swapW, uint32_t swapH, uint32_t width, uint32_t height,
                                           const UvRect& uv, FloatPair cursor, FloatPair arrowSize);

    // Each frame drawn during a step, and the one at its target.
    void logZoomStepFrame(const UvRect& uv, POINT gameCursor);
    void logSourceSize() const;

private:
    MagnifierSettings& settings_;
    ViewState view_;
    bool viewDirty_ = true;
    float rememberedZoom_ = 2.0f;
    // A zoom step on its way to its target; the frames it draws are logged one by one.
    ZoomAnimation animation_;
    bool logStepFrames_ = false;
    double zoomSampledAt_ = 0.0;  // when the zoom took its present value
    // The inset's corner, and its picture as last logged.
    InsetCorner insetCorner_ = InsetCorner::TopRight;
    std::optional<PixelRect> loggedInsetPicture_;
    // The pan moved the view in the last tick.
    bool panMoving_ = false;
    uint32_t lastPanLogTick_ = 0;
};

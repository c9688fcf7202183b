#include "core/ZoomController.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

// A 1280 x 720 game on a 1920 x 1080 overlay: 1.5 overlay pixels per game pixel at zoom 1.
void measure(ZoomController& zoom) {
    ViewState& view = zoom.view();
    view.sourceSize = {1280, 720};
    view.overlaySize = {1920.0f, 1080.0f};
    view.gameClientSize = {1280.0f, 720.0f};
}

TEST(ZoomController, StepsGoToTheirTargetWithinTheLimits) {
    const struct {
        const char* what;
        bool pixelExact;
        float zoom;
        std::vector<int> presses;
        float target;
    } cases[] = {
        {"up by the step", false, 2.0f, {+1, +1}, 3.0f},
        {"down by the step", false, 2.0f, {-1}, 1.5f},
        {"up stops at zoomMax", false, 7.5f, {+1, +1, +1}, 8.0f},
        {"down stops at zoomMin", false, 1.5f, {-1, -1}, 1.0f},
        {"pressed during a move: on from where it ends", false, 2.0f, {+1, +1, +1, -1}, 3.0f},
        // Whole scales of 1.5: 3 is 2x, 4 is 2.667x, up to 12 (8x).
        {"pixel-exact: one whole scale up", true, 2.0f, {+1}, 4.0f / 1.5f},
        {"pixel-exact: down stops at the smallest whole scale", true, 2.0f, {-1, -1, -1}, 2.0f / 1.5f},
        {"pixel-exact: up stops at zoomMax", true, 7.9f, {+1, +1}, 8.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MagnifierSettings settings;
        settings.pixelExactZoom = c.pixelExact;
        ZoomController zoom(settings);
        measure(zoom);
        zoom.view().zoom = c.zoom;
        zoom.syncExactScale(true);
        double now = 1000.0;
        for (const int direction : c.presses) zoom.stepZoom(direction, now += 10.0);
        EXPECT_FLOAT_EQ(zoom.rememberedZoom(), c.target);
        // Whole scales are never eased.
        EXPECT_EQ(zoom.animating(), !c.pixelExact);
        zoom.endZoomAnimation();
        EXPECT_FLOAT_EQ(zoom.view().zoom, c.target);
        EXPECT_TRUE(zoom.viewDirty());
    }
}

// Every tick of a step draws a frame: the zoom eases towards the target and lands on it at the
// step's end; an instant step lands at once.
TEST(ZoomController, AStepsFramesEaseToItsTarget) {
    MagnifierSettings settings;
    settings.zoomAnimationMs = 120.0f;
    ZoomController zoom(settings);
    measure(zoom);
    zoom.view().zoom = 2.0f;
    zoom.stepZoom(+1, 1000.0);
    float last = zoom.view().zoom;
    EXPECT_FLOAT_EQ(last, 2.0f);
    for (double t = 1016.0; t < 1120.0; t += 16.0) {
        zoom.viewDrawn();
        zoom.advanceZoomAnimation(t);
        EXPECT_TRUE(zoom.viewDirty()) << t;
        EXPECT_GT(zoom.view().zoom, last) << t;
        EXPECT_LT(zoom.view().zoom, 2.5f) << t;
        last = zoom.view().zoom;
    }
    zoom.advanceZoomAnimation(1120.0);
    EXPECT_FLOAT_EQ(zoom.view().zoom, 2.5f);
    EXPECT_FALSE(zoom.animating());
    // Once it has ended, the ticks leave the drawn view alone.
    zoom.viewDrawn();
    zoom.advanceZoomAnimation(1200.0);
    EXPECT_FALSE(zoom.viewDirty());

    settings.zoomAnimationMs = 0.0f;
    zoom.stepZoom(+1, 1300.0);
    EXPECT_FALSE(zoom.animating());
    EXPECT_FLOAT_EQ(zoom.view().zoom, 3.0f);
}

// A spell ends in the middle of a step, the view is saved and the next run opens where it ended.
TEST(ZoomController, TheViewIsRememberedAcrossSpellsAndRuns) {
    MagnifierSettings settings;
    settings.lastZoom = 3.0f;
    settings.lastCenterU = 0.25f;
    settings.lastCenterV = 0.75f;
    ZoomController zoom(settings);
    zoom.applyViewMemory();
    measure(zoom);
    zoom.placeSwitchOnView(false);
    EXPECT_FLOAT_EQ(zoom.view().zoom, 3.0f);
    placeViewCenter(zoom.view(), 1280, 720, false);
    EXPECT_FLOAT_EQ(zoom.view().viewCenter.x, 320.0f);
    EXPECT_FLOAT_EQ(zoom.view().viewCenter.y, 540.0f);

    zoom.stepZoom(+1, 1000.0);
    zoom.advanceZoomAnimation(1010.0);
    zoom.rememberZoom();
    EXPECT_FALSE(zoom.animating());
    EXPECT_FLOAT_EQ(zoom.rememberedZoom(), 3.5f);
    zoom.view().viewCenter = {640.0f, 180.0f};
    EXPECT_TRUE(zoom.saveView());
    EXPECT_FLOAT_EQ(settings.lastZoom, 3.5f);
    EXPECT_FLOAT_EQ(settings.lastCenterU, 0.5f);
    EXPECT_FLOAT_EQ(settings.lastCenterV, 0.25f);

    // The next spell opens on the zoom the last one ended at.
    zoom.view().zoom = 1.0f;
    zoom.placeSwitchOnView(false);
    EXPECT_FLOAT_EQ(zoom.view().zoom, 3.5f);

    // The next run: a new controller over the saved record.
    ZoomController nextRun(settings);
    nextRun.applyViewMemory();
    EXPECT_FLOAT_EQ(nextRun.view().zoom, 3.5f);
    EXPECT_TRUE(nextRun.view().rememberedCenterValid);
    EXPECT_FLOAT_EQ(nextRun.view().rememberedCenter.x, 0.5f);
    EXPECT_FLOAT_EQ(nextRun.view().rememberedCenter.y, 0.25f);

    // A stretched windowed game opens on the whole window, whatever was remembered.
    nextRun.placeSwitchOnView(true);
    EXPECT_FLOAT_EQ(nextRun.view().zoom, settings.zoomMin);
    EXPECT_FALSE(nextRun.view().rememberedCenterValid);

    // Without view memory the record still follows, config.json is left alone and a run opens
    // at zoomStart.
    settings.rememberView = false;
    settings.zoomStart = 1.5f;
    EXPECT_FALSE(zoom.saveView());
    ZoomController forgetful(settings);
    forgetful.applyViewMemory();
    EXPECT_FLOAT_EQ(forgetful.view().zoom, 1.5f);
    EXPECT_FALSE(forgetful.view().rememberedCenterValid);

    // A run that never saw a frame keeps the saved centre and saves its zoom.
    settings.rememberView = true;
    forgetful.placeSwitchOnView(false);
    forgetful.rememberZoom();
    EXPECT_TRUE(forgetful.saveView());
    EXPECT_FLOAT_EQ(settings.lastZoom, 1.5f);
    EXPECT_FLOAT_EQ(settings.lastCenterU, 0.5f);
    EXPECT_FLOAT_EQ(settings.lastCenterV, 0.25f);
}

// Settings applied in the middle of a step: the step ends at once, inside the new limits.
TEST(ZoomController, NewLimitsEndAStepInsideThem) {
    MagnifierSettings settings;
    ZoomController zoom(settings);
    measure(zoom);
    zoom.view().zoom = 2.0f;
    zoom.view().viewCenter = {640.0f, 360.0f};
    zoom.stepZoom(+1, 1000.0);
    zoom.stepZoom(+1, 1010.0);
    settings.zoomMax = 2.5f;
    zoom.adoptZoomLimits();
    zoom.viewDrawn();
    zoom.refreshAfterSettings();
    EXPECT_FALSE(zoom.animating());
    EXPECT_FLOAT_EQ(zoom.view().zoom, 2.5f);
    EXPECT_FLOAT_EQ(zoom.rememberedZoom(), 2.5f);
    EXPECT_TRUE(zoom.viewDirty());
}

// Every press of a speed hotkey and of the overview hotkey is a value config.json keeps.
TEST(ZoomController, SpeedAndOverviewHotkeysReportASavedValue) {
    const struct {
        const char* what;
        float speed;
        int direction;
        bool saved;
        float newSpeed, newSensitivity;
    } cases[] = {
        {"faster", 900.0f, +1, true, 1050.0f, 1050.0f / 900.0f},
        {"slower", 900.0f, -1, true, 750.0f, 750.0f / 900.0f},
        {"faster at the maximum stays", 3600.0f, +1, true, 3600.0f, 1.0f},
        {"slower at the minimum stays", 150.0f, -1, true, 150.0f, 1.0f},
        {"no direction", 900.0f, 0, false, 900.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MagnifierSettings settings;
        settings.panSpeed = c.speed;
        ZoomController zoom(settings);
        EXPECT_EQ(zoom.changePanSpeed(c.direction), c.saved);
        EXPECT_FLOAT_EQ(settings.panSpeed, c.newSpeed);
        EXPECT_FLOAT_EQ(settings.mouseSensitivity, c.newSensitivity);
    }

    MagnifierSettings settings;
    ZoomController zoom(settings);
    zoom.viewDrawn();
    EXPECT_TRUE(zoom.toggleOverview());
    EXPECT_TRUE(settings.overview);
    EXPECT_TRUE(zoom.viewDirty());
    EXPECT_TRUE(zoom.toggleOverview());
    EXPECT_FALSE(settings.overview);
}

TEST(ZoomController, PanMovesTheViewOrTheGameCursor) {
    MagnifierSettings settings;
    settings.panSpeed = 1000.0f;
    ZoomController zoom(settings);
    measure(zoom);
    zoom.view().zoom = 2.0f;
    zoom.view().viewCenter = {640.0f, 360.0f};
    PanInput right;
    right.keyX = 1.0f;

    // 1000 overlay-speed units for 0.05 s at 2x: 25 source pixels.
    zoom.viewDrawn();
    PanStep step = zoom.pan(right, 0.05f, false);
    EXPECT_FLOAT_EQ(zoom.view().viewCenter.x, 665.0f);
    EXPECT_FALSE(step.settled);
    EXPECT_TRUE(zoom.viewDirty());
    // Stopped: the frame where it stopped is the one logged, once.
    zoom.viewDrawn();
    step = zoom.pan(PanInput{}, 0.05f, false);
    EXPECT_TRUE(step.settled);
    EXPECT_TRUE(zoom.viewDirty());
    EXPECT_FALSE(zoom.pan(PanInput{}, 0.05f, false).settled);

    // Against the edge the view stays inside the frame.
    zoom.view().viewCenter = {955.0f, 360.0f};
    zoom.pan(right, 0.05f, false);
    EXPECT_FLOAT_EQ(zoom.view().viewCenter.x, 960.0f);

    // Following the game cursor, the cursor moves (in screen pixels of the 1280-wide client area)
    // and the view is left to the cursor step.
    zoom.view().viewCenter = {640.0f, 360.0f};
    step = zoom.pan(right, 0.05f, true);
    EXPECT_FLOAT_EQ(step.cursorMove.x, 25.0f);
    EXPECT_FLOAT_EQ(step.cursorMove.y, 0.0f);
    EXPECT_FLOAT_EQ(zoom.view().viewCenter.x, 640.0f);

    // Nothing before the first frame's size is known.
    ZoomController unmeasured(settings);
    EXPECT_FLOAT_EQ(unmeasured.pan(right, 0.05f, true).cursorMove.x, 0.0f);
}

}  // namespace

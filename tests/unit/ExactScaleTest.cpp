/*
 * Checks scaling by whole numbers, where one source pixel becomes a block of n x n overlay pixels.
 * The fit and zoom limits give a range of scales, a zoom or a step picks one within it, and
 * snappedOrigin puts the view's start on a whole source pixel. The last test runs these rules
 * through ViewState and reads the result from its texture coordinates.
 */
#include "core/ExactScale.h"
#include "core/ViewModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ExactScale, RangeRunsFromTheMinimumRoundedUpToTheMaximumRoundedDown) {
    // The range is ceil(fit * zoomMin) to floor(fit * zoomMax), and at least 1. Fit 1.5 with zoom
    // 1..8 gives 1.5 and 12, so {2, 12}. With zoom 1.5..1.6 the products are 2.25 and 2.4,
    // rounding to 3 and 2; the ends have crossed, and the upper one is used for both.
    const struct {
        const char* what;
        float fit, zoomMin, zoomMax;
        ExactScaleRange range;
    } cases[] = {
        {"1280x720 on 1920x1080, defaults", 1.5f, 1.0f, 8.0f, {2, 12}},
        {"a frame as large as the monitor", 1.0f, 1.0f, 8.0f, {1, 8}},
        {"a product a hair off a whole number", 1920.0f / 1280.0f, 2.0f, 4.0f, {3, 6}},
        {"a frame larger than the monitor: 1 at least", 0.5f, 1.0f, 8.0f, {1, 4}},
        {"no whole number between the limits: the upper one wins", 1.5f, 1.0f, 1.2f, {1, 1}},
        {"no whole number between, above 1", 1.5f, 1.5f, 1.6f, {2, 2}},
        {"a frame so large that even zoomMax stays below 1", 0.1f, 1.0f, 8.0f, {1, 1}},
        {"no fit yet", 0.0f, 1.0f, 8.0f, {1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(exactScaleRange(c.fit, c.zoomMin, c.zoomMax), c.range) << c.what;
}

TEST(ExactScale, ZoomPicksTheNearestWholeScaleInTheRange) {
    const ExactScaleRange range{2, 12};
    // The scale is fit * zoom, rounded and then held to the range: 1.5 * 2.2 = 3.3 gives 3, 1.5 *
    // 2.4 = 3.6 gives 4, and 1.5 * 20 = 30 is cut to 12. NaN falls to the lower end.
    const struct {
        float zoom;
        int scale;
    } cases[] = {{2.0f, 3}, {2.2f, 3}, {2.4f, 4}, {1.0f, 2}, {0.1f, 2}, {20.0f, 12}, {NAN, 2}};
    for (const auto& c : cases) EXPECT_EQ(exactScaleFor(1.5f, c.zoom, range), c.scale) << c.zoom;
}

TEST(ExactScale, AStepMovesTheScaleByOneWithinTheRange) {
    const ExactScaleRange range{2, 4};
    // A scale outside the range, as after the limits changed, is brought back by the step: 9 - 1 =
    // 8 becomes 4. Direction 0 keeps a scale that is in range.
    const struct {
        int scale, direction, stepped;
    } cases[] = {{3, +1, 4}, {4, +1, 4}, {3, -1, 2}, {2, -1, 2}, {9, -1, 4}, {3, 0, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(steppedExactScale(c.scale, c.direction, range), c.stepped) << c.scale << " " << c.direction;
}

TEST(ExactScale, OriginLandsOnAWholePixelInsideTheFrameOrCentredOnBlack) {
    // The last allowed start is extent - visible rounded down, which is why 1005.71 ends as 1005
    // although its nearest whole number is 1006. When visible exceeds extent that limit is
    // negative and the start may be too: (1280 - 1921) / 2 = -320.5 goes to -321.
    const struct {
        const char* what;
        float start, visible, extent, origin;
    } cases[] = {
        {"rounded to the nearest pixel", 100.4f, 640.0f, 1280.0f, 100.0f},
        {"rounded up", 100.6f, 640.0f, 1280.0f, 101.0f},
        {"never before the frame", -0.4f, 640.0f, 1280.0f, 0.0f},
        // 274.29 pixels wide: a start of 1006 would end 0.29 of a pixel past the edge.
        {"never ending past the frame", 1005.71f, 1920.0f / 7.0f, 1280.0f, 1005.0f},
        {"a part larger than the frame starts before it", -320.0f, 1920.0f, 1280.0f, -320.0f},
        {"and on a whole pixel too", -320.5f, 1921.0f, 1280.0f, -321.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(snappedOrigin(c.start, c.visible, c.extent), c.origin) << c.what;
}

// Under a whole scale every overlay pixel shows the source pixel the scale and the origin give:
// the view's texture coordinates carry a whole origin and exactly overlay / n source pixels.
TEST(ExactScale, ViewShowsWholeBlocksFromAWholeOrigin) {
    // The view covers overlay / n source pixels around the centre. For n = 3 that is 640 x 360, so
    // the centre (640.3, 360.7) starts at (320.3, 180.7), snapped to (320, 181). Near the right
    // edge the start stops at 1280 - 640 = 640. For n = 1 the view is wider than the frame and
    // starts at (1280 - 1920) / 2 = -320.
    const struct {
        const char* what;
        FloatPair overlay, center;
        int scale;
        bool stretch;
        float left, top;
    } cases[] = {
        {"n = 3 on 1280x720, centre off the pixel grid", {1920, 1080}, {640.3f, 360.7f}, 3, true, 320, 181},
        {"n = 3 near the right edge", {1920, 1080}, {1270.0f, 700.0f}, 3, false, 640, 360},
        {"n = 7: the overlay is no multiple of it", {1920, 1080}, {10.0f, 10.0f}, 7, false, 0, 0},
        {"n = 1: the frame centred on black", {1920, 1080}, {640.0f, 360.0f}, 1, true, -320, -180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ViewState view;
        view.sourceSize = {1280, 720};
        view.overlaySize = c.overlay;
        view.viewCenter = c.center;
        view.exactScale = c.scale;
        view.zoom = 5.0f;  // ignored under a whole scale
        // The centre is settled first, so that the texture coordinates are worked out from its
        // final position.
        clampViewCenter(view, 1280, 720, c.stretch);
        updateUvRect(view, c.stretch);
        EXPECT_FLOAT_EQ(view.uvRect.uMin * 1280.0f, c.left);
        EXPECT_FLOAT_EQ(view.uvRect.vMin * 720.0f, c.top);
        // Width in source pixels times n must give back the overlay size, also for n = 7, where
        // 1920 / 7 is no whole number. Rounding the width as well as the origin would fail here.
        EXPECT_FLOAT_EQ((view.uvRect.uMax - view.uvRect.uMin) * 1280.0f * c.scale, c.overlay.x);
        EXPECT_FLOAT_EQ((view.uvRect.vMax - view.uvRect.vMin) * 720.0f * c.scale, c.overlay.y);
    }
}

}  // namespace

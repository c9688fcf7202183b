/*
 * Checks the easing curve, the timed zoom move built on it, and that move fed through the view
 * model. Time is a number the test passes in, so nothing waits on a clock. A move is started once
 * and then sampled at rising times; sampling at or after its end is what makes it report that it
 * has stopped. The last test puts each sampled zoom into one view and recentres it, as successive
 * frames would.
 */
#include "core/ViewModel.h"
#include "core/ZoomAnimation.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <vector>

namespace {

TEST(ZoomAnimation, EaseOutStartsFastAndSettles) {
    // Fractions outside 0 to 1 are held to the ends. At 0.5 the value matches 1 - (1 - 0.5)^3 =
    // 0.875, so most of the distance is covered in the first half.
    const struct {
        float fraction, eased;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.875f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(easeOut(c.fraction), c.eased) << c.fraction;
    float last = 0.0f;
    for (int i = 1; i <= 100; ++i) {
        const float now = easeOut(static_cast<float>(i) / 100.0f);
        const float gain = now - last;
        EXPECT_GT(gain, 0.0f) << i;
        last = now;
    }
}

TEST(ZoomAnimation, MovesMonotonelyFromStartToTargetOverItsDuration) {
    const struct {
        const char* what;
        float from, to;
    } cases[] = {{"in", 2.0f, 2.5f}, {"out", 3.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZoomAnimation animation;
        animation.start(c.from, c.to, 1000.0, 120.0);
        EXPECT_TRUE(animation.moving());
        EXPECT_FLOAT_EQ(animation.zoomAt(1000.0), c.from);
        float last = c.from;
        // Samples run from 1008 to 1112, strictly between the ends, because the strict comparisons
        // below would fail on the start or target value.
        for (double t = 1008.0; t < 1120.0; t += 8.0) {
            const float zoom = animation.zoomAt(t);
            EXPECT_TRUE(c.to > c.from ? zoom > last && zoom < c.to : zoom < last && zoom > c.to) << t;
            last = zoom;
        }
        // The last sample was at 1112, so the move is still open; the call at 1120 closes it.
        EXPECT_TRUE(animation.moving());
        EXPECT_FLOAT_EQ(animation.zoomAt(1120.0), c.to);
        EXPECT_FALSE(animation.moving());
        EXPECT_FLOAT_EQ(animation.zoomAt(5000.0), c.to);
    }
}

TEST(ZoomAnimation, NoDurationOrNoDistanceIsDoneAtOnce) {
    const struct {
        float from, to;
        // A negative duration counts as none, and equal ends need no move even with time to spare.
        double duration;
    } cases[] = {{2.0f, 2.5f, 0.0}, {2.0f, 2.5f, -5.0}, {2.0f, 2.0f, 120.0}};
    for (const auto& c : cases) {
        ZoomAnimation animation;
        animation.start(c.from, c.to, 0.0, c.duration);
        EXPECT_FALSE(animation.moving());
        EXPECT_FLOAT_EQ(animation.zoomAt(0.0), c.to);
    }
}

// During a step the view keeps centring on the game cursor; at every eased zoom the drawn arrow,
// mapped back through the view, lands on the same game point, in the middle and against the edges
// where the view is clamped.
TEST(ZoomAnimation, GamePointUnderTheArrowStaysThroughoutAStep) {
    const struct {
        const char* what;
        POINT cursor;
        float from, to;
    } cases[] = {
        {"middle, zooming in", {640, 360}, 2.0f, 2.5f},
        {"near the left edge, zooming in", {40, 300}, 1.0f, 3.0f},
        {"bottom-right corner, zooming out", {1279, 719}, 4.0f, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ViewState view;
        view.sourceSize = {1280, 720};
        view.overlaySize = {1920, 1080};
        // Client area and source have the same size and the origin is zero, so cursor positions
        // compare directly with source pixels below.
        view.gameClientSize = {1280, 720};
        view.gameClientOrigin = {0, 0};
        ZoomAnimation animation;
        animation.start(c.from, c.to, 0.0, 120.0);
        // Runs past the end at 120, so the settled zoom is checked too.
        for (double t = 0.0; t <= 128.0; t += 8.0) {
            view.zoom = animation.zoomAt(t);
            POINT cursor = c.cursor;
            centerOnGameCursor(view, cursor, true, true);
            ASSERT_GE(view.visualCursor.x, 0.0f) << t;
            const UvRect& uv = view.uvRect;
            // The arrow's share of the overlay width picks a point in the visible range: at 960
            // with u from 0.25 to 0.75 it is 0.5, or source pixel 640.
            const float sourceX = (uv.uMin + view.visualCursor.x / 1920.0f * (uv.uMax - uv.uMin)) * 1280.0f;
            const float sourceY = (uv.vMin + view.visualCursor.y / 1080.0f * (uv.vMax - uv.vMin)) * 720.0f;
            EXPECT_NEAR(sourceX, static_cast<float>(c.cursor.x), 1.0f) << t;
            EXPECT_NEAR(sourceY, static_cast<float>(c.cursor.y), 1.0f) << t;
        }
    }
}

}  // namespace

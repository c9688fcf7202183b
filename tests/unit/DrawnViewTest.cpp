/*
 * Checks which view of a frame may be drawn when just part of the frame has been copied freshly.
 * viewWithin decides whether a copied rectangle covers a view plus the pixels the scaler reads
 * around it, and pointInView carries an overlay point from one view to another. chooseDrawnView
 * joins the two questions: draw the wanted view, fall back to the last one with the arrow moved to
 * match, or draw nothing, and say whether a whole copy is needed.
 */
#include "core/DrawnView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;
constexpr RECT kWhole{0, 0, 1920, 1080};
// A 2x view in the middle: source pixels 480..1440 x 270..810.
constexpr UvRect kMiddle{0.25f, 0.25f, 0.75f, 0.75f};
// What the GDI copy of that view takes: the view and a 16-pixel margin.
constexpr RECT kMiddleCopy{464, 254, 1456, 826};
// As large as the frame, so under the whole view an overlay pixel equals a source pixel.
constexpr FloatPair kOverlay{1920.0f, 1080.0f};

TEST(DrawnView, AViewFitsWhereItAndWhatTheScalerReadsAroundItWereCopied) {
    // The view is turned into source pixels, widened by reach on each side, cut to the frame and
    // compared with area. A reach of 9 needs columns 471..1449, inside 464..1456; a reach of 17
    // needs 463 and fails. Panned by 20 pixels the right edge is at 1460, past 1456. Cutting to
    // the frame lets a whole copy serve a full view with reach 9, and leaves a view outside the
    // frame needing nothing. NaN is refused even with a whole copy.
    const struct {
        const char* what;
        UvRect uv;
        uint32_t reach;
        RECT area;
        bool within;
    } cases[] = {
        {"the view its copy was made for", kMiddle, 1, kMiddleCopy, true},
        {"Lanczos on a reduced picture reads 9 pixels: still inside the margin", kMiddle, 9, kMiddleCopy, true},
        {"a reach past the margin", kMiddle, 17, kMiddleCopy, false},
        {"a copy of the view alone lacks the scaler's reach", kMiddle, 1, RECT{480, 270, 1440, 810}, false},
        {"panned 10 pixels right, within the margin", UvRect{0.2552f, 0.25f, 0.7552f, 0.75f}, 1, kMiddleCopy, true},
        {"panned 20 pixels right, out of it", UvRect{0.2604f, 0.25f, 0.7604f, 0.75f}, 1, kMiddleCopy, false},
        {"zoomed out", UvRect{0.2f, 0.2f, 0.8f, 0.8f}, 1, kMiddleCopy, false},
        {"anything within a whole copy", UvRect{0.0f, 0.0f, 1.0f, 1.0f}, 9, kWhole, true},
        {"reaching outside the frame needs only the part inside",
         UvRect{-0.25f, 0.25f, 0.25f, 0.75f}, 1, RECT{0, 254, 496, 826}, true},
        {"wholly outside the frame needs nothing", UvRect{1.5f, 0.25f, 2.0f, 0.75f}, 1, RECT{0, 0, 0, 0}, true},
        {"nothing copied", kMiddle, 1, RECT{0, 0, 0, 0}, false},
        {"a view that is not a number", UvRect{NAN, 0.25f, 0.75f, 0.75f}, 1, kWhole, false},
    };
    for (const auto& c : cases) EXPECT_EQ(viewWithin(c.uv, kWidth, kHeight, c.reach, c.area), c.within) << c.what;
}

TEST(DrawnView, APointMovesWithThePictureFromOneViewToAnother) {
    const UvRect whole{0.0f, 0.0f, 1.0f, 1.0f};
    // (1200, 600) on the whole frame is u = 0.625, v = 0.5556. In the middle view that is (0.625 -
    // 0.25) / 0.5 = 0.75 across and 0.6111 down, so (1440, 660). (-1, -1) stands for no point,
    // both going in and coming out. A view of zero width gives it too, since the division has no
    // answer there.
    const struct {
        const char* what;
        FloatPair point;
        UvRect from, to;
        FloatPair moved;
    } cases[] = {
        {"same view", {1200.0f, 600.0f}, kMiddle, kMiddle, {1200.0f, 600.0f}},
        {"whole frame to the middle view: twice as far from the centre", {1200.0f, 600.0f}, whole, kMiddle,
         {1440.0f, 660.0f}},
        {"and back", {1440.0f, 660.0f}, kMiddle, whole, {1200.0f, 600.0f}},
        {"outside the view it moves to", {100.0f, 100.0f}, whole, kMiddle, {-1.0f, -1.0f}},
        {"no point", {-1.0f, -1.0f}, whole, kMiddle, {-1.0f, -1.0f}},
        {"an empty view", {100.0f, 100.0f}, whole, UvRect{0.5f, 0.5f, 0.5f, 0.75f}, {-1.0f, -1.0f}},
    };
    for (const auto& c : cases) {
        const FloatPair moved = pointInView(c.point, kOverlay, c.from, c.to);
        EXPECT_NEAR(moved.x, c.moved.x, 0.01f) << c.what;
        EXPECT_NEAR(moved.y, c.moved.y, 0.01f) << c.what;
    }
}

TEST(DrawnView, AViewBeyondTheFreshPartWaitsForAWholeCopyShowingTheLastOneMeanwhile) {
    const UvRect grown{0.2f, 0.2f, 0.8f, 0.8f};
    const FloatPair cursor{1200.0f, 600.0f};
    // That arrow's picture point over the middle view: u 0.575, v 0.5333.
    const FloatPair cursorOverMiddle{1248.0f, 612.0f};
    // Over the grown view this is u = 0.2 + 0.052 * 0.6 = 0.231, left of the middle view's 0.25.
    const FloatPair nearCorner{100.0f, 100.0f};  // over the grown view, outside the middle one
    const FloatPair none{-1.0f, -1.0f};
    // The second value is the wake count the copy was made in. The input below has wake = 3, so a
    // copy marked 2 is stale whatever its rectangle.
    const FrameFreshness middleCopy{kMiddleCopy, 3};
    const FrameFreshness wholeCopy{kWhole, 3};
    // A copy is requested in each row that does not draw the wanted view, including those that
    // still show the last one. The last view has to pass the same freshness test as the wanted
    // one. With the inset, even a fresh last view is no substitute, because the inset needs the
    // whole frame.
    const struct {
        const char* what;
        FrameFreshness fresh;
        UvRect wanted;
        std::optional<UvRect> lastDrawn;
        DrawnView view;
        bool copyWanted;
        FloatPair arrow;  // where the arrow is drawn
        bool inset = false;
        FloatPair cursor{1200.0f, 600.0f};
    } cases[] = {
        {"the wanted view is fresh", middleCopy, kMiddle, kMiddle, DrawnView::Wanted, false, cursor},
        {"zoomed out: the last view meanwhile, the arrow on the same picture point", middleCopy, grown, kMiddle,
         DrawnView::LastDrawn, true, cursorOverMiddle},
        {"zoomed out: an arrow outside the last view is not drawn", middleCopy, grown, kMiddle, DrawnView::LastDrawn,
         true, none, false, nearCorner},
        {"zoomed out at once after switching on: nothing yet", middleCopy, grown, std::nullopt, DrawnView::None,
         true, none},
        {"the whole copy has landed", wholeCopy, grown, kMiddle, DrawnView::Wanted, false, cursor},
        {"the last view no longer fresh either", FrameFreshness{RECT{0, 0, 400, 400}, 3}, grown, kMiddle,
         DrawnView::None, true, none},
        {"copied before the copier slept: old all over", FrameFreshness{kWhole, 2}, kMiddle, kMiddle,
         DrawnView::None, true, none},
        {"with the inset a fresh view is not enough: it shows the whole frame", middleCopy, kMiddle, kMiddle,
         DrawnView::None, true, none, true},
        {"with the inset a whole copy draws", wholeCopy, kMiddle, kMiddle, DrawnView::Wanted, false, cursor, true},
    };
    for (const auto& c : cases) {
        ViewChoiceInput in;
        in.fresh = c.fresh;
        in.wake = 3;
        in.width = kWidth;
        in.height = kHeight;
        in.wanted = c.wanted;
        in.lastDrawn = c.lastDrawn;
        in.cursor = c.cursor;
        in.overlaySize = kOverlay;
        in.reachPx = 1;
        in.wholeFrameNeeded = c.inset;
        const ViewChoice choice = chooseDrawnView(in);
        EXPECT_EQ(choice.view, c.view) << c.what;
        EXPECT_EQ(choice.copyWanted, c.copyWanted) << c.what;
        // With nothing drawn, the returned view and arrow have no meaning, so those rows' arrow
        // values go unchecked.
        if (choice.view == DrawnView::None) continue;
        const UvRect& drawn = choice.view == DrawnView::Wanted ? c.wanted : *c.lastDrawn;
        // One value from each corner is enough to tell the views apart: 0.25 and 0.75 for the
        // middle one, 0.2 and 0.8 for the grown one.
        EXPECT_EQ(choice.uv.uMin, drawn.uMin) << c.what;
        EXPECT_EQ(choice.uv.vMax, drawn.vMax) << c.what;
        EXPECT_NEAR(choice.cursor.x, c.arrow.x, 0.05f) << c.what;
        EXPECT_NEAR(choice.cursor.y, c.arrow.y, 0.05f) << c.what;
    }
}

}  // namespace

/*
 * Checks the small overview picture in a top corner of the overlay. insetLayout gives the picture
 * and the frame around it, nextInsetCorner decides from the arrow's position which corner it
 * belongs in, and viewRectInInset marks the visible part of the game inside the picture. The
 * rectangles of one 1280x720 game on a 1920x1080 overlay run through the three tests, so their
 * numbers can be compared.
 */
#include "core/OverviewInset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <ostream>

// Stands outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, in the namespace of the printed type.
void PrintTo(const PixelRect& r, std::ostream* out) {
    *out << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
}

namespace {

// The picture stays 18 pixels from the edges: 1920 / 5 = 384 wide, 384 * 720 / 1280 = 216 high,
// right edge at 1920 - 18 = 1902. When the height does not fit, it sets the width instead: 200 -
// 36 = 164 high gives 164 * 100 / 1000 = 16.4, so 16 wide.
TEST(OverviewInset, IsAFifthOfTheOverlaysWidthWithTheFramesAspectInATopCorner) {
    const struct {
        const char* what;
        uint32_t overlayW, overlayH, srcW, srcH;
        InsetCorner corner;
        std::optional<PixelRect> picture;
    } cases[] = {
        {"1280x720 game on a 1920x1080 overlay", 1920, 1080, 1280, 720, InsetCorner::TopRight,
         PixelRect{1518, 18, 1902, 234}},
        {"the same on the left", 1920, 1080, 1280, 720, InsetCorner::TopLeft, PixelRect{18, 18, 402, 234}},
        {"a 4:3 game keeps its aspect", 1920, 1080, 1024, 768, InsetCorner::TopRight, PixelRect{1518, 18, 1902, 306}},
        {"a fifth rounds to the nearest pixel", 1366, 768, 1366, 768, InsetCorner::TopRight,
         PixelRect{1075, 18, 1348, 171}},
        {"a tall frame is narrowed to the overlay's height", 1920, 200, 100, 1000, InsetCorner::TopLeft,
         PixelRect{18, 18, 34, 182}},
        {"no room beside the edges", 40, 1080, 1280, 720, InsetCorner::TopRight, std::nullopt},
        {"no frame yet", 1920, 1080, 0, 0, InsetCorner::TopRight, std::nullopt},
        {"no overlay", 0, 0, 1280, 720, InsetCorner::TopRight, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<InsetLayout> layout = insetLayout(c.overlayW, c.overlayH, c.srcW, c.srcH, c.corner);
        ASSERT_EQ(layout.has_value(), c.picture.has_value()) << c.what;
        // Both sides are empty here, as the assertion above has shown, so there is no rectangle to
        // compare.
        if (!layout) continue;
        EXPECT_EQ(layout->picture, *c.picture) << c.what;
        const PixelRect& p = layout->picture;
        EXPECT_EQ(layout->frame, (PixelRect{p.left - 2, p.top - 2, p.right + 2, p.bottom + 2})) << c.what;
    }
}

// Leaving and returning use different distances so that the inset does not flicker between
// corners. The arrow's whole box counts, not just its tip: with a margin of 24, a tip at 1470
// reaches 1497, past 1516 - 24 = 1492, while one at 1464 ends at 1491. Coming back takes 48, so
// below the frame the limit is 236 + 48 = 284.
TEST(OverviewInset, MovesAwayFromTheArrowAndBackOnceItHasGoneFarther) {
    // The top-right frame of a 1280x720 game on a 1920x1080 overlay, and a 27x42 arrow (scale 1.5).
    const PixelRect home{1516, 16, 1904, 236};
    const FloatPair arrow{27.0f, 42.0f};
    const auto R = InsetCorner::TopRight;
    const auto L = InsetCorner::TopLeft;
    const struct {
        const char* what;
        InsetCorner current;
        FloatPair tip;
        InsetCorner next;
    } cases[] = {
        {"far away", R, {900.0f, 600.0f}, R},
        {"on the inset", R, {1700.0f, 100.0f}, L},
        {"within the margin below it", R, {1700.0f, 259.0f}, L},
        {"just beyond the margin below it", R, {1700.0f, 261.0f}, R},
        {"the arrow's body reaches it from the left", R, {1470.0f, 100.0f}, L},
        {"its body stays clear", R, {1464.0f, 100.0f}, R},
        {"gone, but not far enough to come back", L, {1700.0f, 270.0f}, L},
        {"twice the margin away, it comes back", L, {1700.0f, 285.0f}, R},
        {"still on it, it stays away", L, {1800.0f, 50.0f}, L},
        {"no arrow: home", L, {-1.0f, -1.0f}, R},
        {"a position that is not a number: home", L, {NAN, 100.0f}, R},
    };
    for (const auto& c : cases) EXPECT_EQ(nextInsetCorner(c.current, c.tip, arrow, home), c.next) << c.what;
}

// Each edge is scaled, rounded and then held inside the picture: 0.1 * 384 = 38.4 gives 1518 + 38
// = 1556. A view wholly to the right collapses onto the right edge with zero width but keeps its
// height. NaN falls back to the edge on its own side, left for uMin and bottom for vMax.
TEST(OverviewInset, TheViewRectangleIsTheViewsPartOfThePictureClippedToIt) {
    const PixelRect picture{1518, 18, 1902, 234};  // 384 x 216
    const struct {
        const char* what;
        UvRect uv;
        PixelRect view;
    } cases[] = {
        {"the whole frame", {0.0f, 0.0f, 1.0f, 1.0f}, {1518, 18, 1902, 234}},
        {"a 2x view in the middle", {0.25f, 0.25f, 0.75f, 0.75f}, {1614, 72, 1806, 180}},
        {"a 4x view at the top left", {0.0f, 0.0f, 0.25f, 0.25f}, {1518, 18, 1614, 72}},
        {"rounded to the nearest pixel", {0.1f, 0.1f, 0.3f, 0.3f}, {1556, 40, 1633, 83}},
        {"reaching past the frame is clipped", {-0.25f, 0.5f, 0.25f, 1.25f}, {1518, 126, 1614, 234}},
        {"wholly outside is empty", {1.5f, 0.25f, 2.0f, 0.75f}, {1902, 72, 1902, 180}},
        {"not a number reads as the frame's edge", {NAN, 0.25f, 0.75f, NAN}, {1518, 72, 1806, 234}},
    };
    for (const auto& c : cases) EXPECT_EQ(viewRectInInset(picture, c.uv), c.view) << c.what;
}

}  // namespace

/*
 * Checks the geometry that decides which part of the game's frame is shown and where the cursor is
 * drawn on the overlay. The values build on each other: frame size, overlay size and zoom give the
 * scale and the visible size, these limit the view centre, and the centre gives the UV rectangle
 * through which screen points map to overlay points. centerOnGameCursor runs that chain for a
 * cursor position. All of it works on a plain ViewState, so the tests need no graphics; only the
 * last one opens real windows.
 */
#include "core/ViewModel.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdint>

namespace {

// The UV rectangle is not computed here; a test that reads it must first call updateUvRect or a
// function that does so. A centre left at its default of (0, 0) counts as not yet placed.
ViewState viewOf(uint32_t width, uint32_t height, FloatPair overlay, float zoom, FloatPair center = {}) {
    ViewState view;
    view.sourceSize = {width, height};
    view.overlaySize = overlay;
    view.zoom = zoom;
    view.viewCenter = center;
    return view;
}

// EXPECT_FLOAT_EQ allows four units in the last place, which is next to nothing around 0. An edge
// expected at 0 therefore has to come out practically exact.
void expectUv(const UvRect& uv, const UvRect& expected) {
    EXPECT_FLOAT_EQ(uv.uMin, expected.uMin);
    EXPECT_FLOAT_EQ(uv.vMin, expected.vMin);
    EXPECT_FLOAT_EQ(uv.uMax, expected.uMax);
    EXPECT_FLOAT_EQ(uv.vMax, expected.vMax);
}

struct ScaleCase {
    const char* name;
    uint32_t width, height;
    FloatPair overlay;
    float zoom;
    bool stretch;
    FloatPair scale, visible;
};

TEST(ViewModel, FitScaleAndVisibleSize) {
    const ScaleCase cases[] = {
        {"aspect kept, height limits", 1280, 960, {1920, 1080}, 1, false, {1.125f, 1.125f}, {1706.6666f, 960}},
        {"stretched", 1280, 960, {1920, 1080}, 1, true, {1.5f, 1.125f}, {1280, 960}},
        {"stretched zoom 2", 1920, 1080, {2560, 1440}, 2, true, {1.3333334f, 1.3333334f}, {960, 540}},
        {"aspect kept zoom 2", 1280, 960, {1920, 1080}, 2, false, {1.125f, 1.125f}, {853.3333f, 480}},
        {"frame smaller than overlay", 640, 480, {1920, 1080}, 1, false, {2.25f, 2.25f}, {853.3333f, 480}},
        {"frame taller than overlay", 1080, 1920, {1920, 1080}, 1, false, {0.5625f, 0.5625f}, {3413.3333f, 1920}},
        {"one-pixel frame", 1, 1, {1920, 1080}, 2, true, {1920, 1080}, {0.5f, 0.5f}},
        {"no frame", 0, 0, {1920, 1080}, 2, true, {1, 1}, {960, 540}},
        {"no frame width", 0, 720, {1920, 1080}, 1, false, {1, 1}, {1920, 1080}},
        {"no frame height", 1280, 0, {1920, 1080}, 1, true, {1, 1}, {1920, 1080}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewState view = viewOf(c.width, c.height, c.overlay, c.zoom);
        const FloatPair scale = fitScale(view, c.stretch);
        EXPECT_FLOAT_EQ(scale.x, c.scale.x);
        EXPECT_FLOAT_EQ(scale.y, c.scale.y);
        const FloatPair visible = visibleSourceSize(view, c.stretch);
        EXPECT_FLOAT_EQ(visible.x, c.visible.x);
        EXPECT_FLOAT_EQ(visible.y, c.visible.y);
    }
}

// center is the input, clamped the centre expected after clampViewCenter, and uv the rectangle
// that follows from the clamped centre.
struct UvCase {
    const char* name;
    uint32_t width, height;
    FloatPair overlay;
    float zoom;
    bool stretch;
    FloatPair center;
    FloatPair clamped;
    UvRect uv;
};

// The centre must stay half a visible size away from each frame edge. For 1280 x 720 stretched at
// zoom 2, 640 x 360 pixels are visible, so (1280, 0) moves to (960, 180) and u runs from (960 -
// 320) / 1280 = 0.5 to 1. Where more is visible than the frame has, no such range exists and the
// centre goes to the middle: u then starts at (640 - 853.33) / 1280 = -0.167, and values outside 0
// to 1 are the bars.
TEST(ViewModel, ClampedCenterAndUvRect) {
    const UvCase cases[] = {
        {"letterboxed: centre forced to the middle across", 1280, 960, {1920, 1080}, 1, false, {100, 300},
         {640, 480}, {-0.16666667f, 0, 1.1666666f, 1}},
        {"unset centre at zoom 2", 1920, 1080, {1920, 1080}, 2, true, {0, 0}, {480, 270}, {0, 0, 0.5f, 0.5f}},
        {"beyond the far corner", 1920, 1080, {1920, 1080}, 2, true, {5000, 5000}, {1440, 810}, {0.5f, 0.5f, 1, 1}},
        {"inside stays", 1920, 1080, {1920, 1080}, 2, true, {1000, 600}, {1000, 600},
         {520.0f / 1920, 330.0f / 1080, 1480.0f / 1920, 870.0f / 1080}},
        {"just inside the left edge", 1920, 1080, {1920, 1080}, 4, true, {240.5f, 540}, {240.5f, 540},
         {0.5f / 1920, 405.0f / 1080, 480.5f / 1920, 675.0f / 1080}},
        {"aspect kept at zoom 2 clamps on both axes", 1280, 960, {1920, 1080}, 2, false, {0, 0},
         {426.66666f, 240}, {0, 0, 0.6666667f, 0.5f}},
        {"frame smaller than the overlay", 640, 480, {1920, 1080}, 1, false, {0, 0}, {320, 240},
         {-0.16666667f, 0, 1.1666666f, 1}},
        {"one-pixel frame", 1, 1, {1920, 1080}, 2, true, {0, 0}, {0.25f, 0.25f}, {0, 0, 0.5f, 0.5f}},
        {"stretched, different pixel counts", 1280, 720, {2560, 1600}, 2, true, {1280, 0}, {960, 180},
         {0.5f, 0, 1, 0.5f}},
    };
    for (const UvCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState view = viewOf(c.width, c.height, c.overlay, c.zoom, c.center);
        // Clamp first: updateUvRect takes the centre as it stands, so the other order would give
        // the rectangle of the old centre.
        clampViewCenter(view, c.width, c.height, c.stretch);
        EXPECT_FLOAT_EQ(view.viewCenter.x, c.clamped.x);
        EXPECT_FLOAT_EQ(view.viewCenter.y, c.clamped.y);
        updateUvRect(view, c.stretch);
        expectUv(view.uvRect, c.uv);
        // A centre forced to the middle spreads the overflow evenly on both sides.
        EXPECT_NEAR(view.uvRect.uMin + view.uvRect.uMax, 2 * c.clamped.x / static_cast<float>(c.width), 1e-6);
    }
}

// At zoom 1 the whole frame is shown exactly, wherever the centre was; a rounded visible size
// would let the centre drift by a fraction of a pixel and leave the edges a hair inside or out.
TEST(ViewModel, WholeFrameAtZoomOneIsExact) {
    struct Size { uint32_t width, height; FloatPair overlay; };
    // Sizes such as 1000 x 999 on 1366 x 768 give ratios that a float cannot hold exactly, which
    // is where a rounded visible size would show.
    const Size stretched[] = {
        {1600, 900, {1920, 1080}}, {800, 600, {1920, 1080}}, {1680, 1050, {3840, 2160}},
        {1000, 999, {1366, 768}}, {999, 1000, {2560, 1080}}, {1920, 1080, {1920, 1080}}, {1, 1, {1, 1}},
    };
    // Same aspect ratio as the overlay, so neither axis overflows with the aspect kept either.
    const Size sameAspect[] = {{1600, 900, {1920, 1080}}, {800, 450, {3840, 2160}}, {1280, 1024, {1280, 1024}}};
    // Unset, near a corner, inside, and far outside with a negative coordinate; at zoom 1 all must
    // end in the middle.
    const FloatPair centers[] = {{0, 0}, {1, 1}, {123.5f, 77}, {99999, -5}};
    auto check = [&](const Size& s, bool stretch) {
        for (const FloatPair& center : centers) {
            ViewState view = viewOf(s.width, s.height, s.overlay, 1, center);
            clampViewCenter(view, s.width, s.height, stretch);
            updateUvRect(view, stretch);
            // Compared with EXPECT_EQ, without tolerance. Half of an odd size, such as 499.5, is
            // exact in a float.
            EXPECT_EQ(view.viewCenter, (FloatPair{s.width / 2.0f, s.height / 2.0f}));
            EXPECT_EQ(view.uvRect.uMin, 0.0f);
            EXPECT_EQ(view.uvRect.vMin, 0.0f);
            EXPECT_EQ(view.uvRect.uMax, 1.0f);
            EXPECT_EQ(view.uvRect.vMax, 1.0f);
        }
    };
    for (const Size& s : stretched) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " stretched over " << s.overlay.x);
        check(s, true);
    }
    for (const Size& s : sameAspect) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " on " << s.overlay.x);
        check(s, false);
    }
}

// A frame with a width or height of 0 must leave the view untouched, because fractions of the
// frame cannot be formed. The remembered centre in particular stays valid, so that it is still
// there for the first real frame. The cursor is not clamped either, although the call asks for an
// anchored view.
TEST(ViewModel, NoFrameChangesNothing) {
    ViewState view;
    view.viewCenter = {321, 123};
    view.rememberedCenterValid = true;
    view.visualCursor = {5, 6};
    view.uvRect = {0.1f, 0.2f, 0.3f, 0.4f};
    POINT cursor{-5000, 7000};

    clampViewCenter(view, 0, 0, true);
    clampViewCenter(view, 1920, 0, false);
    updateUvRect(view, true);
    placeViewCenter(view, 0, 1080, true);
    EXPECT_FALSE(centerOnGameCursor(view, cursor, true, true));

    EXPECT_EQ(view.viewCenter, (FloatPair{321, 123}));
    EXPECT_TRUE(view.rememberedCenterValid);
    EXPECT_EQ(view.visualCursor, (FloatPair{5, 6}));
    EXPECT_EQ(view.uvRect.uMin, 0.1f);
    EXPECT_EQ(view.uvRect.vMax, 0.4f);
    EXPECT_EQ(cursor.x, -5000);
    EXPECT_EQ(cursor.y, 7000);
}

// remembered is a fraction of the frame, from 0 to 1, while center and placed are in source
// pixels.
struct PlaceCase {
    const char* name;
    FloatPair center;
    bool rememberedValid;
    FloatPair remembered;
    FloatPair placed;
};

// A remembered centre comes first, then the current one, then the middle. Remembered (0.75, 0.25)
// becomes 0.75 * 1920 = 1440 and 0.25 * 1080 = 270. The current centre counts as unset when both
// coordinates are zero or below, so (0, 500) is kept and its x is clamped to 480. With the flag
// off, the remembered value is ignored: (700, 400) stays.
TEST(ViewModel, PlaceViewCenter) {
    // 1920 x 1080 frame stretched at zoom 2: the centre may range over [480, 1440] x [270, 810].
    const PlaceCase cases[] = {
        {"never placed: middle", {0, 0}, false, {0.5f, 0.5f}, {960, 540}},
        {"reset below zero: middle", {-3, -1}, false, {0.5f, 0.5f}, {960, 540}},
        {"kept from the last spell", {700, 400}, false, {0.5f, 0.5f}, {700, 400}},
        {"one coordinate set counts as placed", {0, 500}, false, {0.5f, 0.5f}, {480, 500}},
        {"remembered wins over the current centre", {700, 400}, true, {0.75f, 0.25f}, {1440, 270}},
        {"remembered near a corner is clamped", {0, 0}, true, {0, 1}, {480, 810}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState view = viewOf(1920, 1080, {1920, 1080}, 2, c.center);
        view.rememberedCenterValid = c.rememberedValid;
        view.rememberedCenter = c.remembered;
        placeViewCenter(view, 1920, 1080, true);
        EXPECT_FLOAT_EQ(view.viewCenter.x, c.placed.x);
        EXPECT_FLOAT_EQ(view.viewCenter.y, c.placed.y);
        EXPECT_FALSE(view.rememberedCenterValid);  // used once
    }
}

// old and next are the frame sizes before and after the change; center belongs to the old size and
// adapted to the new one.
struct AdaptCase {
    const char* name;
    SourceSize old, next;
    FloatPair center;
    bool rememberedValid;
    FloatPair remembered;
    FloatPair adapted;
};

// The centre is scaled with the frame on each axis: 320 * 1920 / 1280 = 480. Then it is clamped to
// the new range: 1200 scales to 1800 and ends at 1440. A remembered centre replaces the scaling,
// and 0.7 * 1080 gives 756. Losing the size resets the centre to (0, 0), the mark for "not
// placed"; if there was no size before either, nothing changes.
TEST(ViewModel, AdaptToSourceSize) {
    // Stretched at zoom 2.
    const AdaptCase cases[] = {
        {"grows, centre keeps its place in the picture", {1280, 720}, {1920, 1080}, {320, 180}, false, {},
         {480, 270}},
        {"grows, scaled centre clamped", {1280, 720}, {1920, 1080}, {1200, 700}, false, {}, {1440, 810}},
        {"shrinks", {1920, 1080}, {960, 540}, {1000, 600}, false, {}, {500, 300}},
        {"only the width changes", {1920, 1080}, {1280, 1080}, {960, 300}, false, {}, {640, 300}},
        {"first frame: middle", {0, 0}, {1920, 1080}, {0, 0}, false, {}, {960, 540}},
        {"first frame: remembered centre", {0, 0}, {1920, 1080}, {0, 0}, true, {0.25f, 0.5f}, {480, 540}},
        {"remembered centre beats scaling", {1280, 720}, {1920, 1080}, {320, 180}, true, {0.5f, 0.7f},
         {960, 756}},
        {"frame size lost", {1920, 1080}, {0, 0}, {960, 540}, false, {}, {0, 0}},
        {"no size before or after", {0, 0}, {0, 0}, {12, 34}, true, {0.5f, 0.5f}, {12, 34}},
    };
    for (const AdaptCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState view = viewOf(c.old.width, c.old.height, {1920, 1080}, 2, c.center);
        view.rememberedCenterValid = c.rememberedValid;
        view.rememberedCenter = c.remembered;
        adaptToSourceSize(view, c.next.width, c.next.height, true);
        EXPECT_EQ(view.sourceSize.width, c.next.width);
        EXPECT_EQ(view.sourceSize.height, c.next.height);
        EXPECT_FLOAT_EQ(view.viewCenter.x, c.adapted.x);
        EXPECT_FLOAT_EQ(view.viewCenter.y, c.adapted.y);
        // The remembered centre is spent by the first placement on a real frame, and only then.
        EXPECT_EQ(view.rememberedCenterValid, c.rememberedValid && !c.next.known());
    }
}

// A frame of no size in between must not strand the view at (0, 0): the next real frame places it.
TEST(ViewModel, FrameAfterLostSizeIsPlacedAgain) {
    // The lost size clears the old centre (1200, 700). If it were kept, the 1280 x 720 frame would
    // clamp it to (960, 540) instead of showing the middle.
    ViewState view = viewOf(1920, 1080, {1920, 1080}, 2, {1200, 700});
    adaptToSourceSize(view, 0, 0, true);
    adaptToSourceSize(view, 1280, 720, true);
    EXPECT_EQ(view.viewCenter, (FloatPair{640, 360}));
}

// at is the expected overlay position, and it is compared only when visible is true.
struct MapCase {
    const char* name;
    FloatPair client, overlay;
    UvRect uv;
    POINT point;
    bool visible;
    FloatPair at;
};

// A screen point becomes a fraction of the client area, then a position within the UV rectangle,
// then overlay pixels. For (740, 410) the fraction is 640 / 1280 = 0.5 across, which gives 960 of
// 1920. In the letterboxed case fraction 0 lies 0.1667 / 1.3333 = 0.125 into the rectangle, so the
// picture starts at 240. Points outside the client area or the UV rectangle give no position, and
// neither does an empty or inverted rectangle or an unmeasured size.
TEST(ViewModel, GameToOverlay) {
    // The game's client area starts at (100, 50) on the screen.
    const FloatPair client{1280, 720};
    const FloatPair overlay{1920, 1080};
    const UvRect whole{0, 0, 1, 1};
    // The view at zoom 2 on the middle. It starts at fraction 0.25, which is screen x 100 + 320 =
    // 420, so 355 lies outside it.
    const UvRect middle{0.25f, 0.25f, 0.75f, 0.75f};
    const MapCase cases[] = {
        {"top-left corner", client, overlay, whole, {100, 50}, true, {0, 0}},
        {"centre", client, overlay, whole, {740, 410}, true, {960, 540}},
        {"bottom-right edge stays on the overlay", client, overlay, whole, {1380, 770}, true, {1919, 1079}},
        {"left of the game area", client, overlay, whole, {99, 400}, false, {}},
        {"below the game area", client, overlay, whole, {740, 771}, false, {}},
        {"left of the visible part", client, overlay, middle, {355, 410}, false, {}},
        {"above the visible part", client, overlay, middle, {740, 229}, false, {}},
        {"zoomed centre", client, overlay, middle, {740, 410}, true, {960, 540}},
        {"zoomed visible corner", client, overlay, middle, {420, 230}, true, {0, 0}},
        {"letterboxed", client, overlay, {-0.16666667f, 0, 1.1666666f, 1}, {100, 50}, true, {240, 0}},
        {"one-pixel overlay", client, {1, 1}, whole, {740, 410}, true, {0, 0}},
        {"empty uv width", client, overlay, {0.5f, 0, 0.5f, 1}, {740, 410}, false, {}},
        {"inverted uv height", client, overlay, {0, 0.6f, 1, 0.4f}, {740, 410}, false, {}},
        {"overlay not measured", client, {0, 1080}, whole, {740, 410}, false, {}},
        {"game area not measured", {1280, 0.5f}, overlay, whole, {740, 50}, false, {}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState view;
        view.gameClientOrigin = {100, 50};
        view.gameClientSize = c.client;
        view.overlaySize = c.overlay;
        view.uvRect = c.uv;
        const std::optional<FloatPair> at = gameToOverlay(view, c.point);
        // ASSERT, because the position is read below and must not be read when there is none.
        ASSERT_EQ(at.has_value(), c.visible);
        if (!at) continue;
        EXPECT_NEAR(at->x, c.at.x, 1e-3);
        EXPECT_NEAR(at->y, c.at.y, 1e-3);
    }
}

// A monitor's duplication shows only the part of a client area that lies on that monitor: the
// game cursor stays on that part, and the arrow is drawn where that cursor's game pixel is
// shown, which is where a click lands.
TEST(ViewModel, AFrameOfPartOfTheClientAreaKeepsTheArrowOnTheClickPoint) {
    const struct {
        const char* name;
        // Relative to the client area, not to the screen. An empty rectangle means that the frame
        // covers the whole client area.
        RECT part;  // the frame's part of the 640 x 480 client area at -300,100
        POINT cursor, clamped;
    } cases[] = {
        {"whole client area", {0, 0, 0, 0}, {200, 300}, {200, 300}},
        {"left part on the monitor: a point on it", {0, 0, 300, 480}, {-100, 300}, {-100, 300}},
        {"left part on the monitor: a point beyond it", {0, 0, 300, 480}, {200, 300}, {-1, 300}},
        {"right part on the monitor: a point on it", {200, 0, 640, 480}, {200, 150}, {200, 150}},
        {"right part on the monitor: a point beyond it", {200, 0, 640, 480}, {-250, 590}, {-100, 579}},
        {"bottom part on the monitor", {0, 100, 640, 480}, {0, 120}, {0, 200}},
    };
    // The limits are the part's edges on the screen. The part from 0 to 300 covers x from -300 to
    // -1, so a cursor at 200 goes to -1. The part from 200 to 640 starts at -300 + 200 = -100, so
    // -250 goes there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState view;
        view.gameClientOrigin = {-300, 100};
        view.gameClientSize = {640, 480};
        view.frameClientPart = c.part;
        const bool whole = IsRectEmpty(&c.part) != FALSE;
        const LONG width = whole ? 640 : c.part.right - c.part.left;
        const LONG height = whole ? 480 : c.part.bottom - c.part.top;
        // The frame has one pixel per client pixel, so the source size is that of the part.
        view.sourceSize = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
        view.overlaySize = {1920, 1080};
        view.zoom = 2.0f;
        POINT cursor = c.cursor;
        // Writes the clamped position back to cursor, and also updates the view centre, the UV
        // rectangle and the drawn cursor used below.
        centerOnGameCursor(view, cursor, true, false);
        EXPECT_EQ(cursor.x, c.clamped.x);
        EXPECT_EQ(cursor.y, c.clamped.y);

        // The screen point whose frame pixel the arrow is drawn on.
        ASSERT_GE(view.visualCursor.x, 0.0f);
        const UvRect& uv = view.uvRect;
        // Runs the mapping backwards: overlay position to frame fraction, then to the screen
        // through the part's own origin and size. Leaving out the part's left and top would move
        // the result by the width or height cut off.
        const float u = uv.uMin + view.visualCursor.x / view.overlaySize.x * (uv.uMax - uv.uMin);
        const float v = uv.vMin + view.visualCursor.y / view.overlaySize.y * (uv.vMax - uv.vMin);
        const float screenX = -300.0f + (whole ? 0.0f : static_cast<float>(c.part.left)) + u * static_cast<float>(width);
        const float screenY = 100.0f + (whole ? 0.0f : static_cast<float>(c.part.top)) + v * static_cast<float>(height);
        EXPECT_NEAR(screenX, static_cast<float>(cursor.x), 1.0f);
        EXPECT_NEAR(screenY, static_cast<float>(cursor.y), 1.0f);
    }
}

// The last position allowed is origin + size - 1, so 1380 becomes 1379; the pixel at origin + size
// already lies outside the game. If one side of the area is below one pixel, the cursor is left
// alone on both axes.
TEST(ViewModel, ClampGameCursor) {
    struct Case { FloatPair client; POINT cursor, clamped; };
    const Case cases[] = {
        {{1280, 720}, {500, 300}, {500, 300}},
        {{1280, 720}, {-20, 10}, {100, 50}},
        {{1280, 720}, {1380, 770}, {1379, 769}},
        {{1280.9f, 720.9f}, {5000, 5000}, {1379, 769}},  // sizes truncate
        {{1, 1}, {7, 9}, {100, 50}},
        {{0.5f, 720}, {7, 9}, {7, 9}},  // area unknown
    };
    for (const Case& c : cases) {
        ViewState view;
        view.gameClientOrigin = {100, 50};
        view.gameClientSize = c.client;
        const POINT clamped = clampGameCursor(view, c.cursor);
        EXPECT_EQ(clamped.x, c.clamped.x) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(clamped.y, c.clamped.y) << c.cursor.x << "," << c.cursor.y;
    }
}

// A 1920 x 1080 frame of a 1280 x 720 client area at (100, 50), centred, at zoom 3.
ViewState followView(FloatPair overlay, bool stretch) {
    ViewState view = viewOf(1920, 1080, overlay, 3, {960, 540});
    view.gameClientOrigin = {100, 50};
    view.gameClientSize = {1280, 720};
    updateUvRect(view, stretch);
    return view;
}

// The view follows the cursor until its centre reaches the limit; from there the drawn cursor
// moves instead. For (500, 300) the centre is 400 * 1.5 = 600 and 250 * 1.5 = 375, and the cursor
// is drawn in the middle. For (140, 70) the centre would be (60, 30), so it stops at (320, 180)
// and the cursor is drawn at 40 * 6 = 240 and 20 * 6 = 120.
TEST(ViewModel, DrawnCursorStaysMiddleUntilTheEdge) {
    struct Case { POINT cursor; FloatPair center; FloatPair visual; };
    // 640 x 360 source pixels visible, so the centre ranges over [320, 1600] x [180, 900]; one
    // game pixel is six overlay pixels.
    const Case cases[] = {
        {{740, 410}, {960, 540}, {1280, 720}},
        {{500, 300}, {600, 375}, {1280, 720}},
        {{100, 50}, {320, 180}, {0, 0}},             // top-left corner of the game
        {{140, 70}, {320, 180}, {240, 120}},         // near it: the view stops, the cursor moves
        {{1379, 769}, {1600, 900}, {2554, 1434}},    // bottom-right pixel
        {{-800, 2000}, {320, 900}, {0, 1434}},       // outside: pulled into the game area first
    };
    // One view serves all cases, so each result must follow from the cursor alone and not from
    // where the view was before.
    ViewState view = followView({2560, 1440}, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x << "," << c.cursor.y);
        POINT cursor = c.cursor;
        centerOnGameCursor(view, cursor, true, true);
        EXPECT_NEAR(view.viewCenter.x, c.center.x, 1e-3);
        EXPECT_NEAR(view.viewCenter.y, c.center.y, 1e-3);
        EXPECT_NEAR(view.visualCursor.x, c.visual.x, 1e-2);
        EXPECT_NEAR(view.visualCursor.y, c.visual.y, 1e-2);
        // The call changes the cursor it is given, so these limits hold for the point that lies
        // outside the game too.
        EXPECT_GE(cursor.x, 100);
        EXPECT_LE(cursor.x, 1379);
        EXPECT_GE(cursor.y, 50);
        EXPECT_LE(cursor.y, 769);
    }
}

// A 16:10 overlay, so that stretching and keeping the aspect ratio give different views.
class FollowCursor : public testing::TestWithParam<bool> {
protected:
    bool stretch() const { return GetParam(); }

    // The screen point under an overlay position, as the cursor map relates them.
    FloatPair screenUnder(FloatPair overlay) const {
        const UvRect& uv = view.uvRect;
        return {100 + (uv.uMin + overlay.x / view.overlaySize.x * (uv.uMax - uv.uMin)) * view.gameClientSize.x,
                50 + (uv.vMin + overlay.y / view.overlaySize.y * (uv.vMax - uv.vMin)) * view.gameClientSize.y};
    }

    // gtest sets the parameter before it builds the fixture, so GetParam() can be used in this
    // initializer. Each test gets a fresh view centred on the frame.
    ViewState view = followView({2560, 1600}, GetParam());
};

// Whatever the cursor, the screen point under the drawn cursor is the game cursor itself.
TEST_P(FollowCursor, DrawnCursorMapsBackToTheGameCursor) {
    // The steps of 97 and 61 give 14 x 12 points, both in the middle, where the view follows, and
    // near the edges, where it is held.
    for (LONG x = 100; x < 1380; x += 97) {
        for (LONG y = 50; y < 770; y += 61) {
            POINT cursor{x, y};
            centerOnGameCursor(view, cursor, true, stretch());
            // Stops at the first cursor without a drawn position, since there would be nothing to
            // map back.
            ASSERT_GE(view.visualCursor.x, 0.0f);
            const FloatPair back = screenUnder(view.visualCursor);
            EXPECT_NEAR(back.x, static_cast<float>(x), 0.01) << x << "," << y;
            EXPECT_NEAR(back.y, static_cast<float>(y), 0.01) << x << "," << y;
        }
    }
}

TEST_P(FollowCursor, ReportsOnlyRealChanges) {
    POINT cursor{500, 300};
    EXPECT_TRUE(centerOnGameCursor(view, cursor, true, stretch()));
    // The same cursor again changes neither the centre nor the drawn cursor, so the call reports
    // false.
    EXPECT_FALSE(centerOnGameCursor(view, cursor, true, stretch()));

    // Along the top edge the centre is stuck, but the drawn cursor moves: still a change.
    cursor = {740, 55};
    EXPECT_TRUE(centerOnGameCursor(view, cursor, true, stretch()));
    cursor = {740, 60};
    // Both cursors, at y 55 and 60, would put the centre above its upper limit, so it stays there
    // and the difference shows only in the drawn cursor.
    EXPECT_TRUE(centerOnGameCursor(view, cursor, true, stretch()));

    const FloatPair center = view.viewCenter;
    cursor = {1000, 600};
    // Without anchoring the call leaves both the centre and the caller's cursor as they were.
    EXPECT_FALSE(centerOnGameCursor(view, cursor, false, stretch()));  // not anchored
    EXPECT_EQ(view.viewCenter, center);
    EXPECT_EQ(cursor.x, 1000);
}

// Bool() runs each FollowCursor test twice, with the aspect kept and stretched.
INSTANTIATE_TEST_SUITE_P(Stretch, FollowCursor, testing::Bool());

// Letterboxed at zoom 1 the whole frame is visible: the view never moves and the drawn cursor
// covers only the picture, not the bars beside it.
TEST(ViewModel, LetterboxedCursorStaysOnThePicture) {
    // The scale is 1080 / 960 = 1.125, so the picture is 1440 wide and leaves (1920 - 1440) / 2 =
    // 240 on each side.
    ViewState view = viewOf(1280, 960, {1920, 1080}, 1, {640, 480});
    view.gameClientOrigin = {0, 0};
    view.gameClientSize = {1280, 960};
    updateUvRect(view, false);

    POINT cursor{0, 0};
    centerOnGameCursor(view, cursor, true, false);
    EXPECT_EQ(view.viewCenter, (FloatPair{640, 480}));
    EXPECT_NEAR(view.visualCursor.x, 240, 1e-2);  // the bar is 240 overlay pixels wide
    EXPECT_NEAR(view.visualCursor.y, 0, 1e-2);

    cursor = {1279, 959};
    EXPECT_TRUE(centerOnGameCursor(view, cursor, true, false));
    EXPECT_EQ(view.viewCenter, (FloatPair{640, 480}));
    // The last game pixel starts at 240 + 1279 * 1.125 = 1678.875, one scaled pixel before the
    // picture's right edge at 1680.
    EXPECT_NEAR(view.visualCursor.x, 1680 - 1.125, 1e-2);
    EXPECT_NEAR(view.visualCursor.y, 1080 - 1.125, 1e-2);
}

// Sizes are right - left and bottom - top, so where a rectangle lies does not matter: {10, 20, 30,
// 60} gives 20 x 40. Empty or inverted sides become 1, which keeps later divisions by a size
// valid.
TEST(ViewModel, ApplyGeometry) {
    struct Case {
        const char* name;
        MeasuredGeometry measured;
        FloatPair overlay, client;
        POINT origin;
    };
    const Case cases[] = {
        {"both measured", {{0, 0, 2560, 1440}, true, {0, 0, 1280, 720}, {300, 200}}, {2560, 1440}, {1280, 720},
         {300, 200}},
        {"offset rectangles", {{10, 20, 30, 60}, true, {-100, -50, 100, 50}, {-1920, 0}}, {20, 40}, {200, 100},
         {-1920, 0}},
        {"empty sizes become 1", {{0, 0, 0, 0}, true, {5, 5, 5, 4}, {0, 0}}, {1, 1}, {1, 1}, {0, 0}},
        {"no game window keeps the last game values", {{0, 0, 800, 600}, false, {0, 0, 10, 10}, {1, 1}},
         {800, 600}, {1024, 768}, {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState view;
        // Start values that differ from the measured ones, so that the case without a game window
        // can tell kept values from applied ones.
        view.gameClientSize = {1024, 768};
        view.gameClientOrigin = {7, 8};
        applyGeometry(view, c.measured);
        EXPECT_EQ(view.overlaySize, c.overlay);
        EXPECT_EQ(view.gameClientSize, c.client);
        EXPECT_EQ(view.gameClientOrigin.x, c.origin.x);
        EXPECT_EQ(view.gameClientOrigin.y, c.origin.y);
    }
}

// Real windows: a borderless popup's client area is its whole rectangle.
TEST(ViewModel, MeasureGeometryReadsWindows) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"ViewModelTestWindow";
    RegisterClassW(&windowClass);
    // WS_POPUP has no border or title bar, and without WS_VISIBLE the windows do not appear on the
    // screen.
    auto popup = [&](int x, int y, int width, int height) {
        return CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, x, y, width, height, nullptr, nullptr,
                               instance, nullptr);
    };
    const HWND overlay = popup(0, 0, 800, 600);
    const HWND game = popup(120, 70, 640, 480);
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(game, nullptr);

    ViewState view;
    measureGeometry(view, overlay, game);
    EXPECT_EQ(view.overlaySize, (FloatPair{800, 600}));
    EXPECT_EQ(view.gameClientSize, (FloatPair{640, 480}));
    // The origin is the client area's top-left corner in screen coordinates, which for a
    // borderless popup is its window position.
    EXPECT_EQ(view.gameClientOrigin.x, 120);
    EXPECT_EQ(view.gameClientOrigin.y, 70);

    // No overlay: 1 x 1; no game window, or one that is gone: its last geometry stays.
    measureGeometry(view, nullptr, nullptr);
    EXPECT_EQ(view.overlaySize, (FloatPair{1, 1}));
    EXPECT_EQ(view.gameClientSize, (FloatPair{640, 480}));
    DestroyWindow(game);
    // The handle is still passed, but its window no longer exists. The overlay is measured anew
    // while the game's values stay from the first call.
    measureGeometry(view, overlay, game);
    EXPECT_EQ(view.overlaySize, (FloatPair{800, 600}));
    EXPECT_EQ(view.gameClientSize, (FloatPair{640, 480}));
    EXPECT_EQ(view.gameClientOrigin.x, 120);

    // The window goes first: a class cannot be unregistered while a window of it exists.
    DestroyWindow(overlay);
    UnregisterClassW(windowClass.lpszClassName, instance);
}

}  // namespace

#include "capture/GdiBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

TEST(GdiBackend, CopiesOncePerRefreshIntervalOfTheMonitor) {
    EXPECT_EQ(refreshIntervalUs(60), 16666);
    EXPECT_EQ(refreshIntervalUs(144), 6944);
    EXPECT_EQ(refreshIntervalUs(0), 16666) << "hardware default";
    EXPECT_EQ(refreshIntervalUs(1), 16666) << "hardware default";

    // Each copy is due one interval after the previous due time, however late that copy ran.
    const int64_t interval = refreshIntervalUs(60);
    const struct {
        const char* what;
        int64_t previousDue, now, next;
    } cases[] = {
        {"on time", 1000, 1000, 1000 + interval},
        {"ran late: the cadence holds", 1000, 1000 + 9000, 1000 + interval},
        {"ran after its successor was due: caught up at once", 1000, 1000 + interval + 10, 1000 + interval},
        {"a whole interval behind: starts again from now", 1000, 1000 + 2 * interval, 1000 + 2 * interval},
        {"long stall", 1000, 10'000'000, 10'000'000},
        {"clock went back", 1000, 500, 500},
    };
    for (const auto& c : cases) EXPECT_EQ(nextCopyDueUs(c.previousDue, c.now, interval), c.next) << c.what;

    // Sixty copies at 60 Hz take one second, not sixty rounded-up waits.
    int64_t due = 0;
    for (int i = 0; i < 60; ++i) due = nextCopyDueUs(due, due + 700, interval);
    EXPECT_EQ(due, 60 * interval);
}

TEST(GdiBackend, CopiesOnlyAClientAreaOfAtLeastOnePixel) {
    const struct {
        const char* what;
        std::optional<RECT> client;
        bool copies;
        uint32_t width, height;
    } cases[] = {
        {"ordinary client", RECT{0, 0, 640, 480}, true, 640, 480},
        {"one pixel", RECT{0, 0, 1, 1}, true, 1, 1},
        {"minimised", RECT{0, 0, 0, 0}, false, 0, 0},
        {"no height", RECT{0, 0, 640, 0}, false, 0, 0},
        {"no width", RECT{0, 0, 0, 480}, false, 0, 0},
        {"inverted", RECT{0, 0, -5, 10}, false, 0, 0},
        {"unreadable", std::nullopt, false, 0, 0},
        {"huge extent does not wrap", RECT{LONG_MIN, 0, LONG_MAX, 1}, true, 0xFFFFFFFFu, 1},
    };
    for (const auto& c : cases) {
        const std::optional<ClientSize> size = clientCopySize(c.client);
        ASSERT_EQ(size.has_value(), c.copies) << c.what;
        if (!size) continue;
        EXPECT_EQ(size->width, c.width) << c.what;
        EXPECT_EQ(size->height, c.height) << c.what;
    }
}

}  // namespace

namespace {

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(GdiBackend, CopiesTheVisiblePartWithAMarginUntilTheViewGrows) {
    const ClientSize client{1920, 1080};
    const RECT whole{0, 0, 1920, 1080};
    const LONG m = static_cast<LONG>(kGdiViewMarginPx);
    const ViewArea middle{0.25f, 0.25f, 0.75f, 0.75f};  // a 2x view: 960 x 540 pixels
    const RECT middleArea{480 - m, 270 - m, 1440 + m, 810 + m};
    // The last copy: whole, or the middle view with its margin; both for a 960 x 540 view.
    const GdiCopyPlan afterWhole{whole, true, 960, 540};
    const GdiCopyPlan afterMiddle{middleArea, false, 960, 540};
    const struct {
        const char* what;
        std::optional<ViewArea> view;
        bool wholeNeeded;
        GdiCopyPlan last;
        RECT area;
        bool isWhole;
    } cases[] = {
        {"no view yet", std::nullopt, false, afterWhole, whole, true},
        {"first copy of a view", middle, true, GdiCopyPlan{whole, true, 0, 0}, whole, true},
        {"a view seen whole before", middle, false, afterWhole, middleArea, false},
        {"same view again", middle, false, afterMiddle, middleArea, false},
        {"view shrank (zoom in)", ViewArea{0.375f, 0.375f, 0.625f, 0.625f}, false, afterMiddle,
         {720 - m, 405 - m, 1200 + m, 675 + m}, false},
        {"view grew (zoom out)", ViewArea{0.2f, 0.2f, 0.8f, 0.8f}, false, afterWhole, whole, true},
        {"view grew by a rounding error", ViewArea{0.25f, 0.25f, 0.7502f, 0.75f}, false, afterWhole,
         {480 - m, 270 - m, 1441 + m, 810 + m}, false},
        {"view panned within the last margin", ViewArea{0.255f, 0.25f, 0.755f, 0.75f}, false, afterMiddle,
         {489 - m, 270 - m, 1450 + m, 810 + m}, false},
        {"view panned out of the last copy: only where it is now", ViewArea{0.3f, 0.25f, 0.8f, 0.75f}, false,
         afterMiddle, {576 - m, 270 - m, 1536 + m, 810 + m}, false},
        {"view at the edge: the margin is clipped", ViewArea{0.0f, 0.0f, 0.5f, 0.5f}, false, afterWhole,
         {0, 0, 960 + m, 540 + m}, false},
        {"view reaching outside the frame", ViewArea{-0.25f, 0.5f, 0.25f, 1.0f}, false, afterWhole,
         {0, 540 - m, 480 + m, 1080}, false},
        {"view wholly outside the frame", ViewArea{1.5f, 0.25f, 2.0f, 0.75f}, false, afterWhole, whole, true},
        {"view that is not a number", ViewArea{NAN, 0.25f, 0.75f, 0.75f}, false, afterWhole, whole, true},
        {"after a sleep, a view grown and moved", ViewArea{0.1f, 0.1f, 0.8f, 0.8f}, false, planAfterSleep(client),
         {192 - m, 108 - m, 1536 + m, 864 + m}, false},
        {"after a sleep, a new size still copies whole", middle, true, planAfterSleep(client), whole, true},
    };
    for (const auto& c : cases) {
        const GdiCopyPlan plan = planGdiCopy(client, c.view, c.wholeNeeded, c.last);
        EXPECT_TRUE(sameRect(plan.area, c.area))
            << c.what << ": " << plan.area.left << "," << plan.area.top << "-" << plan.area.right << ","
            << plan.area.bottom;
        EXPECT_EQ(plan.whole, c.isWhole) << c.what;
    }
    // The plan remembers the view it was made for, so that the next one can tell growth.
    const GdiCopyPlan plan = planGdiCopy(client, middle, true, afterWhole);
    EXPECT_FLOAT_EQ(plan.viewWidthPx, 960.0f);
    EXPECT_FLOAT_EQ(plan.viewHeightPx, 540.0f);
}

// A view panning steadily: each copy takes the view, the margin behind it and twice the last
// copy's motion ahead of it, so that the view drawn until the next copy lands stays inside, and no
// copy needs the whole frame.
TEST(GdiBackend, CopiesAheadOfAMovingViewSoThatASteadyPanStaysInsideTheCopy) {
    const ClientSize client{1920, 1080};
    const LONG m = static_cast<LONG>(kGdiViewMarginPx);
    const struct {
        const char* what;
        float dx, dy;  // source pixels per copy
    } cases[] = {
        {"right, 30 pixels a copy (a fast mouse sweep)", 30.0f, 0.0f},
        {"left", -30.0f, 0.0f},
        {"down, 20 a copy", 0.0f, 20.0f},
        {"up and right", 25.0f, -15.0f},
        {"slowly, within the margin alone", 3.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // A 2x view (960 x 540) starting in the middle.
        const auto viewAt = [&](float copies) {
            const float left = 480.0f + c.dx * copies;
            const float top = 270.0f + c.dy * copies;
            return ViewArea{left / 1920.0f, top / 1080.0f, (left + 960.0f) / 1920.0f, (top + 540.0f) / 1080.0f};
        };
        GdiCopyPlan last = planGdiCopy(client, viewAt(0), true, GdiCopyPlan{});
        for (int i = 1; i <= 8; ++i) {
            const GdiCopyPlan plan = planGdiCopy(client, viewAt(static_cast<float>(i)), false, last);
            EXPECT_FALSE(plan.whole) << c.what << ", copy " << i;
            // Where the view is when the copy after this one lands.
            const ViewArea later = viewAt(static_cast<float>(i) + 1.5f);
            const RECT seen{static_cast<LONG>(std::floor(later.uMin * 1920.0f)),
                            static_cast<LONG>(std::floor(later.vMin * 1080.0f)),
                            static_cast<LONG>(std::ceil(later.uMax * 1920.0f)),
                            static_cast<LONG>(std::ceil(later.vMax * 1080.0f))};
            EXPECT_TRUE(seen.left >= plan.area.left && seen.top >= plan.area.top && seen.right <= plan.area.right &&
                        seen.bottom <= plan.area.bottom)
                << c.what << ", copy " << i << ": " << plan.area.left << "," << plan.area.top << "-"
                << plan.area.right << "," << plan.area.bottom;
            // Behind the view only the margin.
            const LONG left = static_cast<LONG>(std::floor(viewAt(static_cast<float>(i)).uMin * 1920.0f));
            if (c.dx > 0.0f) {
                EXPECT_EQ(plan.area.left, left - m) << c.what << ", copy " << i;
            }
            last = plan;
        }
    }
}

// A 2x view (960 x 540) of a 1920 x 1080 frame with its left edge at `left`.
ViewArea wideViewAt(float left) {
    return ViewArea{left / 1920.0f, 0.25f, (left + 960.0f) / 1920.0f, 0.75f};
}

// Whether the view at `left`, with what the 2x Lanczos scaler reads around it (3 pixels), lies
// inside the plan's area.
bool holdsView(const GdiCopyPlan& plan, float left) {
    const LONG reach = 3;
    return static_cast<LONG>(std::floor(left)) - reach >= plan.area.left &&
           static_cast<LONG>(std::ceil(left + 960.0f)) + reach <= plan.area.right;
}

// Mouse motion comes in steps, and the copier copies once an interval, and at once when the view
// moves up to the latest copy's edge (motionWantsCopyNow); a copy lands about a quarter of an
// interval after it begins. Each copy must hold the view until the next one has landed: the one
// made while the view stood still holds its first step by the margin, the later ones hold what
// follows by the lead, kept between steps that come several copies apart, and taken at the view's
// speed by a copy made a fraction of an interval after the one before.
TEST(GdiBackend, EveryCopyHoldsTheViewUntilTheNextOneLandsWhileAMouseSweeps) {
    const ClientSize client{1920, 1080};
    const float landing = 0.25f;
    const struct {
        const char* what;
        float stepPx;
        float stepEvery;  // copy intervals
        int steps;
    } cases[] = {
        {"a fast sweep: 25 pixels every 10 ms at 60 Hz", 25.0f, 0.6f, 35},
        {"the same leftwards", -25.0f, 0.6f, 35},
        {"slow steps: 20 pixels every 3 intervals", 20.0f, 3.0f, 10},
        {"a 1000 Hz mouse: 4 pixels a millisecond", 4.0f, 0.06f, 200},
    };
    for (const auto& c : cases) {
        float view = c.stepPx > 0.0f ? 40.0f : 900.0f;  // a sweep stays inside the frame
        // The copy made while the view stood still, one interval before the time 0.
        GdiCopyPlan last = planGdiCopy(client, wideViewAt(view), false, planGdiCopy(client, wideViewAt(view), true, {}));
        float lastAt = 0.0f;
        std::vector<std::pair<float, GdiCopyPlan>> copies{{0.0f, last}};
        std::vector<std::pair<float, float>> views{{0.0f, view}};  // from when, where
        const auto copyAt = [&](float at) {
            last = planGdiCopy(client, wideViewAt(view), false, last, at - lastAt);
            lastAt = at;
            copies.push_back({at, last});
        };
        float regular = 1.0f;
        int atOnce = 0;
        for (int step = 0; step < c.steps;) {
            const float stepAt = 0.1f + static_cast<float>(step) * c.stepEvery;
            if (regular <= stepAt) {
                copyAt(regular);
                regular += 1.0f;
                continue;
            }
            const float before = view;
            view += c.stepPx;
            views.push_back({stepAt, view});
            ++step;
            if (motionWantsCopyNow(client, wideViewAt(before), wideViewAt(view), last.area)) {
                copyAt(stepAt);
                ++atOnce;
            }
        }
        for (int i = 0; i < 3; ++i, regular += 1.0f) copyAt(regular);
        // The copy when the view starts to move reaches far enough ahead: the rest keep the
        // interval, however far apart the steps.
        EXPECT_EQ(atOnce, 1) << c.what;

        for (size_t i = 0; i + 1 < copies.size(); ++i) {
            const float from = copies[i].first;
            const float until = copies[i + 1].first + landing;
            for (size_t v = 0; v < views.size(); ++v) {
                const float shownFrom = views[v].first;
                const float shownUntil = v + 1 < views.size() ? views[v + 1].first : 1e9f;
                if (shownUntil <= from || shownFrom >= until) continue;
                EXPECT_FALSE(copies[i].second.whole) << c.what << ", copy " << i;
                EXPECT_TRUE(holdsView(copies[i].second, views[v].second))
                    << c.what << ": the copy at " << from << " (" << copies[i].second.area.left << "-"
                    << copies[i].second.area.right << ") does not hold the view at " << views[v].second << " from "
                    << shownFrom;
            }
        }
    }
}

// The copier is told at once of a view that moves up to the edge of the latest copy, and not
// while the view keeps clear of it or the edge is the frame's.
TEST(GdiBackend, AViewMovingUpToTheLatestCopysEdgeWantsACopyAtOnce) {
    const ClientSize client{1920, 1080};
    const LONG m = static_cast<LONG>(kGdiViewMarginPx);
    const ViewArea middle{0.25f, 0.25f, 0.75f, 0.75f};  // 480,270 - 1440,810
    const RECT still{480 - m, 270 - m, 1440 + m, 810 + m};
    const RECT ledRight{480 - m, 270 - m, 1440 + m + 100, 810 + m};
    const auto shifted = [&](float dx, float dy) {
        return ViewArea{middle.uMin + dx / 1920.0f, middle.vMin + dy / 1080.0f, middle.uMax + dx / 1920.0f,
                        middle.vMax + dy / 1080.0f};
    };
    const struct {
        const char* what;
        ViewArea before, now;
        RECT copied;
        bool copyNow;
    } cases[] = {
        {"standing still", middle, middle, still, false},
        {"starts to move right", middle, shifted(4, 0), still, true},
        {"left", middle, shifted(-4, 0), still, true},
        {"up", middle, shifted(0, -4), still, true},
        {"down", middle, shifted(0, 4), still, true},
        {"moves on within the lead", middle, shifted(4, 0), ledRight, false},
        {"near the end of the lead", shifted(100, 0), shifted(110, 0), ledRight, true},
        {"turns round against the lead", shifted(4, 0), shifted(-4, 0), ledRight, true},
        {"a zoom about the middle is no motion", middle, ViewArea{0.3f, 0.3f, 0.7f, 0.7f}, still, false},
        {"at the frame's edge nothing lies beyond", ViewArea{0.01f, 0.25f, 0.51f, 0.75f}, ViewArea{0.0f, 0.25f, 0.5f, 0.75f},
         RECT{0, 270 - m, 960 + m + 19, 810 + m}, false},
        {"a view that is not a number", middle, ViewArea{NAN, 0.25f, 0.75f, 0.75f}, still, false},
    };
    for (const auto& c : cases) EXPECT_EQ(motionWantsCopyNow(client, c.before, c.now, c.copied), c.copyNow) << c.what;
    EXPECT_FALSE(motionWantsCopyNow(ClientSize{}, middle, shifted(4, 0), RECT{0, 0, 0, 0})) << "no copy yet";
}

}  // namespace

namespace {

TEST(GdiBackend, AChangedCopyHashesDifferentlyAndAnUnchangedOneAlike) {
    // 37 x 9 pixels in a 40-pixel-wide buffer, so that rows neither fill whole hash blocks nor
    // lie next to each other.
    constexpr size_t kPitch = 40 * 4;
    constexpr size_t kRowBytes = 37 * 4;
    constexpr size_t kRows = 9;
    std::vector<uint8_t> picture(kPitch * kRows);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + 3);
    const uint64_t original = hashPixelRows(picture.data(), kPitch, kRowBytes, kRows);
    EXPECT_EQ(hashPixelRows(std::vector<uint8_t>(picture).data(), kPitch, kRowBytes, kRows), original) << "a copy";

    const struct {
        const char* what;
        size_t offset;
        bool counts;
    } changes[] = {
        {"first byte", 0, true},
        {"a byte in the middle", 4 * kPitch + 61, true},
        {"the last byte of a row", 2 * kPitch + kRowBytes - 1, true},
        {"the last byte of the area", 8 * kPitch + kRowBytes - 1, true},
        {"between two rows, outside the area", 3 * kPitch + kRowBytes + 2, false},
    };
    for (const auto& c : changes) {
        std::vector<uint8_t> changed = picture;
        changed[c.offset] ^= 0x80;
        EXPECT_EQ(hashPixelRows(changed.data(), kPitch, kRowBytes, kRows) != original, c.counts) << c.what;
    }

    // Two pixels swapped, and two rows swapped: the same bytes in other places.
    std::vector<uint8_t> swapped = picture;
    std::swap_ranges(swapped.begin(), swapped.begin() + 4, swapped.begin() + 4);
    EXPECT_NE(hashPixelRows(swapped.data(), kPitch, kRowBytes, kRows), original) << "pixels";
    swapped = picture;
    std::swap_ranges(swapped.begin(), swapped.begin() + kPitch, swapped.begin() + kPitch);
    EXPECT_NE(hashPixelRows(swapped.data(), kPitch, kRowBytes, kRows), original) << "rows";
}

}  // namespace

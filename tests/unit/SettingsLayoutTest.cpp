/*
 * Checks where the settings window puts its controls, using numbers alone and no window.
 * computeSettingsLayout takes the client size and the dpi and returns boxes by control id plus
 * rectangles for the painted parts. Some tests compare these with exact pixels at 96 and 144 dpi;
 * others check rules that must hold at several sizes, such as shared edges and no overlaps. For
 * those rules the control table supplies the kind and page of each control, so the layout and the
 * table have to agree on the ids.
 */
#include "ui/SettingsForm.h"
#include "ui/SettingsLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct BoxCase {
    int id;
    ControlBox box;
};

// ASSERT_NE leaves only this helper, not the test that called it: a missing control ends the
// comparison of this list, and the caller goes on with its next check. The text in what tells the
// calls apart.
void expectBoxes(const SettingsLayout& layout, std::initializer_list<BoxCase> cases, const char* what) {
    for (const BoxCase& c : cases) {
        const ControlBox* box = findControlBox(layout, c.id);
        ASSERT_NE(box, nullptr) << what << " id " << c.id;
        EXPECT_EQ(box->x, c.box.x) << what << " id " << c.id;
        EXPECT_EQ(box->y, c.box.y) << what << " id " << c.id;
        EXPECT_EQ(box->width, c.box.width) << what << " id " << c.id;
        EXPECT_EQ(box->height, c.box.height) << what << " id " << c.id;
    }
}

// Compares side by side, since the Windows RECT has no == of its own and a failure should show
// which side is off.
void expectRect(const RECT& actual, RECT expected, const char* what) {
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

TEST(SettingsLayout, ScalesEachLengthOnItsOwnWithRounding) {
    // A length is multiplied by dpi / 96 and rounded, with halves going away from zero: 1 at 144
    // dpi is 1.5 and gives 2, 38 at 120 is 47.5 and gives 48, 13 at 120 is 16.25 and gives 16, and
    // -3 at 144 is -4.5 and gives -5.
    const struct {
        int n;
        unsigned dpi;
        int pixels;
    } cases[] = {{24, 96, 24}, {24, 144, 36}, {1, 144, 2}, {3, 144, 5}, {38, 120, 48}, {13, 120, 16}, {0, 144, 0},
                 {-3, 144, -5}};
    for (const auto& c : cases) EXPECT_EQ(scaleLength(c.n, c.dpi), c.pixels) << c.n << " at " << c.dpi;
    EXPECT_EQ(settingsWindowSize(96).cx, 1080);
    EXPECT_EQ(settingsWindowSize(144).cy, 1389);
}

// The client area of the 1080 x 926 window with the usual frame of Windows 10.
TEST(SettingsLayout, At96DpiUsesTheDesignedLengths) {
    const SettingsLayout layout = computeSettingsLayout(1064, 887, 96);
    // Repeated rows are checked at their ends. 115 lies 230 below 110, which is five steps of 46,
    // and swatch 159 lies 336 to the right of 152, which is seven steps of 48. The right-hand
    // buttons end 24 from the client's edge: 908 + 132 = 1040 = 1064 - 24.
    expectBoxes(layout,
                {
                    {94, {908, 28, 132, 32}},   {93, {768, 28, 132, 32}},   {92, {628, 28, 132, 32}},
                    {169, {576, 28, 44, 32}},   {168, {526, 28, 44, 32}},   {90, {24, 68, 120, 36}},
                    {91, {152, 68, 140, 36}},   {95, {300, 68, 120, 36}},   {141, {24, 825, 140, 38}},
                    {142, {176, 825, 140, 38}}, {176, {384, 825, 200, 38}}, {177, {592, 825, 240, 38}},
                    {178, {840, 825, 200, 38}},
                    // Game page
                    {300, {44, 132, 976, 36}},  {101, {47, 176, 970, 150}}, {102, {44, 338, 180, 38}},
                    {105, {236, 338, 180, 38}}, {301, {44, 398, 160, 36}},  {103, {217, 392, 800, 36}},
                    {302, {44, 444, 160, 36}},  {104, {217, 438, 800, 36}}, {173, {44, 490, 420, 38}},
                    // its profiles, and the notes of what is every game's
                    {303, {44, 544, 976, 36}},  {106, {47, 584, 430, 144}}, {304, {512, 590, 70, 36}},
                    {107, {585, 584, 252, 36}}, {108, {850, 584, 170, 36}}, {179, {512, 632, 190, 38}},
                    {180, {712, 632, 149, 38}}, {181, {871, 632, 149, 38}}, {305, {512, 74, 508, 36}},
                    {306, {194, 34, 320, 26}},
                    // Settings page, left
                    {310, {44, 138, 216, 36}},  {110, {263, 132, 214, 36}}, {115, {263, 362, 214, 36}},
                    {334, {44, 414, 216, 36}},  {174, {263, 408, 99, 36}},  {175, {378, 408, 99, 36}},
                    {316, {44, 458, 436, 36}},  {116, {44, 494, 213, 38}},  {117, {267, 494, 213, 38}},
                    {118, {44, 544, 436, 38}},  {143, {44, 592, 436, 38}},  {149, {44, 640, 436, 38}},
                    {171, {44, 688, 436, 38}},  {140, {44, 736, 220, 38}},
                    // Settings page, right
                    {320, {512, 138, 196, 36}}, {120, {719, 132, 210, 36}}, {130, {940, 132, 80, 36}},
                    {125, {719, 362, 210, 36}}, {135, {940, 362, 80, 36}},  {326, {512, 414, 196, 36}},
                    {126, {719, 408, 210, 36}}, {136, {940, 408, 80, 36}},  {330, {512, 458, 508, 36}},
                    {119, {512, 494, 249, 38}}, {144, {771, 494, 249, 38}}, {331, {512, 548, 508, 36}},
                    {145, {512, 584, 249, 38}}, {146, {771, 584, 249, 38}}, {147, {512, 632, 249, 38}},
                    {170, {771, 632, 249, 38}}, {332, {512, 688, 196, 36}}, {148, {719, 682, 298, 36}},
                    {333, {512, 734, 196, 36}}, {172, {719, 728, 298, 36}},
                    // Cursor page
                    {340, {44, 132, 436, 36}},  {150, {47, 170, 144, 36}},  {151, {206, 170, 150, 36}},
                    {152, {44, 218, 40, 40}},   {159, {380, 218, 40, 40}},  {341, {44, 280, 216, 36}},
                    {160, {263, 274, 214, 36}}, {342, {44, 326, 216, 36}},  {161, {263, 320, 214, 36}},
                    {343, {44, 370, 436, 36}},  {162, {44, 408, 138, 38}},  {163, {192, 408, 138, 38}},
                    {164, {340, 408, 140, 38}}, {165, {44, 456, 213, 38}},  {166, {267, 456, 213, 38}},
                    {167, {44, 514, 220, 38}},  {344, {512, 132, 508, 36}},
                },
                "96 dpi");
    // One pixel in from the column on both sides, 512 to 1020, which lines the preview up with the
    // visible outline of the buttons.
    expectRect(layout.preview, {513, 172, 1019, 502}, "preview");
    expectRect(layout.title, {24, 18, 186, 52}, "title");
    expectRect(layout.accentBar, {24, 58, 88, 62}, "accent bar");
    expectRect(layout.card, {24, 114, 1040, 785}, "card");
    // The lower part adds up from the bottom: 887 - 24 - 38 = 825 is the top of the buttons, 2
    // less is the end of this line, 36 less its start, and another 2 less the end of the card at
    // 785.
    expectRect(layout.statusLine, {24, 787, 1040, 823}, "status line");
    EXPECT_EQ(layout.cardCorner, 16);
    EXPECT_EQ(layout.frameGrow, 2);
    EXPECT_EQ(layout.listRowHeight, 36);
}

TEST(SettingsLayout, At144DpiScalesEveryConstantBeforeCombining) {
    const SettingsLayout layout = computeSettingsLayout(1596, 1330, 144);
    // Scaling the finished 96 dpi numbers would give other results. The list 101 stands at 47
    // there, and 47 at 144 dpi would round to 71. Scaled part by part it is 36 for the margin, 30
    // for the inset, 3 for the frame and 1 pixel that does not scale, which makes 70.
    expectBoxes(layout,
                {
                    {94, {1362, 42, 198, 48}},   {93, {1152, 42, 198, 48}},  {92, {942, 42, 198, 48}},
                    {169, {864, 42, 66, 48}},    {168, {789, 42, 66, 48}},   {91, {228, 102, 210, 54}},
                    {141, {36, 1237, 210, 57}},  {142, {264, 1237, 210, 57}}, {101, {70, 264, 1456, 225}},
                    {105, {354, 507, 270, 57}},  {104, {325, 657, 1201, 54}}, {302, {66, 666, 240, 54}},
                    {115, {394, 543, 322, 54}},  {117, {400, 741, 320, 57}},  {149, {66, 960, 654, 57}},
                    {171, {66, 1032, 654, 57}},  {140, {66, 1104, 330, 57}},  {135, {1410, 543, 120, 54}},
                    {125, {1078, 543, 316, 54}}, {147, {768, 948, 373, 57}},  {148, {1078, 1023, 448, 54}},
                    {159, {570, 327, 60, 60}},   {136, {1410, 612, 120, 54}},
                    {166, {400, 684, 320, 57}},  {167, {66, 771, 330, 57}},
                },
                "144 dpi");
    expectRect(layout.preview, {769, 258, 1529, 753}, "preview");
    expectRect(layout.card, {36, 171, 1560, 1177}, "card");
    EXPECT_EQ(layout.frameGrow, 3);
    EXPECT_EQ(layout.listRowHeight, 54);
}

TEST(SettingsLayout, AnOddWidthGoesToTheRightColumn) {
    const SettingsLayout odd = computeSettingsLayout(1065, 801, 96);
    // One pixel wider than the 1064 used above. The left column and the start of the right one
    // stay where they were, while 135 moves from 940 to 941 and 94 from 908 to 909. The lower
    // height does not move these rows, whose tops are unchanged.
    expectBoxes(odd, {{320, {512, 138, 196, 36}}, {110, {263, 132, 214, 36}}, {135, {941, 362, 80, 36}},
                      {94, {909, 28, 132, 32}}},
                "odd");
    EXPECT_EQ(odd.preview.right, 1020);
}

// What one sees of a control: a field's or the list's frame 2 outside it, a button's outline 1
// inside it; left and right as the first and last pixel column drawn.
struct Edges {
    int left;
    int right;
};

// Takes the box from the layout and the kind from the control table, because boxes alone do not
// line up: at 96 dpi the list 101 starts at 47 and button 102 at 44, yet both are seen from column
// 45.
Edges seenEdges(const SettingsLayout& layout, int id) {
    const ControlBox* box = findControlBox(layout, id);
    const ControlEntry* entry = findControlEntry(id);
    if (!box || !entry) return {-1, -1};
    const bool framed = entry->kind == ControlKind::Field || entry->kind == ControlKind::ReadOnlyField ||
                        entry->kind == ControlKind::List;
    // Negative for an unframed control, which moves both edges inwards. At 96 dpi field 103 ends
    // at 217 + 800 + 2 - 1 = 1018 and button 181 at 871 + 149 - 1 - 1 = 1018.
    const int outside = framed ? layout.frameGrow : -1;
    return {box->x - outside, box->x + box->width + outside - 1};
}

// Boxes that merely touch do not overlap: the comparisons are strict, so one that ends at x 100
// and one that starts there pass.
bool overlaps(const ControlBox& a, const ControlBox& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(SettingsLayout, EdgesLineUpAndNothingOverlapsAtEveryDpi) {
    // Besides the usual window at three dpi values there are two slightly larger clients at 96
    // dpi, one of them with an odd width, where a wrongly split remainder would show.
    const struct {
        int width, height;
        unsigned dpi;
    } sizes[] = {{1064, 887, 96}, {1065, 888, 96}, {1074, 894, 96}, {1330, 1109, 120}, {1596, 1330, 144}};
    for (const auto& size : sizes) {
        const SettingsLayout layout = computeSettingsLayout(size.width, size.height, size.dpi);
        const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height) + " at " +
                               std::to_string(size.dpi) + " dpi";
        // The first id sets the edge the others must match. It is returned so that the card and
        // the preview can be measured against the same column.
        auto sameRightEdge = [&](std::initializer_list<int> ids, const char* what) {
            const int edge = seenEdges(layout, *ids.begin()).right;
            for (int id : ids) EXPECT_EQ(seenEdges(layout, id).right, edge) << what << ": " << id << " " << at;
            return edge;
        };
        auto sameLeftEdge = [&](std::initializer_list<int> ids, const char* what) {
            const int edge = seenEdges(layout, *ids.begin()).left;
            for (int id : ids) EXPECT_EQ(seenEdges(layout, id).left, edge) << what << ": " << id << " " << at;
        };
        // The content's right edge, on every page, 20 inside the card's as the left edge is.
        const int content = sameRightEdge({101, 103, 104, 108, 181, 130, 131, 132, 133, 134, 135, 144, 146, 170, 148, 172}, "right edge");
        // RECT's right side is exclusive, so the last column of the card is right - 1. At 96 dpi
        // that gives 1039 - 1018 = 21: the inset of 20 plus the pixel by which a button's outline
        // lies inside its box.
        EXPECT_EQ(layout.card.right - 1 - content, scaleLength(20, size.dpi) + 1) << at;
        EXPECT_EQ(layout.preview.right - 1, content) << at;
        sameLeftEdge({101, 102, 173, 303, 106, 116, 118, 140, 150, 162, 165, 167}, "left edge");
        EXPECT_EQ(seenEdges(layout, 101).left - layout.card.left, scaleLength(20, size.dpi) + 1) << at;
        // The left column's fields end where its buttons do.
        sameRightEdge({106, 110, 111, 112, 113, 114, 115, 175, 117, 118, 143, 149, 171, 160, 161, 164, 166}, "left column");
        sameLeftEdge({120, 121, 122, 123, 124, 125, 148, 172}, "shortcut fields");
        sameLeftEdge({119, 145, 147, 179, 304, 305}, "right column buttons");

        // The status line has its own row: below the card, above Hide and Exit.
        EXPECT_LE(layout.card.bottom, layout.statusLine.top) << at;
        EXPECT_LE(layout.statusLine.bottom, findControlBox(layout, 141)->y) << at;
        EXPECT_LE(layout.statusLine.bottom, findControlBox(layout, 176)->y) << at;
        const ControlBox& reset = *findControlBox(layout, 178);
        EXPECT_EQ(reset.x + reset.width, layout.card.right) << at;
        EXPECT_LT(findControlBox(layout, 142)->x + findControlBox(layout, 142)->width, findControlBox(layout, 176)->x)
            << at;
        // Keeps room for a line of text; without it a row squeezed to no height would still pass
        // the order checks above.
        EXPECT_GE(layout.statusLine.bottom - layout.statusLine.top, scaleLength(20, size.dpi)) << at;

        // Nothing one page shows overlaps anything else it shows, and each page's controls lie
        // inside the card.
        for (int page : {kGamePage, kSettingsPage, kCursorPage}) {
            // Gathers what is visible together on this page, including the controls shown on every
            // page. Controls that this build hides, such as those for FSR without its library, are
            // left out. The pointers refer to layout.controls, which does not change during the
            // loop.
            std::vector<const ControlPlacement*> shown;
            for (const ControlPlacement& placement : layout.controls)
                if (controlShownOnPage(*findControlEntry(placement.id), page)) shown.push_back(&placement);
            for (size_t i = 0; i < shown.size(); ++i) {
                // Starting at i + 1 compares each pair once and no control with itself.
                for (size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(overlaps(shown[i]->box, shown[j]->box))
                        << shown[i]->id << " and " << shown[j]->id << " on page " << page << " " << at;
                // These belong above or below the card, so for them only the overlap check
                // applies. It has to stay after the inner loop, or they would skip that check too.
                if (buttonOnWindowBackground(shown[i]->id)) continue;
                const Edges seen = seenEdges(layout, shown[i]->id);
                const ControlBox& box = shown[i]->box;
                // Strictly greater, so at least one column of the card stays visible between its
                // edge and the control.
                EXPECT_GT(seen.left, layout.card.left) << shown[i]->id << " " << at;
                EXPECT_LT(seen.right, layout.card.right - 1) << shown[i]->id << " " << at;
                EXPECT_LT(box.y + box.height, layout.card.bottom) << shown[i]->id << " " << at;
            }
        }
        EXPECT_LT(layout.preview.bottom, layout.card.bottom) << at;
    }
}

TEST(SettingsLayout, PlacesEveryControlOfTheFormOnce) {
    const SettingsLayout layout = computeSettingsLayout(964, 781, 96);
    std::set<int> placed;
    // The set catches a control placed twice. Comparing it with the ids of the table afterwards
    // catches both a control without a place and a place without a control; controls hidden in
    // this build are expected to have one as well.
    for (const ControlPlacement& placement : layout.controls) EXPECT_TRUE(placed.insert(placement.id).second) << placement.id;
    std::set<int> created;
    for (const ControlEntry& entry : settingsControls()) created.insert(entry.id);
    EXPECT_EQ(placed, created);
}

}  // namespace

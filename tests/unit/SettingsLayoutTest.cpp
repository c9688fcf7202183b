#include "ui/SettingsForm.h"
#include "ui/SettingsLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct BoxCase {
    int id;
    ControlBox box;
};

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

void expectRect(const RECT& actual, RECT expected, const char* what) {
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

TEST(SettingsLayout, ScalesEachLengthOnItsOwnWithRounding) {
    const struct {
        int n;
        unsigned dpi;
        int pixels;
    } cases[] = {{24, 96, 24}, {24, 144, 36}, {1, 144, 2}, {3, 144, 5}, {38, 120, 48}, {13, 120, 16}, {0, 144, 0},
                 {-3, 144, -5}};
    for (const auto& c : cases) EXPECT_EQ(scaleLength(c.n, c.dpi), c.pixels) << c.n << " at " << c.dpi;
    EXPECT_EQ(settingsWindowSize(96).cx, 980);
    EXPECT_EQ(settingsWindowSize(144).cy, 1230);
}

TEST(SettingsLayout, At96DpiUsesTheDesignedLengths) {
    const SettingsLayout layout = computeSettingsLayout(964, 781, 96);
    expectBoxes(layout,
                {
                    {94, {822, 28, 118, 32}},   {93, {696, 28, 118, 32}},   {92, {570, 28, 118, 32}},
                    {169, {518, 28, 44, 32}},   {168, {468, 28, 44, 32}},   {90, {24, 68, 120, 36}},
                    {91, {152, 68, 140, 36}},   {95, {300, 68, 120, 36}},   {141, {24, 719, 140, 38}},
                    {142, {176, 719, 140, 38}},
                    // Game page
                    {300, {44, 132, 876, 36}},  {101, {44, 176, 876, 210}}, {102, {44, 398, 180, 38}},
                    {105, {236, 398, 180, 38}}, {301, {44, 458, 160, 36}},  {103, {214, 452, 686, 36}},
                    {302, {44, 504, 160, 36}},  {104, {214, 498, 686, 36}},
                    // Settings page, left
                    {310, {44, 138, 188, 36}},  {110, {232, 132, 222, 36}}, {115, {232, 362, 222, 36}},
                    {316, {44, 412, 418, 36}},  {116, {44, 448, 204, 38}},  {117, {258, 448, 204, 38}},
                    {118, {44, 498, 418, 38}},  {143, {44, 546, 418, 38}},  {149, {44, 594, 418, 38}},
                    {140, {44, 648, 220, 38}},
                    // Settings page, right
                    {320, {494, 138, 168, 36}}, {125, {670, 362, 128, 36}}, {135, {806, 362, 86, 36}},
                    {330, {494, 412, 418, 36}}, {119, {494, 448, 204, 38}}, {144, {708, 448, 204, 38}},
                    {331, {494, 502, 418, 36}}, {145, {494, 538, 132, 38}}, {146, {636, 538, 132, 38}},
                    {147, {778, 538, 132, 38}}, {332, {494, 594, 188, 36}}, {148, {682, 588, 222, 36}},
                    // Cursor page
                    {340, {44, 132, 418, 36}},  {150, {44, 170, 150, 36}},  {151, {206, 170, 150, 36}},
                    {152, {44, 218, 40, 40}},   {159, {380, 218, 40, 40}},  {341, {44, 280, 188, 36}},
                    {160, {232, 274, 222, 36}}, {342, {44, 326, 188, 36}},  {161, {232, 320, 222, 36}},
                    {343, {44, 370, 418, 36}},  {162, {44, 408, 132, 38}},  {164, {328, 408, 132, 38}},
                    {165, {44, 456, 132, 38}},  {166, {186, 456, 132, 38}}, {167, {44, 514, 220, 38}},
                    {344, {494, 132, 418, 36}},
                },
                "96 dpi");
    expectRect(layout.preview, {494, 172, 912, 502}, "preview");
    expectRect(layout.title, {24, 18, 520, 52}, "title");
    expectRect(layout.accentBar, {24, 58, 88, 62}, "accent bar");
    expectRect(layout.card, {24, 114, 940, 695}, "card");
    expectRect(layout.statusLine, {24, 703, 940, 723}, "status line");
    EXPECT_EQ(layout.cardCorner, 16);
    EXPECT_EQ(layout.frameGrow, 2);
    EXPECT_EQ(layout.listRowHeight, 36);
}

TEST(SettingsLayout, At144DpiScalesEveryConstantBeforeCombining) {
    const SettingsLayout layout = computeSettingsLayout(1446, 1171, 144);
    expectBoxes(layout,
                {
                    {94, {1233, 42, 177, 48}},   {93, {1044, 42, 177, 48}},   {92, {855, 42, 177, 48}},
                    {169, {777, 42, 66, 48}},    {168, {702, 42, 66, 48}},    {91, {228, 102, 210, 54}},
                    {141, {36, 1078, 210, 57}},  {142, {264, 1078, 210, 57}}, {101, {66, 264, 1314, 315}},
                    {105, {354, 597, 270, 57}},  {104, {321, 747, 1029, 54}}, {302, {66, 756, 240, 54}},
                    {115, {348, 543, 333, 54}},  {117, {387, 672, 306, 57}},  {149, {66, 891, 627, 57}},
                    {140, {66, 972, 330, 57}},   {135, {1209, 543, 129, 54}}, {147, {1169, 807, 199, 57}},
                    {148, {1023, 882, 333, 54}}, {159, {570, 327, 60, 60}},   {166, {280, 684, 199, 57}},
                    {167, {66, 771, 330, 57}},
                },
                "144 dpi");
    expectRect(layout.preview, {741, 258, 1368, 753}, "preview");
    expectRect(layout.card, {36, 171, 1410, 1042}, "card");
    EXPECT_EQ(layout.listRowHeight, 54);
}

TEST(SettingsLayout, OddContentWidthHalvesWithTruncation) {
    // C = 917: the right column, the column width and the field width are those of C = 916.
    const SettingsLayout odd = computeSettingsLayout(965, 781, 96);
    expectBoxes(odd, {{320, {494, 138, 168, 36}}, {110, {232, 132, 222, 36}}, {94, {823, 28, 118, 32}}}, "odd");
    EXPECT_EQ(odd.preview.right, 912);
}

TEST(SettingsLayout, PlacesEveryControlOfTheFormOnce) {
    const SettingsLayout layout = computeSettingsLayout(964, 781, 96);
    std::set<int> placed;
    for (const ControlPlacement& placement : layout.controls) EXPECT_TRUE(placed.insert(placement.id).second) << placement.id;
    std::set<int> created;
    for (const ControlEntry& entry : settingsControls()) created.insert(entry.id);
    EXPECT_EQ(placed, created);
}

}  // namespace

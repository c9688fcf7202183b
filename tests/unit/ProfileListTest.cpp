/*
 * Checks the list of game profiles: its row texts, its selection and its edits. The first profile
 * lives in the fields of MagnifierSettings itself and the others in its profiles vector, so row 0
 * is the settings object and row i is profiles[i - 1]. The edit functions change the settings in
 * place and return a ProfileListEdit, from which the tests read the row to select and the active
 * profile's new index. The starting point is the same three profiles in each test that needs
 * settings.
 */
#include "ui/ProfileList.h"

#include "ProfileNames.h"

#include "settings/GameProfiles.h"
#include "settings/HotkeyText.h"
#include "text/UiText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A, B and C: each its own game and scaler.
MagnifierSettings threeGames() {
    // The three scalers differ so that a test can tell from the scaler alone whose values a new
    // profile took.
    MagnifierSettings all;
    setDefaultHotkeys(all);
    all.profileName = L"A";
    all.gameProcess = L"a.exe";
    all.scalerMode = ScalerMode::Nearest;
    // Copied before anything is pushed, so the profiles in the vector have empty lists of their
    // own. Copying from all inside the loop would nest B inside C.
    const MagnifierSettings first = all;
    for (const wchar_t* name : {L"B", L"C"}) {
        MagnifierSettings p = first;
        p.profileName = name;
        p.gameProcess = std::wstring(name) + L".exe";
        p.gameWindowTitle = std::wstring(name) + L" Title";
        p.scalerMode = name[0] == L'B' ? ScalerMode::Lanczos : ScalerMode::Bilinear;
        all.profiles.push_back(p);
    }
    return all;
}

TEST(ProfileList, RowsNameEveryProfileAndMarkTheActiveOneInTheWindowsLanguage) {
    MagnifierSettings all = threeGames();
    // profiles[1] is C, the third row.
    all.profiles[1].profileName.clear();  // goes by its window title
    // profileRows takes no language argument, so the language has to be set before the rows are
    // built.
    setUiLanguage(UiLanguage::English);
    EXPECT_EQ(profileRows(all, 1), (std::vector<std::wstring>{L"A", L"B   ·   in use now", L"C Title"}));
    setUiLanguage(UiLanguage::Russian);
    EXPECT_EQ(profileRows(all, 0), (std::vector<std::wstring>{L"A   ·   сейчас в работе", L"B", L"C Title"}));
    // An active profile that is gone marks none.
    EXPECT_EQ(profileRows(all, 3), (std::vector<std::wstring>{L"A", L"B", L"C Title"}));
}

// A selection past the end falls back to the active row, and to row 0 when that is past the end
// too: 5 with active 7 of 3 gives 0.
TEST(ProfileList, TheSelectionStaysOnARowOfTheList) {
    const struct {
        size_t selected, active, count, expected;
    } cases[] = {{2, 0, 3, 2}, {3, 1, 3, 1}, {5, 7, 3, 0}, {0, 0, 1, 0}, {1, 0, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(clampedSelection(c.selected, c.active, c.count), c.expected)
            << c.selected << " of " << c.count << ", active " << c.active;
}

struct EditCase {
    const char* name;
    size_t selected;
    size_t active;
    std::function<ProfileListEdit(MagnifierSettings&, size_t selected, size_t active)> edit;
    ProfileListEdit expected;
    std::vector<std::wstring> names;
    // The new or selected profile's target and scaler afterwards.
    std::wstring process;
    ScalerMode scaler;
};

// Without this GoogleTest would print the raw bytes of the struct as the parameter of each test.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

// Adds from the active profile and leaves the selection unused; both parameters stay so that the
// signature fits EditCase::edit.
ProfileListEdit addDemo(MagnifierSettings& all, size_t, size_t active) {
    return addPickedProfile(all, active, L"Demo.exe", L"Demo Game");
}

// The expected triple is whether anything changed, the row to select and the active index.
// Removing row 1 with row 2 active shifts the active profile down to index 1. Removing the active
// profile itself returns the new count, 2 here, an index no row has, so the caller can tell that
// it is gone.
const EditCase kEditCases[] = {
    {"a picked window becomes a profile with the active one's values", 0, 1, addDemo, {true, 3, 1},
     {L"A", L"B", L"C", L"Demo Game"}, L"Demo.exe", ScalerMode::Lanczos},
    {"a window without a title goes by its process", 2, 0,
     [](MagnifierSettings& all, size_t, size_t active) { return addPickedProfile(all, active, L"untitled.exe", L""); },
     {true, 3, 0}, {L"A", L"B", L"C", L"untitled.exe"}, L"untitled.exe", ScalerMode::Nearest},
    {"a picked window named like a profile is numbered", 0, 0,
     [](MagnifierSettings& all, size_t, size_t active) { return addPickedProfile(all, active, L"b2.exe", L"B"); },
     {true, 3, 0}, {L"A", L"B", L"C", L"B (2)"}, L"b2.exe", ScalerMode::Nearest},
    {"a duplicate copies the selected profile, not the active one", 2, 0, duplicateSelectedProfile, {true, 3, 0},
     {L"A", L"B", L"C", L"C (2)"}, L"C.exe", ScalerMode::Bilinear},
    {"removing a row before the active one moves the active one up", 1, 2, removeSelectedProfile, {true, 1, 1},
     {L"A", L"C"}, L"C.exe", ScalerMode::Bilinear},
    {"removing the last row selects the one above", 2, 0, removeSelectedProfile, {true, 1, 0}, {L"A", L"B"},
     L"B.exe", ScalerMode::Lanczos},
    {"removing the active profile tells the count", 1, 1, removeSelectedProfile, {true, 1, 2}, {L"A", L"C"},
     L"C.exe", ScalerMode::Bilinear},
    {"removing the first promotes the next", 0, 0, removeSelectedProfile, {true, 0, 2}, {L"B", L"C"}, L"B.exe",
     ScalerMode::Lanczos},
    {"the last profile is never removed", 0, 0,
     [](MagnifierSettings& all, size_t selected, size_t active) {
         // Leaves A alone, so that the removal meets a list of one and has to refuse.
         all.profiles.clear();
         return removeSelectedProfile(all, selected, active);
     },
     {false, 0, 0}, {L"A"}, L"a.exe", ScalerMode::Nearest},
    {"a selection past the end is the active one's", 9, 1, duplicateSelectedProfile, {true, 3, 1},
     {L"A", L"B", L"C", L"B (2)"}, L"B.exe", ScalerMode::Lanczos},
};

class ProfileListEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(ProfileListEditTest, LeavesTheSelectionAndTheActiveProfileWhereThePlayerExpects) {
    const EditCase& c = GetParam();
    MagnifierSettings all = threeGames();
    const ProfileListEdit edit = c.edit(all, c.selected, c.active);
    EXPECT_EQ(edit, c.expected);
    EXPECT_EQ(namesOf(all), c.names);
    // Read at the returned selection, so a correct list with the wrong row selected still fails.
    const MagnifierSettings selected = profileSettings(all, edit.selected);
    EXPECT_EQ(selected.gameProcess, c.process);
    EXPECT_EQ(selected.scalerMode, c.scaler);
}

INSTANTIATE_TEST_SUITE_P(ProfileList, ProfileListEditTest, testing::ValuesIn(kEditCases));

}  // namespace

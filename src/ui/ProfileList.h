#pragma once

#include "settings/MagnifierSettings.h"

#include <cstddef>
#include <string>
#include <vector>

// The Game page's list of profiles as plain data: what each row says, and where the selection and
// the active profile are after the list is edited.

// One row per profile in the record's order: its name, with a mark after the active one's.
std::vector<std::wstring> profileRows(const MagnifierSettings& record, size_t active);

// `selected` while it is a row of a list of `count`, else the active profile's row, else the first.
size_t clampedSelection(size_t selected, size_t active, size_t count);

// What an edit of the list did: the row to select after it, and where the active profile is in the
// edited record (profileCount(record) when it was removed), as the application is told.
struct ProfileListEdit {
    bool done = false;
    size_t selected = 0;
    size_t active = 0;

    bool operator==(const ProfileListEdit&) const = default;
};

// A profile for a window picked from the target list: named after its title, with its process and
// title as the target and the values of the active profile; it is selected.
ProfileListEdit addPickedProfile(MagnifierSettings& record, size_t active, const std::wstring& process,
                                 const std::wstring& title);
// A copy of the selected profile under its name (numbered), for the same game; it is selected.
ProfileListEdit duplicateSelectedProfile(MagnifierSettings& record, size_t selected, size_t active);
// The selected profile removed, never the last one; the selection stays on its row, or the last.
ProfileListEdit removeSelectedProfile(MagnifierSettings& record, size_t selected, size_t active);

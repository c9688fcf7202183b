/*
 * Builds the rows of the profile list and carries out its edits on the settings record. Each edit
 * first brings the row it works from into the list, then changes the record, and returns where the
 * selection and the active profile are afterwards.
 */
#include "ui/ProfileList.h"

#include "settings/GameProfiles.h"
#include "text/UiText.h"

#include <algorithm>

std::vector<std::wstring> profileRows(const MagnifierSettings& record, size_t active) {
    std::vector<std::wstring> rows;
    for (size_t i = 0; i < profileCount(record); ++i) {
        std::wstring row = profileDisplayName(profileSettings(record, i));
        if (i == active) row += uiText(kUiTextProfileActiveMark);
        rows.push_back(std::move(row));
    }
    return rows;
}

size_t clampedSelection(size_t selected, size_t active, size_t count) {
    if (selected < count) return selected;
    return active < count ? active : 0;
}

ProfileListEdit addPickedProfile(MagnifierSettings& record, size_t active, const std::wstring& process,
                                 const std::wstring& title) {
    // An active index past the end, as after the active profile was removed, takes the values of
    // row 0.
    const size_t from = clampedSelection(active, 0, profileCount(record));
    return {true, addProfile(record, from, title, process, title), active};
}

ProfileListEdit duplicateSelectedProfile(MagnifierSettings& record, size_t selected, size_t active) {
    selected = clampedSelection(selected, active, profileCount(record));
    // A copy, so the name and target stay intact while addProfile changes the record.
    const MagnifierSettings original = profileSettings(record, selected);
    const size_t added = addProfile(record, selected, profileDisplayName(original), original.gameProcess,
                                    original.gameWindowTitle);
    return {true, added, active};
}

ProfileListEdit removeSelectedProfile(MagnifierSettings& record, size_t selected, size_t active) {
    const size_t before = profileCount(record);
    selected = clampedSelection(selected, active, before);
    if (!removeProfile(record, selected)) return {false, selected, active};
    // The last row after the removal is before - 2: removing row 2 of 3 selects row 1, while
    // removing row 0 keeps row 0.
    return {true, std::min(selected, before - 2), indexAfterRemoval(active, selected, before)};
}

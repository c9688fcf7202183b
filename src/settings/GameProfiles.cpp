/*
 * Manages a list of game profiles held inside one settings object: index 0 is that object itself
 * and index i is its profiles[i - 1]. Program-wide values such as hotkeys, language, theme and log
 * file count only in the first, so reading a further profile overlays them from there and storing
 * one copies them back. Profiles are told apart by display name, which is why adding and renaming
 * both end by making the names unique.
 */
#include "settings/GameProfiles.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace {

// The keys of the program's own values; hotkeyShow and hotkeyHide are older names of two hotkeys.
constexpr std::string_view kGlobalKeys[] = {
    "hotkeyZoomIn", "hotkeyZoomOut",  "hotkeyOff", "hotkeySpeedDown", "hotkeySpeedUp", "hotkeyPlayMode",
    "hotkeyOverview", "hotkeyShow", "hotkeyHide", "uiLanguage",      "uiTheme",       "logFile",
};

// An empty text counts as blank too, since all_of holds for an empty range.
bool isBlank(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c == L' ' || c == L'\t'; });
}

}  // namespace

bool isProfileIdentityKey(std::string_view key) {
    return key == "profileName" || key == "gameProcess" || key == "gameWindowTitle";
}

// Works by exclusion: a key not listed above counts as a per-game value, so a new program-wide key
// has to be added to kGlobalKeys, and its field to copyGlobalValues.
bool isGameValueKey(std::string_view key) {
    if (isProfileIdentityKey(key)) return false;
    return std::find(std::begin(kGlobalKeys), std::end(kGlobalKeys), key) == std::end(kGlobalKeys);
}

void copyGlobalValues(const MagnifierSettings& from, MagnifierSettings& to) {
    for (const auto field : kHotkeyFields) to.*field = from.*field;
    to.uiLanguage = from.uiLanguage;
    to.uiTheme = from.uiTheme;
    to.logFile = from.logFile;
}

std::wstring profileDisplayName(const MagnifierSettings& profile) {
    if (!isBlank(profile.profileName)) return profile.profileName;
    if (!isBlank(profile.gameWindowTitle)) return profile.gameWindowTitle;
    return profile.gameProcess;
}

void makeProfileNamesUnique(MagnifierSettings& settings) {
    std::vector<MagnifierSettings*> all{&settings};
    for (MagnifierSettings& profile : settings.profiles) all.push_back(&profile);
    std::set<std::wstring> names;
    // Names still to come are gathered first, so that a generated name cannot take one that a
    // later profile already has: "A", "A", "A (2)" becomes "A", "A (3)", "A (2)".
    for (const MagnifierSettings* profile : all) names.insert(profileDisplayName(*profile));

    std::set<std::wstring> taken;
    // Where the search for each name's next free number goes on, so that a file of many equal
    // names costs no more than one of as many different ones.
    std::map<std::wstring, int> nextNumber;
    for (MagnifierSettings* profile : all) {
        const std::wstring name = profileDisplayName(*profile);
        if (taken.insert(name).second) continue;
        int& number = nextNumber.try_emplace(name, 2).first->second;
        std::wstring unique;
        for (;; ++number) {
            unique = name + L" (" + std::to_wstring(number) + L")";
            if (!names.count(unique) && !taken.count(unique)) break;
        }
        profile->profileName = unique;
        taken.insert(unique);
    }
}

MagnifierSettings profileSettings(const MagnifierSettings& all, size_t index) {
    // An index out of range yields the first profile.
    if (index == 0 || index >= profileCount(all)) {
        MagnifierSettings first = all;
        first.profiles.clear();
        return first;
    }
    MagnifierSettings profile = all.profiles[index - 1];
    // The copies of the global values inside a further profile may be stale; those of the first
    // replace them.
    copyGlobalValues(all, profile);
    profile.profiles.clear();
    return profile;
}

void storeProfileSettings(MagnifierSettings& all, size_t index, const MagnifierSettings& profile) {
    if (index >= profileCount(all)) return;
    if (index == 0) {
        // The list is moved out first because the assignment below overwrites it with that of the
        // incoming profile.
        std::vector<MagnifierSettings> further = std::move(all.profiles);
        all = profile;
        all.profiles = std::move(further);
        return;
    }
    // A hotkey or language changed while a further profile was being edited thus applies to the
    // whole program.
    copyGlobalValues(profile, all);
    MagnifierSettings& slot = all.profiles[index - 1];
    slot = profile;
    slot.profiles.clear();
}

size_t addProfile(MagnifierSettings& all, size_t from, const std::wstring& name, const std::wstring& process,
                  const std::wstring& title) {
    MagnifierSettings profile = profileSettings(all, from);
    profile.profileName = name;
    profile.gameProcess = process;
    profile.gameWindowTitle = title;
    all.profiles.push_back(std::move(profile));
    makeProfileNamesUnique(all);
    // The new profile is last, so the size of the list is its index; its name may have gained a
    // number.
    return all.profiles.size();
}

bool removeProfile(MagnifierSettings& all, size_t index) {
    if (profileCount(all) < 2 || index >= profileCount(all)) return false;
    if (index > 0) {
        all.profiles.erase(all.profiles.begin() + static_cast<std::ptrdiff_t>(index - 1));
        return true;
    }
    // The second profile moves up to first place and takes over the global values. It is copied
    // out before the rest of the list is moved.
    MagnifierSettings next = profileSettings(all, 1);
    next.profiles.assign(std::make_move_iterator(all.profiles.begin() + 1),
                         std::make_move_iterator(all.profiles.end()));
    all = std::move(next);
    return true;
}

void renameProfile(MagnifierSettings& all, size_t index, const std::wstring& name) {
    if (index >= profileCount(all)) return;
    MagnifierSettings& profile = storedProfile(all, index);
    profile.profileName = isBlank(name) ? std::wstring() : name;
    // The numbering goes to later profiles: the one renamed must not take an earlier one's name
    // away from it, so it is numbered here against every other.
    std::set<std::wstring> others;
    for (size_t i = 0; i < profileCount(all); ++i)
        if (i != index) others.insert(profileDisplayName(storedProfile(all, i)));
    const std::wstring wanted = profileDisplayName(profile);
    // With "A" and "B", renaming the first to "B" gives "B (2)" and leaves the second alone. A
    // blank name skips this, and a clash of its fallback title or process is left to
    // makeProfileNamesUnique.
    if (!profile.profileName.empty() && others.count(wanted)) {
        for (int number = 2;; ++number) {
            std::wstring unique = wanted + L" (" + std::to_wstring(number) + L")";
            if (!others.count(unique)) {
                profile.profileName = std::move(unique);
                break;
            }
        }
    }
    makeProfileNamesUnique(all);
}

size_t findProfile(const MagnifierSettings& all, const MagnifierSettings& profile) {
    const std::wstring name = profileDisplayName(profile);
    for (size_t i = 0; i < profileCount(all); ++i)
        if (profileDisplayName(storedProfile(all, i)) == name) return i;
    // Only when no name matches do process and title decide, and both must be equal. Without a
    // match the result is the profile count, an index out of range.
    for (size_t i = 0; i < profileCount(all); ++i) {
        const MagnifierSettings& stored = storedProfile(all, i);
        if (stored.gameProcess == profile.gameProcess && stored.gameWindowTitle == profile.gameWindowTitle) return i;
    }
    return profileCount(all);
}

#pragma once

#include "settings/MagnifierSettings.h"

#include <cstddef>
#include <string>
#include <string_view>

// A profile is a name, a target (gameProcess, gameWindowTitle) and the values that belong to a
// game; the hotkeys, the language, the theme and logFile belong to the program and are kept once.

// Whether a config.json key is a profile's name or target, which every profile writes.
bool isProfileIdentityKey(std::string_view key);

// Whether a config.json key holds a value of one game, which each profile has its own of: not
// the name, the target or a global value.
bool isGameValueKey(std::string_view key);

// The global values of `from` laid over `to`.
void copyGlobalValues(const MagnifierSettings& from, MagnifierSettings& to);

// The name a profile goes by: its own unless blank, else its window title, else its process.
std::wstring profileDisplayName(const MagnifierSettings& profile);

// Of profiles that go by the same name, every one after the first is given that name with
// " (2)", " (3)" ... after it, the first number no profile goes by.
void makeProfileNamesUnique(MagnifierSettings& settings);

// Profiles are counted from 0, the first profile (the record's own values); 1 onwards are the
// record's further profiles in their order.
inline size_t profileCount(const MagnifierSettings& all) { return 1 + all.profiles.size(); }

// Where the profile at `index` (below profileCount) keeps its name, target and per-game values; its
// global values there are unused but for the first, which is the record itself.
inline const MagnifierSettings& storedProfile(const MagnifierSettings& all, size_t index) {
    return index == 0 ? all : all.profiles[index - 1];
}
inline MagnifierSettings& storedProfile(MagnifierSettings& all, size_t index) {
    return index == 0 ? all : all.profiles[index - 1];
}

// The profile at `index` as the program runs with it: its name, target and per-game values with
// the record's global values, and no further profiles. An index past the end gives the first.
MagnifierSettings profileSettings(const MagnifierSettings& all, size_t index);

// Puts one profile's name, target and per-game values into its place at `index` and its global
// values into the record, which keeps every other profile. An index past the end adds nothing.
void storeProfileSettings(MagnifierSettings& all, size_t index, const MagnifierSettings& profile);

// Appends a profile with the values of the one at `from`, under the given name and target
// (numbered if another profile goes by that name); returns its index.
size_t addProfile(MagnifierSettings& all, size_t from, const std::wstring& name, const std::wstring& process,
                  const std::wstring& title);

// Removes the profile at `index`; the last one left is never removed (false). Removing the first
// makes the next one the first, with the record's global values.
bool removeProfile(MagnifierSettings& all, size_t index);

// Gives the profile at `index` a new name, numbered if another profile goes by it already; a blank
// name makes it go by its game's again.
void renameProfile(MagnifierSettings& all, size_t index, const std::wstring& name);

// Where the profile that was at `index` is after the one at `removed` was removed; none (the
// count) when it was that one.
constexpr size_t indexAfterRemoval(size_t index, size_t removed, size_t countBefore) {
    if (index == removed) return countBefore - 1;
    return index > removed ? index - 1 : index;
}

// Where `profile` is in `all` after the list was edited elsewhere (config.json in an editor):
// the profile that goes by its name, else the first with its target; none (the count) when
// neither is there.
size_t findProfile(const MagnifierSettings& all, const MagnifierSettings& profile);

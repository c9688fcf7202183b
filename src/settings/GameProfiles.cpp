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

bool isBlank(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c == L' ' || c == L'\t'; });
}

}  // namespace

bool isGameValueKey(std::string_view key) {
    if (key == "profileName" || key == "gameProcess" || key == "gameWindowTitle") return false;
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

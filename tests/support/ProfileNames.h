#pragma once

#include "settings/GameProfiles.h"

#include <string>
#include <vector>

// Every profile's name in the record's order, as the program shows them.
inline std::vector<std::wstring> namesOf(const MagnifierSettings& all) {
    std::vector<std::wstring> names;
    for (size_t i = 0; i < profileCount(all); ++i) names.push_back(profileDisplayName(profileSettings(all, i)));
    return names;
}

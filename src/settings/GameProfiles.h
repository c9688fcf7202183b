#pragma once

#include "settings/MagnifierSettings.h"

#include <string>
#include <string_view>

// A profile is a name, a target (gameProcess, gameWindowTitle) and the values that belong to a
// game; the hotkeys, the language, the theme and logFile belong to the program and are kept once.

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

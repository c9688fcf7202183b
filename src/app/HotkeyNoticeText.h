#pragma once

#include "settings/MagnifierSettings.h"

#include <string>

// The start-up notice in the current UI language: every one of the seven hotkeys with what it
// does, as the settings have them.
std::wstring hotkeyNoticeText(const MagnifierSettings& settings);

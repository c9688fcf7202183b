#pragma once

#include "settings/MagnifierSettings.h"

#include <string>

// Saves the whole record to config.json in its fixed layout. The new text goes to a temporary
// file beside the target, which then replaces the target in one rename, so a failed or
// interrupted save leaves the previous file as it was. False, with a warning line, when the
// text could not be saved.
bool writeSettings(const std::wstring& path, const MagnifierSettings& settings);

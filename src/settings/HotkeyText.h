#pragma once

#include "settings/MagnifierSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

// Text form of hotkeys, such as "Ctrl+Alt+Q", in both directions.

// Parses "Mod+Mod+Key" (modifier words and key names ignore ASCII case, blanks around words are
// allowed). Always sets hotkey.text to the input; on success the modifiers also carry
// MOD_NOREPEAT, on failure modifiers and key are 0.
bool parseHotkey(std::wstring_view text, Hotkey& hotkey);

// Virtual-key code of an upper-cased, trimmed key name ("A".."Z", "0".."9", "SPACE", "TAB",
// "ESC"/"ESCAPE", "F1".."F24"), or 0.
std::uint32_t keyNameToVirtualKey(std::wstring_view name);

// Canonical text: "Ctrl+", "Alt+", "Shift+", "Win+" in that order, then the key name.
std::wstring formatHotkey(std::uint32_t modifiers, std::uint32_t virtualKey);

// The printed name of a key, or the empty string for a key the text form cannot express.
std::wstring virtualKeyToKeyName(std::uint32_t virtualKey);

// Puts the default shortcuts into the record: Alt+Q, Alt+S, Alt+W, Ctrl+4, Ctrl+5, Ctrl+Alt+Q, Alt+E.
void setDefaultHotkeys(MagnifierSettings& settings);

// Replaces the old default set (Ctrl+1, Ctrl+2, Ctrl+3, Ctrl+Alt+1, compared exactly) with the
// current defaults; true if it did. The speed hotkeys are left alone.
bool migrateLegacyHotkeys(MagnifierSettings& settings);

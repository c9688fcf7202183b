#pragma once

#include <cstdint>
#include <string>

// What one key press does to a running hotkey capture in the settings window.
enum class CaptureOutcome {
    Ignored,      // a modifier on its own: the user is still building the combination
    Cancel,       // Esc
    Unsupported,  // a key the hotkey text cannot name
    NeedsModifier,  // a key other than F1-F24 without Ctrl, Alt or Win would be taken from typing everywhere
    Rejected,     // the built text does not parse
    Accepted,     // `text` is the field's new text
};

struct CaptureResult {
    CaptureOutcome outcome = CaptureOutcome::Ignored;
    std::wstring text;
};

// `modifiers` are the RegisterHotKey bits held at the moment of the press.
CaptureResult captureKeyPress(uint32_t virtualKey, uint32_t modifiers);

// Whether a key with these modifiers may become a global shortcut: F1-F24 on their own, any other
// key only with Ctrl, Alt or Win (Shift alone still types).
bool shortcutMayBeGlobal(uint32_t virtualKey, uint32_t modifiers);

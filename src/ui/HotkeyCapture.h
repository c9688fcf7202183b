#pragma once

#include <cstdint>
#include <string>

// What one key press does to a running hotkey capture in the settings window.
enum class CaptureOutcome {
    Ignored,      // a modifier on its own: the user is still building the combination
    Cancel,       // Esc
    Unsupported,  // a key the hotkey text cannot name
    Rejected,     // the built text does not parse
    Accepted,     // `text` is the field's new text
};

struct CaptureResult {
    CaptureOutcome outcome = CaptureOutcome::Ignored;
    std::wstring text;
};

// `modifiers` are the RegisterHotKey bits held at the moment of the press.
CaptureResult captureKeyPress(uint32_t virtualKey, uint32_t modifiers);

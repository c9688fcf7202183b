/*
 * Decides what a key press means while a shortcut is being recorded, and whether a combination may
 * be global. The checks run in order and the first that applies gives the outcome.
 */
#include "ui/HotkeyCapture.h"

#include "settings/HotkeyText.h"

#include <windows.h>

bool shortcutMayBeGlobal(uint32_t virtualKey, uint32_t modifiers) {
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24) return true;
    return (modifiers & (MOD_CONTROL | MOD_ALT | MOD_WIN)) != 0;
}

CaptureResult captureKeyPress(uint32_t virtualKey, uint32_t modifiers) {
    const bool modifierKey = (virtualKey >= 16 && virtualKey <= 18) || virtualKey == 91 || virtualKey == 92 ||
                             (virtualKey >= 160 && virtualKey <= 165);
    if (modifierKey) return {CaptureOutcome::Ignored, {}};
    // Tested before the modifiers are looked at, so Esc cancels even with Ctrl held.
    if (virtualKey == 27) return {CaptureOutcome::Cancel, {}};
    if (virtualKeyToKeyName(virtualKey).empty()) return {CaptureOutcome::Unsupported, {}};
    if (!shortcutMayBeGlobal(virtualKey, modifiers)) return {CaptureOutcome::NeedsModifier, {}};
    const std::wstring text = formatHotkey(modifiers, virtualKey);
    // Parsed back so that text is accepted only if parseHotkey can read it.
    Hotkey parsed;
    if (!parseHotkey(text, parsed)) return {CaptureOutcome::Rejected, {}};
    return {CaptureOutcome::Accepted, text};
}

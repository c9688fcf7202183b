#include "ui/HotkeyCapture.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(HotkeyCapture, KeyPressOutcomes) {
    const struct {
        const char* what;
        uint32_t key;
        uint32_t modifiers;
        CaptureOutcome outcome;
        const wchar_t* text;
    } cases[] = {
        {"Ctrl alone", VK_CONTROL, MOD_CONTROL, CaptureOutcome::Ignored, L""},
        {"Shift", VK_SHIFT, 0, CaptureOutcome::Ignored, L""},
        {"Alt", VK_MENU, MOD_ALT, CaptureOutcome::Ignored, L""},
        {"left Win", VK_LWIN, MOD_WIN, CaptureOutcome::Ignored, L""},
        {"right Win", VK_RWIN, 0, CaptureOutcome::Ignored, L""},
        {"left Shift", VK_LSHIFT, 0, CaptureOutcome::Ignored, L""},
        {"right Alt", VK_RMENU, MOD_ALT, CaptureOutcome::Ignored, L""},
        {"Esc", VK_ESCAPE, 0, CaptureOutcome::Cancel, L""},
        {"Ctrl+Esc still cancels", VK_ESCAPE, MOD_CONTROL, CaptureOutcome::Cancel, L""},
        {"Ctrl+Alt+Q", 'Q', MOD_CONTROL | MOD_ALT, CaptureOutcome::Accepted, L"Ctrl+Alt+Q"},
        {"F5", VK_F5, 0, CaptureOutcome::Accepted, L"F5"},
        {"F24 with everything", VK_F24, MOD_WIN | MOD_SHIFT | MOD_ALT | MOD_CONTROL, CaptureOutcome::Accepted,
         L"Ctrl+Alt+Shift+Win+F24"},
        {"Ctrl+Shift+Tab", VK_TAB, MOD_CONTROL | MOD_SHIFT, CaptureOutcome::Accepted, L"Ctrl+Shift+TAB"},
        {"Alt+Space", VK_SPACE, MOD_ALT, CaptureOutcome::Accepted, L"Alt+SPACE"},
        {"digit", '7', MOD_CONTROL, CaptureOutcome::Accepted, L"Ctrl+7"},
        {"punctuation", VK_OEM_1, 0, CaptureOutcome::Unsupported, L""},
        {"arrow", VK_LEFT, MOD_CONTROL, CaptureOutcome::Unsupported, L""},
        {"Enter", VK_RETURN, 0, CaptureOutcome::Unsupported, L""},
        {"keypad", VK_NUMPAD0, 0, CaptureOutcome::Unsupported, L""},
        {"bare Space", VK_SPACE, 0, CaptureOutcome::NeedsModifier, L""},
        {"bare letter", 'Q', 0, CaptureOutcome::NeedsModifier, L""},
        {"Shift+letter", 'Q', MOD_SHIFT, CaptureOutcome::NeedsModifier, L""},
        {"Shift+Tab", VK_TAB, MOD_SHIFT, CaptureOutcome::NeedsModifier, L""},
        {"Win+letter", 'E', MOD_WIN, CaptureOutcome::Accepted, L"Win+E"},
        {"F1 alone", VK_F1, 0, CaptureOutcome::Accepted, L"F1"},
        {"Shift+F12", VK_F12, MOD_SHIFT, CaptureOutcome::Accepted, L"Shift+F12"},
    };
    for (const auto& c : cases) {
        const CaptureResult result = captureKeyPress(c.key, c.modifiers);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.text, c.text) << c.what;
    }
}

// The rule on its own, over every key the hotkey text can name.
TEST(HotkeyCapture, OnlyFunctionKeysStandAlone) {
    const struct {
        const char* what;
        uint32_t key;
        uint32_t modifiers;
        bool global;
    } cases[] = {
        {"F1", VK_F1, 0, true},
        {"F24", VK_F24, 0, true},
        {"F13 with Shift", VK_F13, MOD_SHIFT, true},
        {"letter", 'A', 0, false},
        {"digit", '0', 0, false},
        {"Space", VK_SPACE, 0, false},
        {"Tab", VK_TAB, 0, false},
        {"letter with Shift", 'A', MOD_SHIFT, false},
        {"letter with Ctrl", 'A', MOD_CONTROL, true},
        {"digit with Alt", '4', MOD_ALT, true},
        {"Space with Win", VK_SPACE, MOD_WIN, true},
        {"Tab with Ctrl and Shift", VK_TAB, MOD_CONTROL | MOD_SHIFT, true},
        {"keypad divide, the code before F1", VK_DIVIDE, 0, false},
        {"the code after F24", VK_F24 + 1, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(shortcutMayBeGlobal(c.key, c.modifiers), c.global) << c.what;
}

}  // namespace

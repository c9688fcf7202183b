#include "settings/HotkeyText.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <string>

namespace {

constexpr std::uint32_t kAlt = MOD_ALT;
constexpr std::uint32_t kCtrl = MOD_CONTROL;
constexpr std::uint32_t kShift = MOD_SHIFT;
constexpr std::uint32_t kWin = MOD_WIN;

struct ParseCase {
    const wchar_t* text;
    bool parses;
    std::uint32_t modifiers;  // without MOD_NOREPEAT
    std::uint32_t key;
    const wchar_t* canonical;  // formatHotkey of the result
};

const ParseCase kParseCases[] = {
    {L"ctrl+alt+q", true, kCtrl | kAlt, 'Q', L"Ctrl+Alt+Q"},
    {L"CONTROL+MENU+Q", true, kCtrl | kAlt, 'Q', L"Ctrl+Alt+Q"},
    {L"  Ctrl + Alt + Q  ", true, kCtrl | kAlt, 'Q', L"Ctrl+Alt+Q"},
    {L"\tCtrl\t+Alt+\tq\t", true, kCtrl | kAlt, 'Q', L"Ctrl+Alt+Q"},
    {L"Alt+Ctrl+Q", true, kCtrl | kAlt, 'Q', L"Ctrl+Alt+Q"},
    {L"wInDoWs+sHiFt+Win+z", true, kWin | kShift, 'Z', L"Shift+Win+Z"},
    {L"Q", true, 0, 'Q', L"Q"},
    {L"7", true, 0, '7', L"7"},
    {L"A+", true, 0, 'A', L"A"},
    {L"Ctrl+Q+W", true, kCtrl, 'W', L"Ctrl+W"},
    {L"Alt++S", true, kAlt, 'S', L"Alt+S"},
    {L"Shift+space", true, kShift, VK_SPACE, L"Shift+SPACE"},
    {L"Tab", true, 0, VK_TAB, L"TAB"},
    {L"Esc", true, 0, VK_ESCAPE, L"ESCAPE"},
    {L"escape", true, 0, VK_ESCAPE, L"ESCAPE"},
    {L"F1", true, 0, VK_F1, L"F1"},
    {L"f12", true, 0, VK_F12, L"F12"},
    {L"Ctrl+F24", true, kCtrl, VK_F24, L"Ctrl+F24"},
    {L"F12X", true, 0, VK_F12, L"F12"},
    {L"F 5", true, 0, VK_F5, L"F5"},
    {L"F05", true, 0, VK_F5, L"F5"},
    {L"F+7", true, 0, '7', L"7"},  // "F" alone is a key name that a later one replaces
    // Failures: no key name, a modifier in the key's place, keys outside the table.
    {L"", false, 0, 0, L""},
    {L"   ", false, 0, 0, L""},
    {L"Ctrl+", false, 0, 0, L""},
    {L"Ctrl++", false, 0, 0, L""},
    {L"Ctrl+Alt", false, 0, 0, L""},
    {L"Q+Ctrl", false, 0, 0, L""},
    {L"F0", false, 0, 0, L""},
    {L"F25", false, 0, 0, L""},
    {L"F-1", false, 0, 0, L""},
    {L"Fx", false, 0, 0, L""},
    {L"F99999999999999999999", false, 0, 0, L""},
    {L"Ctrl+QQ", false, 0, 0, L""},
    {L"Ctrl+\u0424", false, 0, 0, L""},  // a Cyrillic letter is no key name
    {L"Ctrl+-", false, 0, 0, L""},
    {L"Ctrl Alt Q", false, 0, 0, L""},
};

class ParseHotkeyTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseHotkeyTest, GivesModifiersKeyAndKeepsTheText) {
    const ParseCase& c = GetParam();
    Hotkey hotkey{0xFFFF, 0xFFFF, L"previous"};
    EXPECT_EQ(parseHotkey(c.text, hotkey), c.parses);
    EXPECT_EQ(hotkey.text, c.text);
    EXPECT_EQ(hotkey.key, c.key);
    EXPECT_EQ(hotkey.modifiers, c.parses ? (c.modifiers | MOD_NOREPEAT) : 0u);
    if (!c.parses) return;

    // The canonical text parses back to the same hotkey.
    const std::wstring canonical = formatHotkey(hotkey.modifiers, hotkey.key);
    EXPECT_EQ(canonical, c.canonical);
    Hotkey again;
    ASSERT_TRUE(parseHotkey(canonical, again));
    EXPECT_EQ(again.modifiers, hotkey.modifiers);
    EXPECT_EQ(again.key, hotkey.key);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseHotkeyTest, testing::ValuesIn(kParseCases));

TEST(ParseHotkey, MayParseItsOwnStoredText) {
    Hotkey hotkey{0, 0, L"shift+f3"};
    ASSERT_TRUE(parseHotkey(hotkey.text, hotkey));
    EXPECT_EQ(hotkey.text, L"shift+f3");
    EXPECT_EQ(hotkey.key, static_cast<std::uint32_t>(VK_F3));
}

TEST(KeyNames, EveryKeyOfTheTableRoundTripsAndNothingElseHasAName) {
    for (std::uint32_t key = 0; key < 0x200; ++key) {
        const std::wstring name = virtualKeyToKeyName(key);
        const bool inTable = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') ||
                             key == VK_SPACE || key == VK_TAB || key == VK_ESCAPE ||
                             (key >= VK_F1 && key <= VK_F24);
        EXPECT_EQ(!name.empty(), inTable) << "key 0x" << std::hex << key;
        if (inTable) {
            EXPECT_EQ(keyNameToVirtualKey(name), key) << "key 0x" << std::hex << key;
        }
    }
}

TEST(KeyNames, LookupTakesLowerCaseLettersAndFunctionKeys) {
    EXPECT_EQ(keyNameToVirtualKey(L"q"), static_cast<std::uint32_t>('Q'));
    EXPECT_EQ(keyNameToVirtualKey(L"f5"), static_cast<std::uint32_t>(VK_F5));
    EXPECT_EQ(keyNameToVirtualKey(L"ESC"), static_cast<std::uint32_t>(VK_ESCAPE));
    EXPECT_EQ(keyNameToVirtualKey(L"F"), static_cast<std::uint32_t>('F'));  // the letter key
    EXPECT_EQ(keyNameToVirtualKey(L""), 0u);
}

struct FormatCase {
    std::uint32_t modifiers;
    std::uint32_t key;
    const wchar_t* text;
};

const FormatCase kFormatCases[] = {
    {kWin | kShift | kAlt | kCtrl, 'K', L"Ctrl+Alt+Shift+Win+K"},
    {kAlt | MOD_NOREPEAT | 0x0100, VK_F10, L"Alt+F10"},  // extra bits print nothing
    {0, VK_ESCAPE, L"ESCAPE"},
    {kCtrl, VK_RETURN, L"Ctrl+"},  // unsupported key: bare prefix, which parseHotkey rejects
    {0, 0, L""},
    {kShift, VK_F24 + 1, L"Shift+"},
};

TEST(FormatHotkey, PrintsModifiersInFixedOrderThenTheKeyName) {
    for (const FormatCase& c : kFormatCases)
        EXPECT_EQ(formatHotkey(c.modifiers, c.key), c.text) << "key 0x" << std::hex << c.key;
    Hotkey hotkey;
    EXPECT_FALSE(parseHotkey(formatHotkey(kCtrl, VK_RETURN), hotkey));
}

void expectHotkey(const Hotkey& hotkey, const wchar_t* text, std::uint32_t modifiers, std::uint32_t key) {
    EXPECT_EQ(hotkey.text, text);
    EXPECT_EQ(hotkey.modifiers, modifiers | MOD_NOREPEAT) << "for " << testing::PrintToString(text);
    EXPECT_EQ(hotkey.key, key) << "for " << testing::PrintToString(text);
}

TEST(DefaultHotkeys, AreTheSevenShortcutsInHotkeyNumberOrder) {
    MagnifierSettings settings;
    EXPECT_EQ(settings.hotkeyZoomIn, Hotkey{});  // construction leaves them empty
    setDefaultHotkeys(settings);
    expectHotkey(settings.hotkeyZoomIn, L"Alt+Q", kAlt, 'Q');
    expectHotkey(settings.hotkeyZoomOut, L"Alt+S", kAlt, 'S');
    expectHotkey(settings.hotkeyOff, L"Alt+W", kAlt, 'W');
    expectHotkey(settings.hotkeySpeedDown, L"Ctrl+4", kCtrl, '4');
    expectHotkey(settings.hotkeySpeedUp, L"Ctrl+5", kCtrl, '5');
    expectHotkey(settings.hotkeyPlayMode, L"Ctrl+Alt+Q", kCtrl | kAlt, 'Q');
    expectHotkey(settings.hotkeyOverview, L"Alt+E", kAlt, 'E');
}

class LegacyHotkeys : public testing::Test {
protected:
    static Hotkey parsed(const wchar_t* text) {
        Hotkey hotkey;
        parseHotkey(text, hotkey);
        return hotkey;
    }

    void SetUp() override {
        old.hotkeyZoomIn = parsed(L"Ctrl+1");
        old.hotkeyZoomOut = parsed(L"Ctrl+2");
        old.hotkeyOff = parsed(L"Ctrl+3");
        old.hotkeySpeedDown = parsed(L"Ctrl+8");
        old.hotkeySpeedUp = parsed(L"Ctrl+9");
        old.hotkeyPlayMode = parsed(L"Ctrl+Alt+1");
    }

    MagnifierSettings old;
};

TEST_F(LegacyHotkeys, TheOldDefaultSetIsReplacedAndSpeedKeysAreLeftAlone) {
    MagnifierSettings settings = old;
    ASSERT_TRUE(migrateLegacyHotkeys(settings));
    expectHotkey(settings.hotkeyZoomIn, L"Alt+Q", kAlt, 'Q');
    expectHotkey(settings.hotkeyZoomOut, L"Alt+S", kAlt, 'S');
    expectHotkey(settings.hotkeyOff, L"Alt+W", kAlt, 'W');
    expectHotkey(settings.hotkeyPlayMode, L"Ctrl+Alt+Q", kCtrl | kAlt, 'Q');
    EXPECT_EQ(settings.hotkeySpeedDown, old.hotkeySpeedDown);
    EXPECT_EQ(settings.hotkeySpeedUp, old.hotkeySpeedUp);
    EXPECT_FALSE(migrateLegacyHotkeys(settings));
}

TEST_F(LegacyHotkeys, AnyDifferenceInTheFourTextsKeepsEverything) {
    Hotkey MagnifierSettings::*const fields[] = {&MagnifierSettings::hotkeyZoomIn,
                                                 &MagnifierSettings::hotkeyZoomOut,
                                                 &MagnifierSettings::hotkeyOff,
                                                 &MagnifierSettings::hotkeyPlayMode};
    for (const auto field : fields) {
        for (const wchar_t* changed : {L"ctrl+1", L"Ctrl + 3", L"Ctrl+Alt+2", L""}) {
            MagnifierSettings settings = old;
            (settings.*field).text = changed;
            if (settings == old) continue;
            const MagnifierSettings before = settings;
            EXPECT_FALSE(migrateLegacyHotkeys(settings)) << testing::PrintToString(changed);
            EXPECT_EQ(settings, before);
        }
    }
}

}  // namespace

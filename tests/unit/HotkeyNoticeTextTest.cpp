#include "app/HotkeyNoticeText.h"

#include "settings/HotkeyText.h"
#include "text/UiText.h"

#include "UiLanguageTest.h"

#include <gtest/gtest.h>

namespace {

class HotkeyNoticeText : public UiLanguageTest {};

TEST_F(HotkeyNoticeText, NamesAllSevenHotkeysInEitherLanguage) {
    MagnifierSettings settings;
    setDefaultHotkeys(settings);
    setUiLanguage(UiLanguage::English);
    EXPECT_EQ(hotkeyNoticeText(settings), L"Magnifier: Alt+Q on/+Alt+S -, Alt+W off, Ctrl+4 slower, Ctrl+5 faster, "
                                          L"Ctrl+Alt+Q game/camera, Alt+E overview");
    setUiLanguage(UiLanguage::Russian);
    EXPECT_EQ(hotkeyNoticeText(settings), L"Лупа: Alt+Q вкл/+Alt+S -, Alt+W выкл, Ctrl+4 медленнее, Ctrl+5 быстрее, "
                                          L"Ctrl+Alt+Q игра/камера, Alt+E обзор");

    // Each shortcut as the settings have it, in the order of the hotkeys.
    const wchar_t* const chosen[] = {L"F1", L"F2", L"F3", L"F4", L"F5", L"F6", L"F7"};
    for (int i = 0; i < kHotkeyCount; ++i) ASSERT_TRUE(parseHotkey(chosen[i], settings.*kHotkeyFields[i]));
    const std::wstring text = hotkeyNoticeText(settings);
    size_t at = 0;
    for (const wchar_t* key : chosen) {
        at = text.find(key, at);
        EXPECT_NE(at, std::wstring::npos) << testing::PrintToString(std::wstring(key));
    }
}

}  // namespace

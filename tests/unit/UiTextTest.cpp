/*
 * Checks the table of interface texts and the rules that pick its language. uiText and
 * formatUiText read one current language for the whole process, so a test sets it with
 * setUiLanguage before it reads, and the UiTextTest fixture puts the old value back. The
 * UiLanguageRules tests need no fixture: the functions they call turn a setting, a Windows
 * language id or a language value into a result without setting the current language.
 */
#include "text/UiText.h"

#include <gmock/gmock.h>

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <set>
#include <stdio.h>
#include <string>

namespace {

// Valid ids run from 0 to 126. Change this number together with the table: if it is too high, the
// test for missing texts meets an empty one, and if it is too low, the test for ids outside the
// table meets a real one.
constexpr int kEntryCount = 127;

// Restores the current language after each test, so that a test which ends in English does not
// change what later tests read.
class UiTextTest : public testing::Test {
protected:
    void SetUp() override { saved_ = currentUiLanguage(); }
    void TearDown() override { setUiLanguage(saved_); }

    // Leaves the language switched to the one asked for; a test that goes on to call uiText or
    // formatUiText itself must set it again.
    static std::wstring textIn(UiLanguage language, UiText id) {
        setUiLanguage(language);
        return uiText(id);
    }

private:
    // The initial value is a placeholder, since SetUp overwrites it before the test body runs.
    UiLanguage saved_ = UiLanguage::Russian;
};

// EXPECT_EXIT runs the statement in a child process and looks at its exit code, 0 for Russian. In
// this process an earlier test may already have set a language. SetUp also runs in the child, but
// it only reads the value.
TEST_F(UiTextTest, LanguageIsRussianBeforeAnythingSetsIt) {
    // Only a fresh process shows the initial value.
    EXPECT_EXIT(std::exit(currentUiLanguage() == UiLanguage::Russian ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

// The texts are compared character by character, including the spaces at their ends: pieces such
// as L"  |  found: " are meant to be joined to others. Format entries are read through uiText
// here, so their placeholders appear as they stand in the table.
TEST_F(UiTextTest, EntriesReadAsListedInBothLanguages) {
    struct Case {
        UiText id;
        const wchar_t* russian;
        const wchar_t* english;
    };
    const Case cases[] = {
        {kUiTextPageGame, L"Игра", L"Game"},
        {kUiTextThemeDark, L"Тёмная", L"Dark"},
        {kUiTextChooseWindow, L"Выбери окно, для которого включать лупу", L"Choose the window to magnify"},
        {kUiTextKeepOn, L"Держать лупу включённой", L"Keep magnifier on"},
        {kUiTextSharpness, L"Резкость (0–1)", L"Sharpness (0-1)"},
        {kUiTextPickColor, L"Выбрать…", L"Pick..."},
        {kUiTextPreviewBackgrounds, L"Предпросмотр: тёмный, средний и светлый фон",
         L"Preview: dark, medium, and light background"},
        {kUiTextPressNewShortcut, L"Нажми новое сочетание. Esc — отмена.", L"Press a new shortcut. Esc cancels."},
        {kUiTextKeyNotSupported, L"Эта клавиша не поддерживается. Нужны буквы, цифры, F1–F24, Space, Tab или Esc.",
         L"That key is not supported. Use letters, digits, F1-F24, Space, Tab, or Esc."},
        {kUiTextShortcutNotSaved, L"Сочетание задано, но ещё не сохранено. Нажми «Сохранить настройки».",
         L"Shortcut set, not saved yet. Press Save settings."},
        {kUiTextStatusSizes, L"Игра %ldx%ld → монитор %dx%d  |  ", L"Game %ldx%ld → monitor %dx%d  |  "},
        {kUiTextStatusTarget, L"Цель: ", L"Target: "},
        {kUiTextStatusFound, L"  |  найдено: ", L"  |  found: "},
        {kUiTextStatusNeedsBorderless, L"  |  нужен режим без рамки", L"  |  borderless mode required"},
        {kUiTextNoticeMagnifier, L"Лупа: ", L"Magnifier: "},
        {kUiTextNoticeZoomIn, L" вкл/+", L" on/+"},
        {kUiTextNoticeOff, L" выкл, ", L" off, "},
        {kUiTextNoticeSpeedUp, L" быстрее", L" faster"},
        {kUiTextExclusiveFullscreen, L"Игра в exclusive fullscreen. Переключи её в режим без рамки.",
         L"The game is in exclusive fullscreen. Switch it to borderless."},
        {kUiTextSwitchToBorderless, L"Переключи игру в режим без рамки.", L"Switch the game to borderless."},
        {kUiTextPanSpeedNotice, L"скорость %.0f", L"speed %.0f"},
        {kUiTextStartFailed, L"Не удалось запустить Lumenvik. Смотри Lumenvik.log рядом с exe.",
         L"Could not start Lumenvik. See Lumenvik.log next to the exe."},
        {kUiTextGraphicsRestoring,
         L"Графика восстанавливается. Попробуй чуть позже.", L"Graphics are being restored. Try again in a moment."},
        {kUiTextOverview, L"Обзор", L"Overview"},
        {kUiTextNearest, L"Ближайший", L"Nearest"},
        {kUiTextZoomAnimation, L"Плавный зум, мс", L"Zoom animation, ms"},
        {kUiTextShortcutNeedsModifier, L"Нужен Ctrl, Alt или Win; без них можно только F1–F24.",
         L"A shortcut needs Ctrl, Alt, or Win; only F1-F24 may stand alone."},
        {kUiTextNotANumber, L"Сохранено, но в поле «%s» не число: значение осталось прежним.",
         L"Saved, but \"%s\" is not a number: it keeps its value."},
        {kUiTextSaveFailed, L"Применено, но не сохранено: не удалось записать config.json (см. Lumenvik.log)",
         L"Applied but not saved: config.json could not be written (see Lumenvik.log)"},
        {kUiTextStretchWindowed, L"Игру в окне — на весь монитор", L"Windowed game on the whole monitor"},
        {kUiTextResetDefaults, L"Сбросить настройки", L"Reset to defaults"},
        {kUiTextTipOff, L"Lumenvik — выключена", L"Lumenvik — off"},
    };
    for (const Case& c : cases) {
        // Names the id in a failure message, as the loop would otherwise not show which entry
        // differed.
        SCOPED_TRACE(c.id);
        EXPECT_EQ(textIn(UiLanguage::Russian, c.id), c.russian);
        EXPECT_EQ(textIn(UiLanguage::English, c.id), c.english);
    }
}

TEST_F(UiTextTest, EveryEntryHasTextAndOnlyNamesAndCodesAreShared) {
    // Entries that read the same in both languages, such as the names of the languages themselves.
    const std::set<UiText> sameInBoth = {kUiTextLanguageRussian, kUiTextLanguageEnglish, kUiTextLanczos, kUiTextFsr};
    // UiText is a plain integer type, so the ids can be counted through.
    for (UiText id = 0; id < kEntryCount; ++id) {
        SCOPED_TRACE(id);
        const std::wstring russian = textIn(UiLanguage::Russian, id);
        const std::wstring english = textIn(UiLanguage::English, id);
        EXPECT_FALSE(russian.empty());
        EXPECT_FALSE(english.empty());
        // Works both ways: an entry left untranslated fails because it is not in the set, and an
        // entry in the set fails once its two texts differ.
        EXPECT_EQ(russian == english, sameInBoth.count(id) == 1);
    }
}

// The window and the tray use separate ids for the same word, so a change to one text must be made
// to the other.
TEST_F(UiTextTest, ExitEntriesOfWindowAndTrayAreEqual) {
    for (UiLanguage language : {UiLanguage::Russian, UiLanguage::English}) {
        EXPECT_EQ(textIn(language, kUiTextExit), textIn(language, kUiTextTrayExit));
    }
    EXPECT_EQ(textIn(UiLanguage::English, kUiTextTrayExit), L"Exit");
    EXPECT_EQ(textIn(UiLanguage::Russian, kUiTextTrayExit), L"Выход");
}

TEST_F(UiTextTest, IdsOutsideTheTableGiveEmptyText) {
    for (UiLanguage language : {UiLanguage::Russian, UiLanguage::English}) {
        // kEntryCount is the first id past the end. The negative ids matter because UiText is
        // signed: a check against the upper bound alone would let them through to the table.
        for (UiText id : {kEntryCount, -1, 1000, INT_MIN, INT_MAX}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(textIn(language, id), L"");
        }
    }
}

// The arguments are variadic, so nothing converts them to what the format expects: %ld needs a
// long (1920L), %d an int, %.0f a double and %s a wide string. Both languages must take them in
// the same order, because the caller passes one list for either text.
TEST_F(UiTextTest, FormatEntriesTakeTheirArgumentsInOrder) {
    setUiLanguage(UiLanguage::English);
    EXPECT_EQ(formatUiText(kUiTextStatusSizes, 1920L, 1080L, 2560, 1440), L"Game 1920x1080 → monitor 2560x1440  |  ");
    // %.0f rounds to the nearest whole number, so 11.6 shows as 12.
    EXPECT_EQ(formatUiText(kUiTextPanSpeedNotice, 11.6), L"speed 12");
    EXPECT_EQ(formatUiText(kUiTextShortcutClash, L"Toggle / zoom in", L"Zoom out", L"Alt+Q"),
              L"\"Toggle / zoom in\" and \"Zoom out\" are both on Alt+Q. Choose another shortcut.");

    setUiLanguage(UiLanguage::Russian);
    EXPECT_EQ(formatUiText(kUiTextStatusSizes, 800L, 600L, 1920, 1080), L"Игра 800x600 → монитор 1920x1080  |  ");
    EXPECT_EQ(formatUiText(kUiTextPanSpeedNotice, 3.0), L"скорость 3");
    EXPECT_EQ(formatUiText(kUiTextShortcutClash, L"Выключить", L"Медленнее", L"Ctrl+4"),
              L"«Выключить» и «Медленнее» на одном сочетании Ctrl+4. Выбери другое.");
    EXPECT_EQ(formatUiText(kUiTextTipMagnifying, 2.0, L"Демо"), L"Lumenvik — лупа 2.0x, Демо");
    // Cut, never overrun.
    EXPECT_EQ(formatUiText(kUiTextShortcutClash, std::wstring(400, L'x').c_str(), L"", L"").size(), 255u);
}

// Six spellings count: the code in lower or upper case and the full name in lower case. Case is
// not folded and spaces are not trimmed, so L"En" and L" en" name nothing and give nullopt, not a
// default language.
TEST(UiLanguageRules, SettingTextNamesALanguageOnlyByExactMatch) {
    struct Case {
        const wchar_t* setting;
        std::optional<UiLanguage> expected;
    };
    const Case cases[] = {
        {L"en", UiLanguage::English},  {L"EN", UiLanguage::English},
        {L"english", UiLanguage::English}, {L"ru", UiLanguage::Russian},
        {L"RU", UiLanguage::Russian},  {L"russian", UiLanguage::Russian},
        {L"", std::nullopt},           {L"English", std::nullopt},
        {L"Russian", std::nullopt},    {L"En", std::nullopt},
        {L"rU", std::nullopt},         {L" en", std::nullopt},
        {L"ru ", std::nullopt},        {L"de", std::nullopt},
    };
    for (const Case& c : cases) {
        // Printed as a quoted string, so that an empty setting or a stray space can be seen in the
        // message.
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.setting)));
        EXPECT_EQ(uiLanguageNamedBy(c.setting), c.expected);
    }
}

// The system language differs between machines, so the fallback is compared with
// systemUiLanguage() and not with a fixed value. The last two checks name both languages;
// whichever the system uses, one of them shows that a named language overrides it.
TEST(UiLanguageRules, SettingTextThatNamesNoLanguageFollowsTheSystem) {
    EXPECT_EQ(uiLanguageFromSetting(L""), systemUiLanguage());
    EXPECT_EQ(uiLanguageFromSetting(L"English"), systemUiLanguage());
    EXPECT_EQ(uiLanguageFromSetting(L"RU"), UiLanguage::Russian);
    EXPECT_EQ(uiLanguageFromSetting(L"en"), UiLanguage::English);
}

// The primary language is the low ten bits of the id. 0x0419 and 0xFC19 both leave 0x019, which is
// Russian, while 0x0119 keeps its bit 8 and is something else. 0x0018 and 0x041A are the direct
// neighbours of 0x019.
TEST(UiLanguageRules, OnlyPrimaryLanguageRussianMeansRussian) {
    struct Case {
        unsigned languageId;
        UiLanguage expected;
    };
    const Case cases[] = {
        {0x0419, UiLanguage::Russian},  // ru-RU
        {0x0819, UiLanguage::Russian},  // ru-MD
        {0x0019, UiLanguage::Russian},  // neutral Russian
        {0xFC19, UiLanguage::Russian},  // any sublanguage bits
        {0x0409, UiLanguage::English},  // en-US
        {0x0422, UiLanguage::English},  // uk-UA
        {0x0423, UiLanguage::English},  // be-BY
        {0x0119, UiLanguage::English},  // primary 0x119: all ten bits count
        {0x0018, UiLanguage::English},
        {0x041A, UiLanguage::English},
        {0x0000, UiLanguage::English},
        {0x0400, UiLanguage::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languageId);
        EXPECT_EQ(uiLanguageFromLanguageId(c.languageId), c.expected);
    }
}

TEST(UiLanguageRules, CodeIsEnForEnglishAndRuOtherwise) {
    EXPECT_STREQ(uiLanguageCode(UiLanguage::English), L"en");
    EXPECT_STREQ(uiLanguageCode(UiLanguage::Russian), L"ru");
    // A value outside the enum gives "ru" as well, so the function returns a usable code for it.
    EXPECT_STREQ(uiLanguageCode(static_cast<UiLanguage>(7)), L"ru");
    // The code reads back as the same language.
    for (UiLanguage language : {UiLanguage::Russian, UiLanguage::English}) {
        // A code written to a setting must name the same language when it is read again.
        EXPECT_EQ(uiLanguageFromSetting(uiLanguageCode(language)), language);
    }
}

}  // namespace

/*
 * Turns a text id into the user-visible string in the current language. A constant table holds the
 * Russian and English wording side by side, and the first lookup with a valid id copies it into
 * two arrays of strings that stay for the rest of the run. uiText picks from them by id and by the
 * shared current language, and formatUiText uses the picked string as a printf format. The
 * remaining functions map between languages, setting texts and Windows language ids; setUiLanguage
 * alone changes the current language, so a language worked out from a setting has no effect until
 * it is passed there.
 */
#include "text/UiText.h"

#include <windows.h>

#include <array>
#include <cstdarg>
#include <wchar.h>

namespace {

// One row of the table. A row needs either both texts or neither, because the copying code tests
// only the Russian pointer before it reads both. Where a text has printf placeholders, both
// languages must have the same ones in the same order, since a caller passes one argument list
// whichever language is current.
struct UiTextEntry {
    const wchar_t* russian;
    const wchar_t* english;
};

// One more than the highest id in UiText.h, which is 126. A row's position is its id; the numbers
// in the trailing comments are not checked, so a row inserted or moved in the middle shifts every
// caption after it. A new text goes at the end, together with its constant in the header and a
// higher count here. A row beyond the count does not compile, while a count without its row leaves
// null pointers there and the id reads as empty text.
constexpr int kUiTextCount = 127;

// Callers concatenate several entries, so leading and trailing spaces matter.
constexpr std::array<UiTextEntry, kUiTextCount> kUiTextTable{{
    {L"Игра", L"Game"},  // 0 kUiTextPageGame
    {L"Настройки", L"Settings"},  // 1 kUiTextPageSettings
    {L"Курсор", L"Cursor"},  // 2 kUiTextPageCursor
    {L"Тёмная", L"Dark"},  // 3 kUiTextThemeDark
    {L"Нейтральная", L"Neutral"},  // 4 kUiTextThemeNeutral
    {L"Светлая", L"Light"},  // 5 kUiTextThemeLight
    {L"RU", L"RU"},  // 6 kUiTextLanguageRussian
    {L"EN", L"EN"},  // 7 kUiTextLanguageEnglish
    {L"Выбери окно, для которого включать лупу", L"Choose the window to magnify"},  // 8 kUiTextChooseWindow
    {L"Обновить список", L"Refresh list"},  // 9 kUiTextRefreshList
    {L"Процесс", L"Process"},  // 10 kUiTextProcess
    {L"Название окна", L"Window title"},  // 11 kUiTextWindowTitle
    {L"Применить цель", L"Apply target"},  // 12 kUiTextApplyTarget
    {L"Минимальный зум", L"Minimum zoom"},  // 13 kUiTextZoomMin
    {L"Максимальный зум", L"Maximum zoom"},  // 14 kUiTextZoomMax
    {L"Шаг зума", L"Zoom step"},  // 15 kUiTextZoomStep
    {L"Стартовый зум", L"Start zoom"},  // 16 kUiTextZoomStart
    {L"Скорость сдвига", L"Pan speed"},  // 17 kUiTextPanSpeed
    {L"Чувствительность мыши", L"Mouse sensitivity"},  // 18 kUiTextMouseSensitivity
    {L"Ввод в игру", L"Game input"},  // 19 kUiTextGameInput
    {L"Не пускать в игру", L"Block from game"},  // 20 kUiTextBlockFromGame
    {L"Пропускать в игру", L"Pass to game"},  // 21 kUiTextPassToGame
    {L"Запоминать кратность и положение", L"Remember zoom and position"},  // 22 kUiTextRememberView
    {L"Растянуть на весь монитор", L"Stretch to monitor"},  // 23 kUiTextStretchToMonitor
    {L"Сохранять пропорции", L"Keep aspect ratio"},  // 24 kUiTextKeepAspect
    {L"Держать лупу включённой", L"Keep magnifier on"},  // 25 kUiTextKeepOn
    {L"Двигать лупу клавишами WASD", L"Pan with WASD"},  // 26 kUiTextWasdPan
    {L"Картинка игры на мониторе", L"Game picture on the monitor"},  // 27 kUiTextGamePicture
    {L"Масштабирование картинки", L"Image scaling"},  // 28 kUiTextImageScaling
    {L"Билинейное", L"Bilinear"},  // 29 kUiTextBilinear
    {L"Lanczos", L"Lanczos"},  // 30 kUiTextLanczos
    {L"FSR 1.0", L"FSR 1.0"},  // 31 kUiTextFsr
    {L"Резкость (0–1)", L"Sharpness (0-1)"},  // 32 kUiTextSharpness
    {L"Включить / увеличить", L"Toggle / zoom in"},  // 33 kUiTextHotkeyZoomIn
    {L"Уменьшить", L"Zoom out"},  // 34 kUiTextHotkeyZoomOut
    {L"Выключить", L"Turn off"},  // 35 kUiTextHotkeyOff
    {L"Медленнее", L"Slower"},  // 36 kUiTextHotkeySpeedDown
    {L"Быстрее", L"Faster"},  // 37 kUiTextHotkeySpeedUp
    {L"Игра / камера", L"Game / camera"},  // 38 kUiTextHotkeyPlayMode
    {L"Задать", L"Set"},  // 39 kUiTextSetHotkey
    {L"Сохранить настройки", L"Save settings"},  // 40 kUiTextSaveSettings
    {L"Свернуть", L"Hide"},  // 41 kUiTextHide
    {L"Выход", L"Exit"},  // 42 kUiTextExit
    {L"Цвет заливки (#RRGGBB)", L"Fill color (#RRGGBB)"},  // 43 kUiTextFillColor
    {L"Выбрать…", L"Pick..."},  // 44 kUiTextPickColor
    {L"Размер (1.0 = 28 px)", L"Size (1.0 = 28 px)"},  // 45 kUiTextCursorSize
    {L"Толщина контура, px", L"Outline width, px"},  // 46 kUiTextOutlineWidth
    {L"Контур", L"Outline"},  // 47 kUiTextOutline
    {L"Без контура", L"No outline"},  // 48 kUiTextOutlineNone
    {L"Чёрный", L"Black"},  // 49 kUiTextOutlineBlack
    {L"Белый", L"White"},  // 50 kUiTextOutlineWhite
    {L"Чёрный + белый", L"Black + white"},  // 51 kUiTextOutlineBlackWhite
    {L"Белый + чёрный", L"White + black"},  // 52 kUiTextOutlineWhiteBlack
    {L"Предпросмотр: тёмный, средний и светлый фон", L"Preview: dark, medium, and light background"},  // 53 kUiTextPreviewBackgrounds
    {L"Открыть настройки", L"Open settings"},  // 54 kUiTextTrayOpenSettings
    {L"Выход", L"Exit"},  // 55 kUiTextTrayExit
    {L"Сначала выбери окно в списке", L"Select a window in the list first"},  // 56 kUiTextSelectWindowFirst
    {L"Нужен процесс или название окна", L"Enter a process or window title"},  // 57 kUiTextNeedProcessOrTitle
    {L"Настройки сохранены", L"Settings saved"},  // 58 kUiTextSettingsSaved
    {L"Нажми новое сочетание. Esc — отмена.", L"Press a new shortcut. Esc cancels."},  // 59 kUiTextPressNewShortcut
    {L"Эта клавиша не поддерживается. Нужны буквы, цифры, F1–F24, Space, Tab или Esc.", L"That key is not supported. Use letters, digits, F1-F24, Space, Tab, or Esc."},  // 60 kUiTextKeyNotSupported
    {L"Не удалось разобрать сочетание", L"Could not read that shortcut"},  // 61 kUiTextShortcutUnreadable
    {L"Сочетание задано, но ещё не сохранено. Нажми «Сохранить настройки».", L"Shortcut set, not saved yet. Press Save settings."},  // 62 kUiTextShortcutNotSaved
    {L"Игра %ldx%ld → монитор %dx%d  |  ", L"Game %ldx%ld → monitor %dx%d  |  "},  // 63 kUiTextStatusSizes
    {L"Цель: ", L"Target: "},  // 64 kUiTextStatusTarget
    {L"  |  найдено: ", L"  |  found: "},  // 65 kUiTextStatusFound
    {L"  |  нужен режим без рамки", L"  |  borderless mode required"},  // 66 kUiTextStatusNeedsBorderless
    {L"  |  окно пока не найдено", L"  |  window not found yet"},  // 67 kUiTextStatusNotFound
    {L"Лупа: ", L"Magnifier: "},  // 68 kUiTextNoticeMagnifier
    {L" вкл/+", L" on/+"},  // 69 kUiTextNoticeZoomIn
    {L" выкл, ", L" off, "},  // 70 kUiTextNoticeOff
    {L" медленнее, ", L" slower, "},  // 71 kUiTextNoticeSpeedDown
    {L" быстрее", L" faster"},  // 72 kUiTextNoticeSpeedUp
    {L"Игра в exclusive fullscreen. Переключи её в режим без рамки.", L"The game is in exclusive fullscreen. Switch it to borderless."},  // 73 kUiTextExclusiveFullscreen
    {L"Захват не удался. Переключи игру в режим без рамки.", L"Capture failed. Switch the game to borderless."},  // 74 kUiTextCaptureFailed
    {L"Кадр игры не виден. Переключи игру в режим без рамки.", L"The game frame is not visible. Switch the game to borderless."},  // 75 kUiTextFrameNotVisible
    {L"Захват свернул игру. Переключи её в режим без рамки.", L"Capture minimized the game. Switch it to borderless."},  // 76 kUiTextCaptureMinimized
    {L"Окно игры не найдено", L"Game window not found"},  // 77 kUiTextGameNotFound
    {L"Нет живого кадра. Нужен режим без рамки.", L"No live frame. Borderless mode is required."},  // 78 kUiTextNoLiveFrame
    {L"Сначала включи лупу", L"Turn the magnifier on first"},  // 79 kUiTextSwitchOnFirst
    {L"Игра: мышь и WASD свободны", L"Game: mouse and WASD are free"},  // 80 kUiTextPlayModeOn
    {L"Лупа: курсор снова на увеличенном кадре", L"Magnifier: cursor is back on the zoomed frame"},  // 81 kUiTextPlayModeOff
    {L"Переключи игру в режим без рамки.", L"Switch the game to borderless."},  // 82 kUiTextSwitchToBorderless
    {L"скорость %.0f", L"speed %.0f"},  // 83 kUiTextPanSpeedNotice
    {L"Не удалось запустить Lumenvik. Смотри Lumenvik.log рядом с exe.", L"Could not start Lumenvik. See Lumenvik.log next to the exe."},  // 84 kUiTextStartFailed
    {L"«%s» и «%s» на одном сочетании %s. Выбери другое.", L"\"%s\" and \"%s\" are both on %s. Choose another shortcut."},  // 85 kUiTextShortcutClash
    {L"Графика восстанавливается. Попробуй чуть позже.", L"Graphics are being restored. Try again in a moment."},  // 86 kUiTextGraphicsRestoring
    {L"Обзор", L"Overview"},  // 87 kUiTextOverview
    {L"Ближайший", L"Nearest"},  // 88 kUiTextNearest
    {L"Целое увеличение, пиксель в пиксель", L"Pixel-exact zoom (whole scale)"},  // 89 kUiTextPixelExactZoom
    {L"Плавный зум, мс", L"Zoom animation, ms"},  // 90 kUiTextZoomAnimation
    {L"Нужен Ctrl, Alt или Win; без них можно только F1–F24.",
     L"A shortcut needs Ctrl, Alt, or Win; only F1-F24 may stand alone."},  // 91 kUiTextShortcutNeedsModifier
    {L"Сохранено, но в поле «%s» не число: значение осталось прежним.",
     L"Saved, but \"%s\" is not a number: it keeps its value."},  // 92 kUiTextNotANumber
    {L"Применено, но не сохранено: не удалось записать config.json (см. Lumenvik.log)",
     L"Applied but not saved: config.json could not be written (see Lumenvik.log)"},  // 93 kUiTextSaveFailed
    {L"Игру в окне — на весь монитор", L"Windowed game on the whole monitor"},  // 94 kUiTextStretchWindowed
    {L"Скорость сдвига, от–до", L"Pan speed, min–max"},  // 95 kUiTextPanSpeedLimits
    {L" игра/камера, ", L" game/camera, "},  // 96 kUiTextNoticePlayMode
    {L" обзор", L" overview"},  // 97 kUiTextNoticeOverview
    {L"Открыть журнал", L"Open the log"},  // 98 kUiTextOpenLog
    {L"Открыть папку настроек", L"Open the settings folder"},  // 99 kUiTextOpenSettingsFolder
    {L"Сбросить настройки", L"Reset to defaults"},  // 100 kUiTextResetDefaults
    {L"Вернуть настройки этого профиля к исходным? Его игра и горячие клавиши останутся.",
     L"Put this profile's settings back to their defaults? Its game and the hotkeys stay."},  // 101 kUiTextResetQuestion
    {L"Настройки сброшены к исходным", L"Settings reset to defaults"},  // 102 kUiTextResetDone
    {L"Не удалось открыть %s", L"Could not open %s"},  // 103 kUiTextOpenFailed
    {L"Включить лупу", L"Switch on"},  // 104 kUiTextTraySwitchOn
    {L"Выключить лупу", L"Switch off"},  // 105 kUiTextTraySwitchOff
    {L"Игра / камера", L"Play mode"},  // 106 kUiTextTrayPlayMode
    {L"Пауза", L"Pause"},  // 107 kUiTextTrayPause
    {L"Lumenvik — лупа %.1fx, %s", L"Lumenvik — magnifying %.1fx, %s"},  // 108 kUiTextTipMagnifying
    {L"Lumenvik — выключена", L"Lumenvik — off"},  // 109 kUiTextTipOff
    {L"Lumenvik — игра не найдена", L"Lumenvik — game not found"},  // 110 kUiTextTipGameNotFound
    {L"Профили игр (остальные страницы меняют выбранный)",
     L"Game profiles (the other pages edit the selected one)"},  // 111 kUiTextProfiles
    {L"Имя", L"Name"},  // 112 kUiTextProfileName
    {L"Переименовать", L"Rename"},  // 113 kUiTextRenameProfile
    {L"Новый из списка", L"Add from the list"},  // 114 kUiTextAddProfile
    {L"Дублировать", L"Duplicate"},  // 115 kUiTextDuplicateProfile
    {L"Удалить", L"Remove"},  // 116 kUiTextRemoveProfile
    {L"   ·   сейчас в работе", L"   ·   in use now"},  // 117 kUiTextProfileActiveMark
    {L"Профиль «%s» добавлен", L"Profile \"%s\" added"},  // 118 kUiTextProfileAdded
    {L"Профиль «%s» удалён", L"Profile \"%s\" removed"},  // 119 kUiTextProfileRemoved
    {L"Профиль теперь называется «%s»", L"The profile is now called \"%s\""},  // 120 kUiTextProfileRenamed
    {L"Последний профиль удалить нельзя", L"The last profile cannot be removed"},  // 121 kUiTextLastProfileStays
    {L"Выбран профиль «%s»", L"Editing profile \"%s\""},  // 122 kUiTextEditingProfile
    {L"Изменения «%s» сохранены; выбран профиль «%s»",
     L"Changes to \"%s\" saved; editing profile \"%s\""},  // 123 kUiTextSavedAndEditing
    {L"Горячие клавиши — для всех игр", L"Hotkeys: for every game"},  // 124 kUiTextHotkeysForEveryGame
    {L"Тема и язык — для всех игр", L"Theme, language: for every game"},  // 125 kUiTextLookForEveryGame
    {L"Профиль: %s", L"Profile: %s"},  // 126 kUiTextProfileChanged
}};

// The table as ready strings, one array per language, both indexed by text id. Holding both
// languages at once lets a language switch take effect without rebuilding anything, and lets
// uiText return a reference instead of making a string on each call.
struct UiTextStrings {
    std::array<std::wstring, kUiTextCount> russian;
    std::array<std::wstring, kUiTextCount> english;
};

// Built on first use so that no caller depends on static initialisation order.
const UiTextStrings& uiTextStrings() {
    // The lambda runs once, when control first gets here, and later calls reuse its result. The
    // object is const and lives until the program exits, which is what makes it valid to hand out
    // references to its strings.
    static const UiTextStrings strings = [] {
        UiTextStrings built;
        for (int id = 0; id < kUiTextCount; ++id) {
            // An id not taken yet reads as the empty text.
            if (!kUiTextTable[id].russian) continue;
            // Reached only for a non-null row, since building a std::wstring from a null pointer
            // is undefined. Skipped ids keep the empty string that the arrays start with.
            built.russian[id] = kUiTextTable[id].russian;
            built.english[id] = kUiTextTable[id].english;
        }
        return built;
    }();
    return strings;
}

// Read and written on the main thread only.
UiLanguage currentLanguage = UiLanguage::Russian;

}  // namespace

// Returns a reference that stays valid for the rest of the run but belongs to the language current
// at the time of the call. After setUiLanguage a kept reference still gives the old wording, so
// callers have to ask again. It reads the current language, so it belongs on the main thread.
const std::wstring& uiText(UiText id) {
    // Static because the function returns a reference: a local string would be gone by the time
    // the caller reads it.
    static const std::wstring empty;
    // Must come before the indexing, as operator[] of std::array does not promise a range check.
    // It catches kUiTextNone (-1) as well as 127 and above, so a control without a caption can be
    // asked for its text like any other.
    if (id < 0 || id >= kUiTextCount) return empty;
    const UiTextStrings& strings = uiTextStrings();
    // Anything other than English falls to Russian, the same rule uiLanguageCode follows.
    return currentLanguage == UiLanguage::English ? strings.english[id] : strings.russian[id];
}

// The arguments must match the entry's placeholders in number, type and order, because the
// compiler cannot check them against a format looked up at run time. With Russian current,
// kUiTextPanSpeedNotice and 12.0 give "скорость 12"; an int there would not do, as %.0f reads a
// double. For %s pass a wchar_t pointer, such as c_str(), not a std::wstring. An id outside the
// table gives an empty format and so an empty result.
std::wstring formatUiText(UiText id, ...) {
    wchar_t buffer[256];
    // Keeps the buffer a terminated string from the start, since the return converts it whatever
    // the formatting call reports; its result is not looked at.
    buffer[0] = L'\0';
    va_list args;
    va_start(args, id);
    // _TRUNCATE makes an overlong result stop at 255 characters plus the terminator, instead of
    // being treated as an invalid parameter. Long arguments, such as a path or a profile name, can
    // therefore lose their end, and with it the entry's closing words.
    _vsnwprintf_s(buffer, 256, _TRUNCATE, uiText(id).c_str(), args);
    va_end(args);
    return buffer;
}

// Main thread only, like the variable it reads.
UiLanguage currentUiLanguage() {
    return currentLanguage;
}

// Changes only which array later uiText calls read. Text already copied into controls or notices
// stays as it is until its owner fetches it again.
void setUiLanguage(UiLanguage language) {
    currentLanguage = language;
}

// Compares whole strings exactly, so "En", "English" or " en" name no language. The empty result
// keeps "nothing recognised" apart from a real choice, which a plain UiLanguage could not express.
std::optional<UiLanguage> uiLanguageNamedBy(const std::wstring& setting) {
    if (setting == L"en" || setting == L"EN" || setting == L"english") return UiLanguage::English;
    if (setting == L"ru" || setting == L"RU" || setting == L"russian") return UiLanguage::Russian;
    return std::nullopt;
}

// A recognised setting wins over Windows; the system language is queried only when none was named.
// The current language is not touched here.
UiLanguage uiLanguageFromSetting(const std::wstring& setting) {
    const std::optional<UiLanguage> named = uiLanguageNamedBy(setting);
    return named ? *named : systemUiLanguage();
}

// A Windows language id keeps the primary language in its low ten bits and the regional variant
// above them, so the mask makes every Russian variant match. 0x0419 and 0x0819 both reduce to 0x19
// and give Russian; 0x0409 reduces to 0x09 and gives English, as does every other language.
UiLanguage uiLanguageFromLanguageId(unsigned languageId) {
    constexpr unsigned kPrimaryLanguageMask = 0x3FF;
    constexpr unsigned kPrimaryRussian = 0x19;
    return (languageId & kPrimaryLanguageMask) == kPrimaryRussian ? UiLanguage::Russian
                                                                  : UiLanguage::English;
}

// Asks for the user's display language, not the regional format for dates and numbers, which may
// be set differently.
UiLanguage systemUiLanguage() {
    return uiLanguageFromLanguageId(GetUserDefaultUILanguage());
}

// Both codes are among the spellings uiLanguageNamedBy accepts, so a language written out this way
// reads back as the same one. Keep the two functions in step when adding a language.
const wchar_t* uiLanguageCode(UiLanguage language) {
    return language == UiLanguage::English ? L"en" : L"ru";
}

#pragma once

#include <optional>
#include <string>

// The language every user-visible text is shown in.
enum class UiLanguage : int { Russian = 0, English = 1 };

// Id 0..93 of one bilingual entry of the UI text table; any other id gives the empty text.
using UiText = int;

// Entries named where they are used.
inline constexpr UiText kUiTextShortcutNeedsModifier = 91;
inline constexpr UiText kUiTextNotANumber = 92;
inline constexpr UiText kUiTextSaveFailed = 93;

const std::wstring& uiText(UiText id);
// An entry with printf placeholders filled in, cut at 255 characters.
std::wstring formatUiText(UiText id, ...);

UiLanguage currentUiLanguage();
void setUiLanguage(UiLanguage language);

// "en"/"EN"/"english" -> English, "ru"/"RU"/"russian" -> Russian, anything else -> the system's.
UiLanguage uiLanguageFromSetting(const std::wstring& setting);
// The language a setting text names by the rule above, or nothing when it falls to the system's.
std::optional<UiLanguage> uiLanguageNamedBy(const std::wstring& setting);
// Russian when the user's default UI language is Russian, English otherwise.
UiLanguage systemUiLanguage();
// The rule behind systemUiLanguage over a Windows language id: primary language 0x19 is Russian.
UiLanguage uiLanguageFromLanguageId(unsigned languageId);
// "en" for English, "ru" for anything else.
const wchar_t* uiLanguageCode(UiLanguage language);

/*
 * Checks the one-line status text that composeStatusText builds from a StatusFacts record and the
 * current interface language. Two helpers supply the basic states, a target still being looked for
 * and a game found, and the tests alter single facts from there. A table fixes the order of the
 * parts and when each is left out; the second test fixes how long names are shortened so that the
 * end of the line survives.
 */
#include "app/StatusText.h"

#include "LumenvikVersion.h"
#include "text/UiText.h"

#include "UiLanguageTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// gameTracked and the sizes keep their defaults, which is the state before any window is found.
StatusFacts lookingForDetroit() {
    StatusFacts facts;
    facts.targetProcess = L"DetroitBecomeHuman";
    facts.targetTitle = L"Detroit: Become Human";
    return facts;
}

StatusFacts foundDemoGame() {
    StatusFacts facts;
    facts.targetProcess = L"LumenvikDemoGame";
    facts.targetTitle = L"Lumenvik Demo Game";
    facts.gameTracked = true;
    facts.gameProcess = L"LumenvikDemoGame.exe";
    facts.gameTitle = L"Lumenvik Demo Game";
    facts.clientWidth = 800;
    facts.clientHeight = 600;
    facts.monitorWidth = 1920;
    facts.monitorHeight = 1080;
    return facts;
}

class StatusText : public UiLanguageTest {};

TEST_F(StatusText, TellsTheTargetAndWhatWasFound) {
    struct Case {
        const char* name;
        UiLanguage language;
        StatusFacts facts;
        std::wstring expected;
    };
    StatusFacts exclusive = foundDemoGame();
    exclusive.exclusiveSuspected = true;
    // With no client size the whole "Game → monitor" part goes, though the monitor size is known;
    // the found names stay.
    StatusFacts noClient = foundDemoGame();
    noClient.clientWidth = 0;
    noClient.clientHeight = 0;
    // One zero dimension is enough to drop the part: 800x0 is not shown.
    StatusFacts flatClient = foundDemoGame();
    flatClient.clientHeight = 0;
    // gameTracked stays false, so the sizes must be ignored.
    StatusFacts sizesWithoutWindow = lookingForDetroit();
    sizesWithoutWindow.clientWidth = 800;
    sizesWithoutWindow.clientHeight = 600;
    // The macro has to be a wide string literal, as it is joined to its neighbours at compile
    // time. The expected text then follows the version.
    const std::wstring lead = L"Lumenvik " LUMENVIK_VERSION_WIDE L"  |  ";
    const Case cases[] = {
        {"nothing found", UiLanguage::English, lookingForDetroit(),
         lead + L"Target: DetroitBecomeHuman / Detroit: Become Human  |  window not found yet"},
        {"nothing found, Russian", UiLanguage::Russian, lookingForDetroit(),
         lead + L"Цель: DetroitBecomeHuman / Detroit: Become Human  |  окно пока не найдено"},
        {"found", UiLanguage::English, foundDemoGame(),
         lead + L"Game 800x600 → monitor 1920x1080  |  Target: LumenvikDemoGame / Lumenvik Demo Game"
         L"  |  found: LumenvikDemoGame.exe / Lumenvik Demo Game"},
        {"found, Russian", UiLanguage::Russian, foundDemoGame(),
         lead + L"Игра 800x600 → монитор 1920x1080  |  Цель: LumenvikDemoGame / Lumenvik Demo Game"
         L"  |  найдено: LumenvikDemoGame.exe / Lumenvik Demo Game"},
        {"found in exclusive full screen", UiLanguage::English, exclusive,
         lead + L"Game 800x600 → monitor 1920x1080  |  Target: LumenvikDemoGame / Lumenvik Demo Game"
         L"  |  found: LumenvikDemoGame.exe / Lumenvik Demo Game  |  borderless mode required"},
        {"client area unreadable", UiLanguage::English, noClient,
         lead + L"Target: LumenvikDemoGame / Lumenvik Demo Game  |  found: LumenvikDemoGame.exe / Lumenvik Demo Game"},
        {"client area without height", UiLanguage::English, flatClient,
         lead + L"Target: LumenvikDemoGame / Lumenvik Demo Game  |  found: LumenvikDemoGame.exe / Lumenvik Demo Game"},
        {"sizes count only with a window", UiLanguage::English, sizesWithoutWindow,
         lead + L"Target: DetroitBecomeHuman / Detroit: Become Human  |  window not found yet"},
    };
    for (const Case& c : cases) {
        // Must come before composing: the text is built in the language current at that moment.
        setUiLanguage(c.language);
        EXPECT_EQ(composeStatusText(c.facts), c.expected) << c.name;
    }
}

TEST_F(StatusText, LongNamesAreCutSoThatTheStateStillShows) {
    const struct {
        std::wstring text;
        // Counts UTF-16 units, ellipsis included: NineChars has 9, so 7 are kept and the ellipsis
        // makes 8.
        size_t limit;
        std::wstring cut;
    } parts[] = {
        {L"Short", 8, L"Short"},
        {L"Exactly8", 8, L"Exactly8"},
        {L"NineChars", 8, L"NineCha\u2026"},
        {L"", 8, L""},
        // A character outside the basic plane is kept whole or left out, never halved.
        {L"abcdef\U0001F3AEgh", 8, L"abcdef\u2026"},
        {L"abcde\U0001F3AEgh", 8, L"abcde\U0001F3AE\u2026"},
    };
    // The emoji takes two units. After abcdef, the seventh unit would be half of it, so the cut
    // falls back to 6 plus the ellipsis. After abcde it fits: 5 + 2 + 1 = 8.
    for (const auto& p : parts) EXPECT_EQ(elidedStatusPart(p.text, p.limit), p.cut);

    StatusFacts facts = foundDemoGame();
    // Both names exceed their limits, so each keeps limit - 1 characters and an ellipsis.
    facts.gameProcess = std::wstring(100, L'p');
    facts.gameTitle = std::wstring(300, L'\u0416');
    facts.exclusiveSuspected = true;
    setUiLanguage(UiLanguage::Russian);
    const std::wstring text = composeStatusText(facts);
    // The borderless hint comes last, so it is the first thing an overlong name would push out of
    // view.
    const std::wstring found = L"  |  найдено: " + std::wstring(kStatusProcessLimit - 1, L'p') + L"\u2026 / " +
                               std::wstring(kStatusTitleLimit - 1, L'\u0416') + L"\u2026  |  нужен режим без рамки";
    EXPECT_EQ(text.substr(text.size() - found.size()), found);
}

}  // namespace

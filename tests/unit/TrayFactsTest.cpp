/*
 * Checks what the tray icon says and offers for a given set of facts. A test fills a TrayFacts,
 * passes it to trayTipText or trayMenuEntries and compares the whole result, so wording, order and
 * flags are all covered. The tip depends on the current interface language, which must be set
 * before the call; the menu is compared by text ids and needs no language.
 */
#include "app/TrayFacts.h"

#include "UiLanguageTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TrayFactsTest : public UiLanguageTest {};

// A game that is found, at zoom 2.0. With on false the zoom and title are still filled in, which
// lets the "off" cases prove that the tip leaves them out.
TrayFacts found(bool on) {
    TrayFacts facts;
    facts.gameFound = true;
    facts.magnifierOn = on;
    facts.zoom = 2.0f;
    facts.gameTitle = L"Lumenvik Demo Game";
    return facts;
}

TEST_F(TrayFactsTest, TheTipTellsTheState) {
    // Default facts mean that no game was found.
    TrayFacts notFound;
    TrayFacts zoomed = found(true);
    zoomed.zoom = 3.3f;
    TrayFacts longTitle = found(true);
    // A title of 200 characters keeps 39 and gains an ellipsis, 40 in all; with the 28 characters
    // before it the tip has 68.
    longTitle.gameTitle = std::wstring(200, L'x');
    const struct {
        const char* name;
        UiLanguage language;
        TrayFacts facts;
        std::wstring tip;
    } cases[] = {
        {"magnifying", UiLanguage::English, found(true), L"Lumenvik — magnifying 2.0x, Lumenvik Demo Game"},
        {"magnifying, Russian", UiLanguage::Russian, found(true), L"Lumenvik — лупа 2.0x, Lumenvik Demo Game"},
        {"one decimal", UiLanguage::English, zoomed, L"Lumenvik — magnifying 3.3x, Lumenvik Demo Game"},
        {"off", UiLanguage::English, found(false), L"Lumenvik — off"},
        {"off, Russian", UiLanguage::Russian, found(false), L"Lumenvik — выключена"},
        {"not found", UiLanguage::English, notFound, L"Lumenvik — game not found"},
        {"not found, Russian", UiLanguage::Russian, notFound, L"Lumenvik — игра не найдена"},
        {"a long title is cut", UiLanguage::English, longTitle,
         L"Lumenvik — magnifying 2.0x, " + std::wstring(39, L'x') + L"\u2026"},
    };
    for (const auto& c : cases) {
        setUiLanguage(c.language);
        const std::wstring tip = trayTipText(c.facts);
        EXPECT_EQ(tip, c.tip) << c.name;
        // The shell keeps 127 characters of a tip.
        EXPECT_LE(tip.size(), 127u) << c.name;
    }
}

TEST_F(TrayFactsTest, TheMenuOffersWhatTheStateAllows) {
    using E = TrayMenuEntry;
    const auto menu = [](const TrayFacts& facts) { return trayMenuEntries(facts); };
    // Builds the full menu around the three entries that vary. Open settings and Exit stay in
    // place, set apart by an empty entry.
    const auto withEntries = [](E onOff, E play, E pause) {
        return std::vector<E>{{kTrayOpenSettings, kUiTextTrayOpenSettings}, {}, onOff, play, pause, {},
                              {kTrayExit, kUiTextTrayExit}};
    };
    // The two flags after the text are checked and enabled. Play mode and pause exclude each
    // other: the active one stays enabled so that it can be switched off, and the other is
    // disabled. Without a running magnifier both are disabled.
    TrayFacts playing = found(true);
    playing.playMode = true;
    TrayFacts paused = found(true);
    paused.paused = true;
    EXPECT_EQ(menu(TrayFacts{}), withEntries({kTraySwitchOnOrOff, kUiTextTraySwitchOn},
                                             {kTrayPlayMode, kUiTextTrayPlayMode, false, false},
                                             {kTrayPause, kUiTextTrayPause, false, false}));
    EXPECT_EQ(menu(found(true)), withEntries({kTraySwitchOnOrOff, kUiTextTraySwitchOff},
                                             {kTrayPlayMode, kUiTextTrayPlayMode, false, true},
                                             {kTrayPause, kUiTextTrayPause, false, true}));
    EXPECT_EQ(menu(playing), withEntries({kTraySwitchOnOrOff, kUiTextTraySwitchOff},
                                         {kTrayPlayMode, kUiTextTrayPlayMode, true, true},
                                         {kTrayPause, kUiTextTrayPause, false, false}));
    EXPECT_EQ(menu(paused), withEntries({kTraySwitchOnOrOff, kUiTextTraySwitchOff},
                                        {kTrayPlayMode, kUiTextTrayPlayMode, false, false},
                                        {kTrayPause, kUiTextTrayPause, true, true}));
}

}  // namespace

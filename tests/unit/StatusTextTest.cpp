#include "app/StatusText.h"

#include "LumenvikVersion.h"
#include "text/UiText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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

class StatusText : public testing::Test {
protected:
    void SetUp() override { saved_ = currentUiLanguage(); }
    void TearDown() override { setUiLanguage(saved_); }

private:
    UiLanguage saved_ = UiLanguage::Russian;
};

TEST_F(StatusText, TellsTheTargetAndWhatWasFound) {
    struct Case {
        const char* name;
        UiLanguage language;
        StatusFacts facts;
        std::wstring expected;
    };
    StatusFacts exclusive = foundDemoGame();
    exclusive.exclusiveSuspected = true;
    StatusFacts noClient = foundDemoGame();
    noClient.clientWidth = 0;
    noClient.clientHeight = 0;
    StatusFacts flatClient = foundDemoGame();
    flatClient.clientHeight = 0;
    StatusFacts sizesWithoutWindow = lookingForDetroit();
    sizesWithoutWindow.clientWidth = 800;
    sizesWithoutWindow.clientHeight = 600;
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
        setUiLanguage(c.language);
        EXPECT_EQ(composeStatusText(c.facts), c.expected) << c.name;
    }
}

}  // namespace

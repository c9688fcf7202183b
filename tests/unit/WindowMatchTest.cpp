#include "target/WindowMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const GameTarget kDefaults{L"DetroitBecomeHuman", L"Detroit: Become Human", L""};
const GameTarget kNoProcess{L"", L"Detroit: Become Human", L""};
const GameTarget kOverride{L"DetroitBecomeHuman", L"Detroit: Become Human", L"Notepad"};
constexpr RECT kFullHd{0, 0, 1920, 1080};
constexpr RECT kLauncher{560, 240, 1360, 840};  // 800 x 600: +10, +4
constexpr RECT kBrowser{0, 0, 1280, 720};       // +10, +9

struct ScoreCase {
    const char* what;
    std::wstring process;
    std::wstring title;
    RECT rect;
    GameTarget target;
    int score;
};

TEST(WindowMatch, ScoresWindowsAgainstTarget) {
    const std::wstring game = L"DetroitBecomeHuman";
    const std::wstring gameTitle = L"Detroit: Become Human";
    const std::wstring browserTitle = L"Detroit: Become Human - Wikipedia - Mozilla Firefox";
    const ScoreCase cases[] = {
        {"default game window at 1920x1080", game, gameTitle, kFullHd, kDefaults, 140},
        {"launcher of the same process", game, L"Launcher", kLauncher, kDefaults, 64},
        {"browser on the game's title while a process is set", L"firefox", browserTitle, kBrowser, kDefaults, -1},
        {"browser on the game's title without a process", L"firefox", browserTitle, kBrowser, kNoProcess, 79},
        {"game window without a process set", game, gameTitle, kFullHd, kNoProcess, 90},
        {"other window without a process set", L"notepad", L"Untitled - Notepad", kBrowser, kNoProcess, -1},
        {"process and title in other case", game, L"DETROIT: BECOME HUMAN", kFullHd,
         GameTarget{L"detroitbecomehuman", L"detroit: become human", L""}, 140},
        {"process name contains the target", L"DetroitBecomeHumanDX12", L"", kFullHd, kDefaults, 80},
        {"custom title without the fragment", L"mygame", L"My Game", kFullHd,
         GameTarget{L"mygame", L"My Game", L""}, 120},
        {"empty title setting matches no title", game, gameTitle, kFullHd, GameTarget{game, L"", L""}, 100},
        {"nothing configured admits nothing", game, gameTitle, kFullHd, GameTarget{}, -1},
        {"override admits any process", L"notepad", L"Untitled - notepad", kBrowser, kOverride, 119},
        {"override ignores the fragment", L"notepad", L"Notepad: Become Human", kBrowser, kOverride, 119},
        {"override rejects the game itself", game, gameTitle, kFullHd, kOverride, -1},
        {"unopenable process while a process is set", L"", gameTitle, kFullHd, kDefaults, -1},
        {"unopenable process on its title alone", L"", gameTitle, kFullHd, kNoProcess, 90},
        {"unopenable process through the override", L"", L"Notepad", kFullHd, kOverride, 130},
        {"untitled window of the game", game, L"", kFullHd, kDefaults, 80},
        {"empty rectangle adds nothing", game, gameTitle, RECT{}, kDefaults, 110},
        {"200 x 200 is not above 40000", game, L"x", RECT{0, 0, 200, 200}, kDefaults, 50},
        {"201 x 200 is", game, L"x", RECT{0, 0, 201, 200}, kDefaults, 60},
        {"area 99999 adds no size step", game, L"x", RECT{0, 0, 99999, 1}, kDefaults, 60},
        {"area 100000 adds one", game, L"x", RECT{0, 0, 100000, 1}, kDefaults, 61},
        {"4K window is capped at 20", game, gameTitle, RECT{0, 0, 3840, 2160}, kDefaults, 140},
        {"minimised game window", game, gameTitle, RECT{-32000, -32000, -31840, -31972}, kDefaults, 110},
        {"inverted rectangle has no area", game, L"x", RECT{1920, 1080, 0, 0}, kDefaults, 50},
        {"huge rectangle does not overflow", game, L"x", RECT{-2000000000, -2000000000, 2000000000, 2000000000},
         kDefaults, 80},
        // A process name typed the way Task Manager shows it, or with blanks around it.
        {"typed with its extension", game, gameTitle, kFullHd, GameTarget{L"DetroitBecomeHuman.exe", gameTitle, L""},
         140},
        {"typed with blanks around it", game, gameTitle, kFullHd,
         GameTarget{L"  DetroitBecomeHuman\t", gameTitle, L""}, 140},
        {"typed in other case with extension and blanks", game, gameTitle, kFullHd,
         GameTarget{L" detroitbecomehuman.EXE ", gameTitle, L""}, 140},
        {"typed as a whole path", game, gameTitle, kFullHd,
         GameTarget{L"C:\\Program Files\\Detroit\\DetroitBecomeHuman.exe", gameTitle, L""}, 140},
        {"typed with a blank before the extension", game, gameTitle, kFullHd,
         GameTarget{L"DetroitBecomeHuman .exe", gameTitle, L""}, 140},
        {"only an extension typed: the title decides", game, gameTitle, kFullHd, GameTarget{L".exe", gameTitle, L""},
         90},
        {"only blanks typed: the title decides", L"firefox", browserTitle, kBrowser,
         GameTarget{L"   ", gameTitle, L""}, 79},
        {"a blank inside the name is kept", game, gameTitle, kFullHd, GameTarget{L"Detroit Become", gameTitle, L""},
         -1},
        {"another process typed with its extension", L"notepad", gameTitle, kFullHd,
         GameTarget{L"DetroitBecomeHuman.exe", gameTitle, L""}, -1},
        {"another script typed with its extension and a no-break space", L"\u0418\u0433\u0440\u0430", L"x",
         kFullHd, GameTarget{L"\u00A0\u0418\u0433\u0440\u0430.exe", gameTitle, L""}, 80},
        {"a very long typed name matches nothing", game, gameTitle, kFullHd,
         GameTarget{std::wstring(5000, L'D') + L".exe", gameTitle, L""}, -1},
    };
    for (const ScoreCase& c : cases) {
        EXPECT_EQ(matchScore(c.process, c.title, c.rect, c.target), c.score) << c.what;
    }
}

struct ContainsCase {
    std::wstring haystack;
    std::wstring needle;
    bool found;
};

TEST(WindowMatch, ContainsFoldsAsciiOnly) {
    const ContainsCase cases[] = {
        {L"Detroit: Become Human", L"become human", true},
        {L"detroit", L"DETROIT", true},
        {L"Detroit", L"", false},
        {L"", L"", false},
        {L"", L"a", false},
        {L"Игра", L"игра", false},  // only ASCII letters fold
        {L"Игра", L"Игра", true},
        {L"[Game] 1", L"[game]", true},
        {L"Game", L"Games", false},
    };
    for (const ContainsCase& c : cases) {
        EXPECT_EQ(containsIgnoreCase(c.haystack, c.needle), c.found) << testing::PrintToString(c.haystack);
    }
}

TEST(WindowMatch, ProcessNameFromImagePath) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\Games\\Detroit\\DetroitBecomeHuman.exe", L"DetroitBecomeHuman"},
        {L"C:\\Games\\my.game.exe", L"my"},
        {L"C:\\dir.with.dots\\game.exe", L"game"},
        {L"Z:/work/build/tool.exe", L"tool"},
        {L"C:/mixed\\sep/last.exe", L"last"},
        {L"C:\\bin\\noextension", L"noextension"},
        {L"bare.exe", L"bare"},
        {L"C:\\dir\\", L""},
        {L"", L""},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(processNameFromImagePath(path), name) << testing::PrintToString(path);
    }
}

TEST(WindowMatch, BestIsFirstOfHighestAdmitted) {
    const std::pair<std::vector<int>, int> cases[] = {
        {{}, -1},
        {{-1, -1}, -1},
        {{-1, 40}, 1},
        {{50, 70, 70}, 1},   // equal scores: the one higher in z-order stays
        {{70, 50, 70}, 0},
        {{64, 140, -1}, 1},
    };
    for (const auto& [scores, index] : cases) {
        EXPECT_EQ(bestMatchIndex(scores), index) << testing::PrintToString(scores);
    }
}

TEST(WindowMatch, OneWalkServesEveryTarget) {
    // In z-order, topmost first.
    const std::vector<WindowFacts> windows = {
        {L"notepad", L"Untitled - Notepad", kBrowser},
        {L"PixelGame", L"Pixel Game launcher", kLauncher},
        {L"StrategyGame", L"Strategy Game", kFullHd},
        {L"PixelGame", L"Pixel Game", kFullHd},
    };
    const struct {
        const char* what;
        GameTarget target;
        int index;
    } cases[] = {
        {"the big window of its process, below its launcher", GameTarget{L"PixelGame", L"Pixel Game", L""}, 3},
        {"a game of another process", GameTarget{L"StrategyGame.exe", L"", L""}, 2},
        {"a game that is not running", GameTarget{L"ShooterGame", L"Shooter", L""}, -1},
        {"a profile without a target", GameTarget{}, -1},
        {"a blank process and title", GameTarget{L"  ", L"", L""}, -1},
        {"a title in several windows: the biggest, the one met first among equals", GameTarget{L"", L"Game", L""}, 2},
    };
    std::vector<GameTarget> targets;
    for (const auto& c : cases) targets.push_back(c.target);
    const std::vector<int> best = bestMatchPerTarget(windows, targets);
    ASSERT_EQ(best.size(), targets.size());
    for (size_t i = 0; i < targets.size(); ++i) EXPECT_EQ(best[i], cases[i].index) << cases[i].what;
    EXPECT_TRUE(bestMatchPerTarget({}, targets) == std::vector<int>(targets.size(), -1));
    EXPECT_TRUE(bestMatchPerTarget(windows, {}).empty());
}

struct EligibleCase {
    const char* what;
    WindowTraits traits;
    bool eligible;
};

TEST(WindowMatch, EligibilityRules) {
    constexpr DWORD self = 100;
    const WindowTraits normal{true, true, 200, false, 0};
    auto with = [&](auto change) {
        WindowTraits t = normal;
        change(t);
        return t;
    };
    const EligibleCase cases[] = {
        {"visible unowned window of another process", normal, true},
        {"app window, topmost", with([](WindowTraits& t) { t.exStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST; }), true},
        {"gone", with([](WindowTraits& t) { t.exists = false; }), false},
        {"hidden", with([](WindowTraits& t) { t.visible = false; }), false},
        {"our own process", with([](WindowTraits& t) { t.processId = self; }), false},
        {"owned dialog", with([](WindowTraits& t) { t.owned = true; }), false},
        {"tool window", with([](WindowTraits& t) { t.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST; }), false},
    };
    for (const EligibleCase& c : cases) {
        EXPECT_EQ(isEligible(c.traits, self), c.eligible) << c.what;
    }
}

WindowCandidate row(const wchar_t* process, const wchar_t* title) {
    WindowCandidate c;
    c.processName = process;
    c.title = title;
    return c;
}

TEST(WindowMatch, SortsByProcessThenTitleByCodeUnits) {
    std::vector<WindowCandidate> rows = {
        row(L"b", L"a"),  row(L"ab", L"a"), row(L"a", L"z"), row(L"Я", L"a"),
        row(L"B", L"x"),  row(L"a", L"Y"),  row(L"a", L"y"), row(L"a", L"yy"),
    };
    sortCandidates(rows);
    std::vector<std::wstring> order;
    for (const WindowCandidate& c : rows) order.push_back(c.processName + L"|" + c.title);
    const std::vector<std::wstring> expected = {L"B|x", L"a|Y", L"a|y", L"a|yy", L"a|z", L"ab|a", L"b|a", L"Я|a"};
    EXPECT_EQ(order, expected);
}

}  // namespace

#include "core/GameTracker.h"
#include "core/Ticks.h"

#include "TestLog.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(GameTracker, AutoSwitchOnRequest) {
    struct Case {
        bool show, keepZoomOn, stretchWindowed;
        WindowMode mode;
        bool wanted;
    };
    const Case cases[] = {
        {false, false, false, WindowMode::Windowed, false},
        {true, false, false, WindowMode::Borderless, true},
        {false, true, false, WindowMode::Borderless, true},
        {false, false, true, WindowMode::Windowed, true},
        // The stretched whole-window view is for windowed games only.
        {false, false, true, WindowMode::Borderless, false},
        {false, false, true, WindowMode::ExclusiveSuspected, false},
        {false, false, true, WindowMode::Unknown, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wantsAutoSwitchOn(c.show, c.keepZoomOn, c.stretchWindowed, c.mode), c.wanted)
            << c.show << c.keepZoomOn << c.stretchWindowed << static_cast<int>(c.mode);
    }
}

TEST(GameTracker, FullCheckOfTheTrackedWindow) {
    struct Case {
        bool magnifying, rectRead, rectUnchanged;
        uint32_t sinceCheck;
        bool due;
    };
    const Case cases[] = {
        // Off: once a second, whatever the rectangle (it is not read then).
        {false, false, false, 999, false},
        {false, false, false, 1000, true},
        // On: a moved or resized window is followed in the tick that sees it.
        {true, true, false, 0, true},
        // A window whose rectangle cannot be read may be gone: checked at once.
        {true, false, false, 0, true},
        // Unchanged: its mode (a game turning exclusive keeps its rectangle) within 100 ms.
        {true, true, true, 99, false},
        {true, true, true, 100, true},
        {true, true, true, 5000, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fullTrackCheckDue(c.magnifying, c.rectRead, c.rectUnchanged, c.sinceCheck), c.due)
            << c.magnifying << c.rectRead << c.rectUnchanged << " " << c.sinceCheck;
    }
}

TEST(GameTracker, TickIntervalsSurviveTheWrap) {
    // 256 ms up to the wrap and 100 after it.
    EXPECT_EQ(ticksSince(100, 0xFFFFFF00u), 356u);
    // The first search after start, with no search before it (tick 0), runs at once, also on a
    // machine up for more than 24.8 days, where a signed difference would be negative.
    EXPECT_GE(ticksSince(0xF0000000u, 0), 400u);
}

// One game window on a desktop of two monitors, as the tracker's questions see it.
class FakeGameWindows final : public GameWindows {
public:
    HWND const window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4242));
    HMONITOR const left = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x1));
    HMONITOR const right = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x2));

    // On screen and what the finder would report; gone when it is closed.
    bool open = true;
    bool minimised = false;
    WindowClassification state{WindowMode::Windowed, RECT{100, 100, 900, 700}, RECT{0, 0, 1920, 1080}, left};

    int finds = 0;
    // The targets of each find.
    std::vector<std::vector<GameTarget>> targets;

    std::vector<TargetMatch> find(const std::vector<GameTarget>& wanted) override {
        ++finds;
        targets.push_back(wanted);
        return std::vector<TargetMatch>(wanted.size(), TargetMatch{found(), 0});
    }
    GameWindow found() const {
        GameWindow found;
        if (!open) return found;
        found.window = window;
        found.processId = 77;
        found.title = L"Demo";
        found.processName = L"demo";
        found.unusable = minimised;
        found.windowRect = state.windowRect;
        found.monitorRect = state.monitorRect;
        found.monitor = state.monitor;
        found.mode = state.mode;
        return found;
    }
    bool usable(HWND w) override { return open && !minimised && w == window; }
    WindowClassification classify(HWND w) override { return open && w == window ? state : WindowClassification{}; }
    bool windowRect(HWND w, RECT& rect) override {
        if (!open || w != window) return false;
        rect = state.windowRect;
        return true;
    }
    HWND foreground() override { return window; }
    std::optional<WindowFacts> facts(HWND) override { return std::nullopt; }
};

// The change as words, "checked moved resized" or "nothing".
std::string describe(const GameChange& change) {
    const std::pair<bool, const char*> parts[] = {
        {change.found.window != nullptr, "found"}, {change.lost, "lost"},       {change.checked, "checked"},
        {change.moved, "moved"},                   {change.resized, "resized"}, {change.modeChanged, "mode"},
        {change.monitorChanged, "monitor"}};
    std::string text;
    for (const auto& [on, name] : parts)
        if (on) text += text.empty() ? name : std::string(" ") + name;
    return text.empty() ? "nothing" : text;
}

// The owner's part, as the application plays it: adopt what was found, forget what was lost.
GameChange step(GameTracker& tracker, uint32_t now, bool magnifying) {
    GameChange change = tracker.update(now, magnifying);
    if (change.found.window) tracker.adopt(change.found, change.profile);
    if (change.lost) tracker.forget();
    return change;
}

TEST(GameTracker, FollowsAWindowFromFoundToLost) {
    FakeGameWindows windows;
    GameTracker tracker(windows);
    tracker.setTargets({GameTarget{L"demo", L"", L""}}, 0);

    // Each case waits `wait` ms after the one before, magnifying.
    struct Case {
        const char* what;
        uint32_t wait;
        void (*change)(FakeGameWindows&);
        const char* expected;
    };
    const Case cases[] = {
        {"found", 0, [](FakeGameWindows&) {}, "found"},
        {"left alone", 50, [](FakeGameWindows&) {}, "nothing"},
        {"moved", 1, [](FakeGameWindows& w) { OffsetRect(&w.state.windowRect, 40, 30); },
         "checked moved"},
        {"resized", 1, [](FakeGameWindows& w) { w.state.windowRect.right += 200; },
         "checked resized"},
        {"turned borderless", 1,
         [](FakeGameWindows& w) {
             w.state.windowRect = w.state.monitorRect;
             w.state.mode = WindowMode::Borderless;
         },
         "checked moved resized mode"},
        // A game turning exclusive keeps its rectangle: seen within the magnifying interval.
        {"turned exclusive", kMagnifyingTrackCheckIntervalMs,
         [](FakeGameWindows& w) { w.state.mode = WindowMode::ExclusiveSuspected; },
         "checked mode"},
        {"dragged to the other monitor", 1,
         [](FakeGameWindows& w) {
             w.state = {WindowMode::Windowed, RECT{2020, 100, 2820, 700}, RECT{1920, 0, 3840, 1080}, w.right};
         },
         "checked moved resized mode monitor"},
        {"minimised", 1,
         [](FakeGameWindows& w) {
             w.minimised = true;
             w.state.windowRect = RECT{-32000, -32000, -31840, -31972};
         },
         "lost"},
    };
    uint32_t now = 5000;
    for (const Case& c : cases) {
        now += c.wait;
        c.change(windows);
        const GameChange change = step(tracker, now, true);
        EXPECT_EQ(describe(change), c.expected) << c.what;
    }
    EXPECT_EQ(tracker.game().window, nullptr);
    EXPECT_EQ(windows.finds, 1);
}

TEST(GameTracker, KeepsTheFoundWindowsRecord) {
    FakeGameWindows windows;
    GameTracker tracker(windows);
    step(tracker, 1000, false);
    const GameWindow& game = tracker.game();
    EXPECT_EQ(game.window, windows.window);
    EXPECT_EQ(game.processId, 77u);
    EXPECT_EQ(game.title, L"Demo");
    EXPECT_EQ(game.monitor, windows.left);
    EXPECT_EQ(game.mode, WindowMode::Windowed);

    // A check updates the geometry and the mode and keeps who the window is.
    windows.state = {WindowMode::Borderless, RECT{1920, 0, 3840, 1080}, RECT{1920, 0, 3840, 1080}, windows.right};
    step(tracker, 1000 + kIdleTrackCheckIntervalMs, false);
    EXPECT_EQ(game.window, windows.window);
    EXPECT_EQ(game.title, L"Demo");
    EXPECT_EQ(game.monitor, windows.right);
    EXPECT_EQ(game.mode, WindowMode::Borderless);
    EXPECT_EQ(game.windowRect.left, 1920);
    EXPECT_EQ(game.monitorRect.right, 3840);
}

TEST(GameTracker, ChecksTheTrackedWindowWhenDue) {
    struct Case {
        const char* what;
        bool magnifying;
        uint32_t after;
        void (*change)(FakeGameWindows&);
        bool checked, lost;
    };
    const Case cases[] = {
        {"off, within the second", false, kIdleTrackCheckIntervalMs - 1, [](FakeGameWindows&) {}, false, false},
        {"off, a second later", false, kIdleTrackCheckIntervalMs, [](FakeGameWindows&) {}, true, false},
        // The rectangle is not read while off: a moved window waits for the next check.
        {"off, moved", false, 1, [](FakeGameWindows& w) { OffsetRect(&w.state.windowRect, 5, 0); }, false, false},
        {"off, closed", false, 1, [](FakeGameWindows& w) { w.open = false; }, false, false},
        {"off, closed, a second later", false, kIdleTrackCheckIntervalMs, [](FakeGameWindows& w) { w.open = false; },
         false, true},
        {"on, unchanged", true, kMagnifyingTrackCheckIntervalMs - 1, [](FakeGameWindows&) {}, false, false},
        {"on, unchanged, later", true, kMagnifyingTrackCheckIntervalMs, [](FakeGameWindows&) {}, true, false},
        {"on, moved", true, 1, [](FakeGameWindows& w) { OffsetRect(&w.state.windowRect, 5, 0); }, true, false},
        {"on, closed", true, 1, [](FakeGameWindows& w) { w.open = false; }, false, true},
    };
    for (const Case& c : cases) {
        FakeGameWindows windows;
        GameTracker tracker(windows);
        const uint32_t start = 0xFFFFFF00u;  // the intervals run across the tick count's wrap
        ASSERT_NE(step(tracker, start, c.magnifying).found.window, nullptr) << c.what;
        c.change(windows);
        const GameChange change = tracker.update(start + c.after, c.magnifying);
        EXPECT_EQ(change.checked, c.checked) << c.what;
        EXPECT_EQ(change.lost, c.lost) << c.what;
    }
}

TEST(GameTracker, LooksForTheGameEveryFewHundredMilliseconds) {
    FakeGameWindows windows;
    windows.open = false;
    GameTracker tracker(windows);
    tracker.setTargets({GameTarget{L"first", L"", L""}}, 0);
    // At once after start, also when the machine has been up for weeks.
    const uint32_t start = 0xF0000000u;
    step(tracker, start, false);
    step(tracker, start + kDiscoveryIntervalMs - 1, false);
    EXPECT_EQ(windows.finds, 1);
    step(tracker, start + kDiscoveryIntervalMs, false);
    EXPECT_EQ(windows.finds, 2);

    // A new target is looked for in the next update.
    tracker.setTargets({GameTarget{L"second", L"", L"Override"}}, 0);
    step(tracker, start + kDiscoveryIntervalMs + 1, false);
    ASSERT_EQ(windows.finds, 3);
    ASSERT_EQ(windows.targets.back().size(), 1u);
    EXPECT_EQ(windows.targets.back().front().processName, L"second");
    EXPECT_EQ(windows.targets.back().front().titleOverride, L"Override");

    // Found and tracked: no more searching, only checks.
    windows.open = true;
    const uint32_t found = start + 2 * kDiscoveryIntervalMs + 1;
    EXPECT_NE(step(tracker, found, false).found.window, nullptr);
    step(tracker, found + 10 * kIdleTrackCheckIntervalMs, true);
    EXPECT_EQ(windows.finds, 4);
}

TEST(GameTracker, ALostWindowStaysTheGameUntilForgotten) {
    FakeGameWindows windows;
    GameTracker tracker(windows);
    step(tracker, 1000, true);
    windows.open = false;
    // The owner switches off while the window is still the game (letting go of its buttons).
    EXPECT_TRUE(tracker.update(5000, true).lost);
    EXPECT_TRUE(tracker.update(5001, true).lost);
    EXPECT_EQ(tracker.game().window, windows.window);
    tracker.forget();
    EXPECT_EQ(tracker.game().window, nullptr);

    // The owner asks again in the same tick: a window there already is found at once.
    windows.open = true;
    EXPECT_EQ(tracker.update(5001, false).found.window, windows.window);
    EXPECT_EQ(windows.finds, 2);
}

TEST(GameTracker, AMinimisedGameIsNotTrackedAndWarnedOfEveryFewSeconds) {
    const TestLog log{L"tracker.log"};
    log.start();
    FakeGameWindows windows;
    windows.minimised = true;
    GameTracker tracker(windows);
    const std::string warning = logLine("WARN", L"Окно игры свёрнуто");
    uint32_t now = 10000;
    for (; now <= 10000 + kUnusableWarningIntervalMs; now += kDiscoveryIntervalMs) {
        EXPECT_EQ(step(tracker, now, false).found.window, nullptr);
    }
    EXPECT_EQ(countOf(log.text(), warning), 1u);
    EXPECT_EQ(tracker.game().window, nullptr);
    step(tracker, now, false);
    EXPECT_EQ(countOf(log.text(), warning), 2u);

    windows.minimised = false;
    EXPECT_NE(step(tracker, now + kDiscoveryIntervalMs, false).found.window, nullptr);
}

// Several games and other windows on one desktop, topmost first; any of them may be in front.
class FakeDesktop final : public GameWindows {
public:
    struct Window {
        HWND window;
        std::wstring process;
        bool ours = false;
    };
    static HWND handle(uintptr_t value) { return reinterpret_cast<HWND>(value); }
    const HWND pixel = handle(0x10), strategy = handle(0x20), notepad = handle(0x30), settings = handle(0x40);
    std::vector<Window> windows{{pixel, L"PixelGame"}, {strategy, L"StrategyGame"}, {notepad, L"notepad"},
                                {settings, L"Lumenvik", true}};
    HWND front = nullptr;

    int finds = 0;
    int factReads = 0;
    int foregroundAsks = 0;

    std::vector<TargetMatch> find(const std::vector<GameTarget>& targets) override {
        ++finds;
        std::vector<WindowFacts> seen;
        std::vector<HWND> handles;
        for (const Window& w : windows) {
            if (w.ours) continue;
            seen.push_back(factsOf(w));
            handles.push_back(w.window);
        }
        const std::vector<int> best = bestMatchPerTarget(seen, targets);
        std::vector<TargetMatch> matches(targets.size());
        for (size_t t = 0; t < targets.size(); ++t) {
            if (best[t] < 0) continue;
            const size_t i = static_cast<size_t>(best[t]);
            matches[t].zOrder = i;
            matches[t].window.window = handles[i];
            matches[t].window.processName = seen[i].processName;
            matches[t].window.windowRect = seen[i].rect;
            matches[t].window.mode = WindowMode::Windowed;
        }
        return matches;
    }
    bool usable(HWND w) override { return at(w) != nullptr; }
    WindowClassification classify(HWND w) override {
        return at(w) ? WindowClassification{WindowMode::Windowed, kRect, RECT{0, 0, 1920, 1080}, nullptr}
                     : WindowClassification{};
    }
    bool windowRect(HWND w, RECT& rect) override {
        rect = kRect;
        return at(w) != nullptr;
    }
    HWND foreground() override {
        ++foregroundAsks;
        return front;
    }
    std::optional<WindowFacts> facts(HWND w) override {
        ++factReads;
        const Window* window = at(w);
        if (!window || window->ours) return std::nullopt;
        return factsOf(*window);
    }

private:
    static constexpr RECT kRect{100, 100, 900, 700};
    static WindowFacts factsOf(const Window& w) { return WindowFacts{w.process, w.process + L" window", kRect}; }
    const Window* at(HWND w) const {
        for (const Window& window : windows)
            if (window.window == w) return &window;
        return nullptr;
    }
};

std::vector<GameTarget> targetsFor(std::initializer_list<const wchar_t*> processes) {
    std::vector<GameTarget> targets;
    for (const wchar_t* process : processes) targets.push_back(GameTarget{process, L"", L""});
    return targets;
}

TEST(GameTracker, OneWalkPerDiscoveryTickForAnyNumberOfProfiles) {
    for (const size_t count : {size_t{1}, size_t{2}, size_t{20}}) {
        FakeDesktop desktop;
        // No profile's game runs: every tick searches.
        std::vector<GameTarget> targets(count, GameTarget{L"ShooterGame", L"", L""});
        GameTracker tracker(desktop);
        tracker.setTargets(targets, 0);
        uint32_t now = 1000;
        for (int tick = 0; tick < 5; ++tick, now += kDiscoveryIntervalMs) {
            step(tracker, now, false);
            // Ticks in between only wait.
            step(tracker, now + kDiscoveryIntervalMs / 2, false);
        }
        EXPECT_EQ(desktop.finds, 5) << count << " profiles";
        // Nothing is read of the window in front while no game is tracked.
        EXPECT_EQ(desktop.factReads, 0) << count << " profiles";
        // One profile has no other game to come to the front.
        EXPECT_EQ(desktop.foregroundAsks == 0, count == 1) << count << " profiles";
    }
}

TEST(GameTracker, TheProfileOfTheGameInFrontIsTheOneFound) {
    FakeDesktop desktop;
    GameTracker tracker(desktop);
    tracker.setTargets(targetsFor({L"ShooterGame", L"PixelGame", L"StrategyGame"}), 0);
    uint32_t now = 1000;

    // Nothing in front yet: the game highest in z-order.
    GameChange change = step(tracker, now, false);
    EXPECT_EQ(change.found.window, desktop.pixel);
    EXPECT_EQ(change.profile, 1u);

    // Each case happens 10 ms after the one before: the discovery interval never elapses, so
    // whatever is found is found because of what came to the front.
    struct Case {
        const char* what;
        HWND front;
        HWND found;  // none: nothing reported
        size_t profile;
        int finds;
        int factReads;
    };
    const Case cases[] = {
        {"the other game comes to the front", desktop.strategy, desktop.strategy, 2, 2, 1},
        {"it stays in front", desktop.strategy, nullptr, 0, 2, 1},
        {"the settings window in front reads nothing", desktop.settings, nullptr, 0, 2, 2},
        {"another application in front is read once, not searched for", desktop.notepad, nullptr, 0, 2, 3},
        {"the same application still in front", desktop.notepad, nullptr, 0, 2, 3},
        {"the tracked game back in front reads nothing", desktop.strategy, nullptr, 0, 2, 3},
        {"the first game back in front", desktop.pixel, desktop.pixel, 1, 3, 4},
        {"no window in front", nullptr, nullptr, 0, 3, 4},
    };
    for (const Case& c : cases) {
        now += 10;
        desktop.front = c.front;
        change = step(tracker, now, false);
        EXPECT_EQ(change.found.window, c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(change.profile, c.profile) << c.what;
        }
        EXPECT_EQ(desktop.finds, c.finds) << c.what;
        EXPECT_EQ(desktop.factReads, c.factReads) << c.what;
    }
}

TEST(GameTracker, ASearchChoosesTheGameLastInFront) {
    FakeDesktop desktop;
    GameTracker tracker(desktop);
    tracker.setTargets(targetsFor({L"PixelGame", L"StrategyGame"}), 0);
    // The strategy game was in front, then another application; no game is tracked meanwhile,
    // as when the player closed one game and started it again.
    desktop.front = desktop.strategy;
    desktop.windows.erase(desktop.windows.begin(), desktop.windows.begin() + 2);
    EXPECT_EQ(step(tracker, 1000, false).found.window, nullptr);
    desktop.front = desktop.notepad;
    step(tracker, 1010, false);
    desktop.windows.insert(desktop.windows.begin(),
                           {{desktop.pixel, L"PixelGame"}, {desktop.strategy, L"StrategyGame"}});
    const GameChange change = step(tracker, 1000 + kDiscoveryIntervalMs, false);
    EXPECT_EQ(change.found.window, desktop.strategy);
    EXPECT_EQ(change.profile, 1u);
}

TEST(GameTracker, TheGameInFrontWhenTheTargetsAreSetCountsAsInFront) {
    // At start a window of ours takes the front before the first search.
    FakeDesktop desktop;
    desktop.front = desktop.strategy;
    GameTracker tracker(desktop);
    tracker.setTargets(targetsFor({L"PixelGame", L"StrategyGame"}), 0);
    desktop.front = desktop.settings;
    const GameChange change = step(tracker, 1000, false);
    EXPECT_EQ(change.found.window, desktop.strategy);
    EXPECT_EQ(change.profile, 1u);
}

TEST(GameTracker, NewTargetsAreLookedForWhileAGameIsTracked) {
    FakeDesktop desktop;
    GameTracker tracker(desktop);
    tracker.setTargets(targetsFor({L"PixelGame"}), 0);
    ASSERT_EQ(step(tracker, 1000, false).found.window, desktop.pixel);

    // The strategy game's profile added, that game in front before: it takes over at once.
    desktop.front = desktop.strategy;
    step(tracker, 1010, false);
    tracker.setTargets(targetsFor({L"PixelGame", L"StrategyGame"}), 0);
    desktop.front = desktop.strategy;
    GameChange change = step(tracker, 1020, false);
    EXPECT_EQ(change.found.window, desktop.strategy);
    EXPECT_EQ(change.profile, 1u);

    // Targets that still choose the tracked game's profile leave it tracked.
    tracker.setTargets(targetsFor({L"ShooterGame", L"StrategyGame"}), 1);
    change = step(tracker, 1030, false);
    EXPECT_EQ(change.found.window, nullptr);
    EXPECT_EQ(tracker.game().window, desktop.strategy);
    EXPECT_EQ(desktop.finds, 3);
}

}  // namespace

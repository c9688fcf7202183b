/*
 * Finds the game windows of the targets, checks the tracked one and reports both as a GameChange.
 * An update first notes the window in front, which may set lookNow_, then searches, checks the
 * tracked window, or returns an empty change because nothing is due. The search hands the matches
 * and their places in front_ to chooseActiveProfile, with the index in targets_ serving as the
 * profile number. The owner answers a report through adopt or forget; until then the same window
 * stays tracked.
 */
#include "core/GameTracker.h"

#include "core/ActiveProfile.h"
#include "core/Ticks.h"
#include "text/Log.h"

#include <algorithm>

namespace {

class SystemGameWindows final : public GameWindows {
public:
    std::vector<TargetMatch> find(const std::vector<GameTarget>& targets) override { return findGameWindows(targets); }
    bool usable(HWND window) override { return isWindowUsable(window); }
    WindowClassification classify(HWND window) override { return classifyWindowMode(window); }
    bool windowRect(HWND window, RECT& rect) override { return GetWindowRect(window, &rect) != FALSE; }
    HWND foreground() override { return GetForegroundWindow(); }
    std::optional<WindowFacts> facts(HWND window) override {
        if (!isEligibleWindow(window)) return std::nullopt;
        RECT rect{};
        // An unreadable rectangle becomes an empty one, so the process name and title can still be
        // scored.
        if (!GetWindowRect(window, &rect)) rect = RECT{};
        return WindowFacts{processNameOf(processIdOf(window)), windowTitleOf(window), rect};
    }
};

LONG widthOf(const RECT& r) { return r.right - r.left; }
LONG heightOf(const RECT& r) { return r.bottom - r.top; }

}  // namespace

GameWindows& systemGameWindows() {
    static SystemGameWindows windows;
    return windows;
}

GameChange GameTracker::update(uint32_t now, bool magnifying) {
    // Runs before the lookNow_ test below, so that another profile's game coming to the front is
    // searched for in this same update.
    if (targets_.size() > 1) watchForeground();
    if (game_.window && lookNow_) {
        GameChange change = discover(now);
        if (change.found.window) return change;
    }
    if (game_.window) {
        RECT rect{};
        // While the magnifier is off the rectangle is not read and rectRead is false;
        // fullTrackCheckDue then goes by the elapsed time alone.
        const bool rectRead = magnifying && windows_.windowRect(game_.window, rect);
        if (!fullTrackCheckDue(magnifying, rectRead, rectRead && EqualRect(&rect, &game_.windowRect) != FALSE,
                               ticksSince(now, lastTrackCheckTick_)))
            return {};
    }
    lastTrackCheckTick_ = now;

    if (!game_.window) return discover(now);
    if (windows_.usable(game_.window)) return followTrackedGame();
    GameChange change;
    // Only reported: game_ still holds the window, so the owner can react to it before calling
    // forget.
    change.lost = true;
    return change;
}

GameChange GameTracker::discover(uint32_t now) {
    // lookNow_ skips the interval for one search; it is cleared even when that search finds
    // nothing.
    if (!lookNow_ && ticksSince(now, lastDiscoveryTick_) < kDiscoveryIntervalMs) return {};
    lookNow_ = false;
    lastDiscoveryTick_ = now;
    std::vector<TargetMatch> matches = windows_.find(targets_);
    std::vector<ProfileGame> games(matches.size());
    bool unusableSeen = false;
    for (size_t i = 0; i < matches.size(); ++i) {
        const WindowCandidate& candidate = matches[i].window;
        // The entry keeps its default, so that index i goes on matching the profile number.
        if (!candidate.window) continue;
        unusableSeen = unusableSeen || candidate.unusable;
        games[i] = ProfileGame{!candidate.unusable, matches[i].zOrder, frontRank(candidate.window)};
    }
    const size_t chosen = chooseActiveProfile(games, profile_);
    GameChange change;
    if (chosen >= games.size() || !games[chosen].found) {
        if (unusableSeen && !game_.window && ticksSince(now, lastUnusableWarningTick_) > kUnusableWarningIntervalMs) {
            lastUnusableWarningTick_ = now;
            Log::warn(L"Окно игры свёрнуто");
        }
        return change;
    }
    // The tracked game stays while its profile is still the one to choose.
    if (game_.window && chosen == profile_) return change;
    change.found = std::move(matches[chosen].window);
    change.profile = chosen;
    return change;
}

void GameTracker::watchForeground() {
    const HWND front = windows_.foreground();
    if (front == lastForeground_) return;
    // Null is remembered too, so a window that returns after a moment with none in front counts as
    // coming forward again.
    lastForeground_ = front;
    if (!front) return;
    // Erasing first keeps a window in the list only once: with A, B, C stored, C coming forward
    // gives C, A, B. A call adds at most one window, so a single pop_back holds the limit.
    std::erase(front_, front);
    front_.insert(front_.begin(), front);
    if (front_.size() > kFrontHistory) front_.pop_back();
    // Only a window that could be another profile's game is read, once each time it comes forward.
    if (!game_.window || front == game_.window) return;
    const std::optional<WindowFacts> facts = windows_.facts(front);
    if (!facts) return;
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (i != profile_ && matchScore(facts->processName, facts->title, facts->rect, targets_[i]) >= 0) {
            lookNow_ = true;
            return;
        }
    }
}

std::optional<size_t> GameTracker::frontRank(HWND window) const {
    const auto at = std::find(front_.begin(), front_.end(), window);
    if (at == front_.end()) return std::nullopt;
    return static_cast<size_t>(at - front_.begin());
}

GameChange GameTracker::followTrackedGame() {
    // Copied now because reclassifyGame overwrites all three in place.
    const RECT rectBefore = game_.windowRect;
    const HMONITOR monitorBefore = game_.monitor;
    const WindowMode modeBefore = game_.mode;
    reclassifyGame();
    GameChange change;
    change.checked = true;
    const RECT& rect = game_.windowRect;
    // Going from 0,0,1280,720 to 100,0,1380,720 counts as moved only; dragging just the right edge
    // counts as resized only.
    change.moved = rect.left != rectBefore.left || rect.top != rectBefore.top;
    change.resized = widthOf(rect) != widthOf(rectBefore) || heightOf(rect) != heightOf(rectBefore);
    change.modeChanged = game_.mode != modeBefore;
    change.monitorChanged = game_.monitor != monitorBefore;
    return change;
}

void GameTracker::setTargets(std::vector<GameTarget> targets, size_t active) {
    targets_ = std::move(targets);
    profile_ = active;
    lookNow_ = true;
    // At start the game the player has in front counts before a window of ours takes the front.
    if (targets_.size() > 1) watchForeground();
}

void GameTracker::reclassifyGame() {
    const WindowClassification now = windows_.classify(game_.window);
    game_.mode = now.mode;
    game_.windowRect = now.windowRect;
    game_.monitorRect = now.monitorRect;
    game_.monitor = now.monitor;
}

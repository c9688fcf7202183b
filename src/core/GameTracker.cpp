#include "core/GameTracker.h"

#include "core/Ticks.h"
#include "text/Log.h"

namespace {

class SystemGameWindows final : public GameWindows {
public:
    GameWindow find(const GameTarget& target) override { return findGameWindow(target); }
    bool usable(HWND window) override { return isWindowUsable(window); }
    WindowClassification classify(HWND window) override { return classifyWindowMode(window); }
    bool windowRect(HWND window, RECT& rect) override { return GetWindowRect(window, &rect) != FALSE; }
};

LONG widthOf(const RECT& r) { return r.right - r.left; }
LONG heightOf(const RECT& r) { return r.bottom - r.top; }

}  // namespace

GameWindows& systemGameWindows() {
    static SystemGameWindows windows;
    return windows;
}

GameChange GameTracker::update(uint32_t now, bool magnifying) {
    if (game_.window) {
        RECT rect{};
        const bool rectRead = magnifying && windows_.windowRect(game_.window, rect);
        if (!fullTrackCheckDue(magnifying, rectRead, rectRead && EqualRect(&rect, &game_.windowRect) != FALSE,
                               ticksSince(now, lastTrackCheckTick_)))
            return {};
    }
    lastTrackCheckTick_ = now;

    if (!game_.window) return discover(now);
    if (windows_.usable(game_.window)) return followTrackedGame();
    GameChange change;
    change.lost = true;
    return change;
}

GameChange GameTracker::discover(uint32_t now) {
    if (ticksSince(now, lastDiscoveryTick_) < kDiscoveryIntervalMs) return {};
    lastDiscoveryTick_ = now;
    GameChange change;
    GameWindow candidate = windows_.find(target_);
    if (!candidate.window) return change;
    if (candidate.unusable) {
        if (ticksSince(now, lastUnusableWarningTick_) > kUnusableWarningIntervalMs) {
            lastUnusableWarningTick_ = now;
            Log::warn(L"Окно игры свёрнуто");
        }
        return change;
    }
    change.found = std::move(candidate);
    return change;
}

GameChange GameTracker::followTrackedGame() {
    const RECT rectBefore = game_.windowRect;
    const HMONITOR monitorBefore = game_.monitor;
    const WindowMode modeBefore = game_.mode;
    reclassifyGame();
    GameChange change;
    change.checked = true;
    const RECT& rect = game_.windowRect;
    change.moved = rect.left != rectBefore.left || rect.top != rectBefore.top;
    change.resized = widthOf(rect) != widthOf(rectBefore) || heightOf(rect) != heightOf(rectBefore);
    change.modeChanged = game_.mode != modeBefore;
    change.monitorChanged = game_.monitor != monitorBefore;
    return change;
}

void GameTracker::setTarget(GameTarget target) {
    target_ = std::move(target);
    lastDiscoveryTick_ = 0;
}

void GameTracker::reclassifyGame() {
    const WindowClassification now = windows_.classify(game_.window);
    game_.mode = now.mode;
    game_.windowRect = now.windowRect;
    game_.monitorRect = now.monitorRect;
    game_.monitor = now.monitor;
}

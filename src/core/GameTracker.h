#pragma once

#include "core/LoopWait.h"
#include "target/GameFinder.h"
#include "target/WindowMatch.h"
#include "target/WindowMode.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The application's record of the game window it serves; the empty record when none is tracked.
using GameWindow = WindowCandidate;

constexpr uint32_t kDiscoveryIntervalMs = 400;
// How often the tracked window is checked in full (usable, mode, monitor) while the magnifier is
// off. Under Wine one check costs about 0.15 ms of window-manager calls, as much as a tenth of an
// idle second's whole work when done four times a second; switching on checks afresh anyway.
constexpr uint32_t kIdleTrackCheckIntervalMs = 1000;
// While magnifying, the full check runs when the window's rectangle changed and at least this
// often: every tick it was most of the main thread's work, and a game that turns exclusive keeps
// its rectangle.
constexpr uint32_t kMagnifyingTrackCheckIntervalMs = 100;
constexpr uint32_t kUnusableWarningIntervalMs = 3000;

// Whether this tick checks the tracked window in full. While magnifying the tick reads the
// window's rectangle first (rectRead false: it could not, the window may be gone).
constexpr bool fullTrackCheckDue(bool magnifying, bool rectRead, bool rectUnchanged, uint32_t msSinceFullCheck) {
    if (!magnifying) return msSinceFullCheck >= kIdleTrackCheckIntervalMs;
    return !rectRead || !rectUnchanged || msSinceFullCheck >= kMagnifyingTrackCheckIntervalMs;
}

// Whether adopting a window asks the tick to switch the magnifier on by itself: the "--show"
// request, keepZoomOn, or a windowed game shown stretched over its monitor.
constexpr bool wantsAutoSwitchOn(bool autoStartRequested, bool keepZoomOn, bool stretchWindowed,
                                 WindowMode mode) {
    return autoStartRequested || keepZoomOn || (stretchWindowed && mode == WindowMode::Windowed);
}

// What one update saw. The owner decides what is tracked: it adopts the window found and forgets
// the one lost, after reacting while that one is still the game. The four differences compare a
// full check of the tracked window with the check before it.
struct GameChange {
    GameWindow found;      // the empty record when nothing was found
    size_t profile = 0;    // whose target `found` is, counted as the targets are
    bool lost = false;     // the tracked window is gone or unusable
    bool checked = false;  // the tracked window was checked in full
    bool moved = false;
    bool resized = false;
    bool modeChanged = false;
    bool monitorChanged = false;
};

// The window manager's answers the tracker asks for.
class GameWindows {
public:
    virtual ~GameWindows() = default;
    // Every target's best window, from one walk over the windows.
    virtual std::vector<TargetMatch> find(const std::vector<GameTarget>& targets) = 0;
    virtual bool usable(HWND window) = 0;
    virtual WindowClassification classify(HWND window) = 0;
    virtual bool windowRect(HWND window, RECT& rect) = 0;
    // None when no window is in front.
    virtual HWND foreground() = 0;
    // What a target's score reads of the window; none for a window that is not eligible (one of
    // ours, for instance).
    virtual std::optional<WindowFacts> facts(HWND window) = 0;
};

// The real window manager, through the game finder.
GameWindows& systemGameWindows();

// Looks for the game window of every profile's target while none is tracked, and watches the
// tracked one: whether it is still usable, where it is, on which monitor and in which mode. With
// several targets it also watches which window is in front, so that another profile's game that
// comes to the front is reported as found. It reports what changed and leaves the reactions to
// its owner.
class GameTracker {
public:
    explicit GameTracker(GameWindows& windows = systemGameWindows()) : windows_(windows) {}

    // now is GetTickCount. While the magnifier is off the checks of the tracked window can wait;
    // while it is on, a moved window is followed in the update that sees it.
    GameChange update(uint32_t now, bool magnifying);

    // One target per profile, `active` the profile the owner runs with. The next update looks for
    // the games at once, while one is tracked too; the window in front now counts as in front.
    void setTargets(std::vector<GameTarget> targets, size_t active);

    const GameWindow& game() const { return game_; }
    // `profile` is whose target the window was found for.
    void adopt(GameWindow window, size_t profile) {
        game_ = std::move(window);
        profile_ = profile;
    }
    void forget() { game_ = GameWindow{}; }
    // Reads the tracked window's rectangle, monitor and mode again.
    void reclassifyGame();
    // When an update next has work while the magnifier is off: the tracked window's check, or the
    // next search while none is tracked.
    DueTick nextCheckDue() const {
        return game_.window ? lastTrackCheckTick_ + kIdleTrackCheckIntervalMs : lastDiscoveryTick_ + kDiscoveryIntervalMs;
    }

private:
    GameChange followTrackedGame();
    GameChange discover(uint32_t now);
    void watchForeground();
    std::optional<size_t> frontRank(HWND window) const;

    GameWindows& windows_;
    std::vector<GameTarget> targets_{GameTarget{}};
    size_t profile_ = 0;
    GameWindow game_;
    // The windows last in front, the latest first; a few are enough to tell the games apart.
    static constexpr size_t kFrontHistory = 16;
    std::vector<HWND> front_;
    HWND lastForeground_ = nullptr;
    // Another profile's game may have come to the front, or the targets changed: the next update
    // looks at once, while a game is tracked too.
    bool lookNow_ = true;
    uint32_t lastDiscoveryTick_ = 0;
    uint32_t lastTrackCheckTick_ = 0;
    uint32_t lastUnusableWarningTick_ = 0;
};

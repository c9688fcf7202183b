/*
 * Keeps the application's game record up to date: trackGame refreshes a usable window, or drops a
 * lost one and searches for another at a limited rate. A window found goes through adoptGame,
 * which may also ask for an automatic switch-on. captureNoticeShown is shared by adopting and
 * following, so that one stay in suspected exclusive mode shows the notice once.
 */
#include "app/MagnifierApp.h"

#include "core/Ticks.h"
#include "target/GameFinder.h"
#include "text/Log.h"
#include "text/UiText.h"

namespace {

// When the last "game window minimised" warning was written; process-wide, 0 at start.
uint32_t lastUnusableWarningTick = 0;

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void MagnifierApp::trackGame() {
    if (game.window && isWindowUsable(game.window)) {
        followTrackedGame();
        return;
    }
    // The search below follows in the same call, so a replacement can be adopted at once if the
    // discovery interval has passed.
    if (game.window) dropGame();

    const uint32_t now = GetTickCount();
    if (ticksSince(now, lastDiscoveryTick) < kDiscoveryIntervalMs) return;
    lastDiscoveryTick = now;
    WindowCandidate candidate = findGameWindow(gameTarget);
    if (!candidate.window) return;
    if (candidate.unusable) {
        if (ticksSince(now, lastUnusableWarningTick) > kUnusableWarningIntervalMs) {
            lastUnusableWarningTick = now;
            Log::warn(L"Окно игры свёрнуто");
        }
        // A minimised game is not adopted; the search repeats after the interval until its window
        // is usable.
        return;
    }
    adoptGame(std::move(candidate));
}

void MagnifierApp::followTrackedGame() {
    const WindowClassification now = classifyWindowMode(game.window);
    game.mode = now.mode;
    // Compared before the next line overwrites the old rectangle.
    const bool moved = !sameRect(now.windowRect, game.windowRect);
    game.windowRect = now.windowRect;
    game.monitorRect = now.monitorRect;
    if (now.monitor != game.monitor || moved) game.monitor = now.monitor;

    if (game.mode == WindowMode::ExclusiveSuspected) {
        if (!captureNoticeShown) {
            captureNoticeShown = true;
            notice.show(game.monitor, uiText(73), kCaptureNoticeMs);
        }
    } else {
        // Leaving the mode arms the notice again for the next time it is entered.
        captureNoticeShown = false;
    }
}

void MagnifierApp::adoptGame(WindowCandidate candidate) {
    game = std::move(candidate);
    // The candidate has been moved from, so everything below reads the record.
    const RECT& r = game.windowRect;
    Log::info(L"Найдено окно игры: hwnd=%p pid=%u process='%s' title='%s' mode=%s rect=%d,%d %dx%d",
              static_cast<void*>(game.window), static_cast<unsigned>(game.processId), game.processName.c_str(),
              game.title.c_str(), windowModeName(game.mode), static_cast<int>(r.left), static_cast<int>(r.top),
              static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));

    if (wantsAutoSwitchOn(autoStartRequested, settings.keepZoomOn, settings.stretchWindowed, game.mode)) {
        requestAutoSwitchOn();
        // The start request serves one adoption only, while the two settings are asked again at
        // each.
        autoStartRequested = false;
    }
    if (game.mode == WindowMode::ExclusiveSuspected) {
        captureNoticeShown = true;
        notice.show(game.monitor, uiText(73), kCaptureNoticeMs);
    }
}

void MagnifierApp::requestAutoSwitchOn() {
    autoEnablePending = true;
    lastAutoEnableTick = 0;
    autoEnableFailures = 0;
}

void MagnifierApp::dropGame() {
    game = GameWindow{};
    Log::warn(L"Окно игры потеряно");
}

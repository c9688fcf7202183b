/*
 * Checks the arithmetic and decisions behind moving the cursor, panning, changing the pan speed,
 * pausing on loss of focus and pinning the cursor. The functions get their state as arguments and
 * hand back the new values, so the tests need no window and no real clock: ticks and foreground
 * windows are plain numbers in tables. Where state must last over several steps, as with the carry
 * or repeated speed changes, the test feeds each result into the next call.
 */
#include "core/CursorMotion.h"
#include "core/FocusWatch.h"
#include "core/PanSpeed.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CursorCarry, FractionsAccumulateUntilAWholePixel) {
    // Sensitivity 0.3 at a fit scale of 1: one-count moves give 0.3, 0.6, 0.9, 1.2.
    POINT cursor{100, 50};
    // Must outlive the loop's single steps: with a fresh carry each time, moves of 0.3 would never
    // add up to a pixel.
    FloatPair carry;
    std::vector<LONG> xs;
    for (int i = 0; i < 4; ++i) {
        const FloatPair d = mouseToCursorDelta(1.0f, -1.0f, 0.3f, {1.0f, 1.0f});
        cursor = advanceCursor(cursor, carry, d.x, d.y);
        xs.push_back(cursor.x);
    }
    EXPECT_EQ(xs, (std::vector<LONG>{100, 100, 100, 101}));
    // The y axis mirrors x: -1.2 is cut to -1, leaving -0.2, so the carry keeps the sign of the
    // movement.
    EXPECT_EQ(cursor.y, 49);
    EXPECT_NEAR(carry.x, 0.2f, 1e-5);
    EXPECT_NEAR(carry.y, -0.2f, 1e-5);

    struct Case {
        LONG position;
        float carry, delta;
        LONG expected;
        float carryAfter;
    };
    // Only the sum of carry and delta is truncated, not the position with it. In the second row
    // 0.5 - 1.0 = -0.5 moves nothing and stays as carry; truncating 10 - 0.5 would give 9. In the
    // third, -0.5 - 0.75 = -1.25 moves by -1 and leaves -0.25.
    const Case cases[] = {
        {10, 0.0f, 2.75f, 12, 0.75f},
        {10, 0.5f, -1.0f, 10, -0.5f},  // truncated toward zero
        {10, -0.5f, -0.75f, 9, -0.25f},
        {-5, 0.0f, -0.9f, -5, -0.9f},
    };
    for (const Case& c : cases) {
        // advanceWithCarry updates the carry in place, so it gets a copy of the constant row's
        // value.
        float carryNow = c.carry;
        EXPECT_EQ(advanceWithCarry(c.position, carryNow, c.delta), c.expected) << c.delta;
        EXPECT_NEAR(carryNow, c.carryAfter, 1e-5) << c.delta;
    }
}

TEST(CursorCarry, MouseDeltaIsDividedByTheFitScaleOfAtLeastATenth) {
    struct Case {
        float dx, sensitivity;
        FloatPair scale;
        float expected;
    };
    // The first row is 10 * 1 / 2 = 5. In the last, the scale 0.01 is raised to 0.1, giving 10 /
    // 0.1 = 100 instead of 1000.
    const Case cases[] = {{10, 1, {2, 2}, 5}, {10, 0.5f, {1, 1}, 5}, {10, 1, {0.01f, 0.01f}, 100}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(mouseToCursorDelta(c.dx, c.dx, c.sensitivity, c.scale).x, c.expected);
}

TEST(PanMotion, KeysAndStickAtPanSpeedMouseAtSensitivity) {
    PanInput right;
    right.keyX = 1;
    // Holding the right arrow at zoom 4 with the defaults moves 900 / 4 = 225 source pixels a second.
    FloatPair total;
    for (int i = 0; i < 100; ++i) {
        // Each step covers 900 * 0.01 = 9 pixels, 2.25 after the zoom, and a hundred steps make up
        // the second.
        const FloatPair d = panMotion(right, 900, 1, 0.01f);
        total.x += d.x / 4;
    }
    EXPECT_NEAR(total.x, 225, 0.01);

    PanInput mixed;
    mixed.keyY = -1;
    mixed.mouseDx = 10;
    mixed.mouseDy = 4;
    mixed.stickX = 0.5f;
    // The sources add up on each axis: x is 5 from the mouse plus 22.5 from the half-tilted stick,
    // y is -45 from the key plus 2 from the mouse. The mouse part has no time factor.
    const FloatPair d = panMotion(mixed, 900, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(d.x, 5 + 900 * 0.5f * 0.05f);
    EXPECT_FLOAT_EQ(d.y, -900 * 0.05f + 2);
}

TEST(PanSpeed, StepsWithinTheRangeAndTheSensitivityFollows) {
    struct Case {
        float speed, sensitivity;
        int direction;
        float expectedSpeed, expectedSensitivity;
    };
    // The sensitivity is scaled by new speed over old speed, using the speed after clamping: 3500
    // + 150 is cut to 3600, so the factor is 3600 / 3500. The result is then held between 0.2 and
    // 4: 3.9 * 1050 / 900 = 4.55 becomes 4.
    const Case cases[] = {
        {900, 1.0f, -1, 750, 0.8333333f},
        {150, 0.25f, -1, 150, 0.25f},    // at the minimum: nothing moves
        {300, 0.3f, -1, 150, 0.2f},      // 0.15 raised to 0.2
        {3600, 1.0f, +1, 3600, 1.0f},    // at the maximum the sensitivity stays
        {3500, 1.0f, +1, 3600, 1.0285714f},
        {900, 3.9f, +1, 1050, 4.0f},     // capped at 4
        {100, 1.0f, +1, 250, 2.5f},      // below the minimum comes back into the range
        {900, 1.0f, 0, 900, 1.0f},
        {0, 1.0f, +1, 150, 1.0f},        // no old speed to scale from
    };
    for (const Case& c : cases) {
        const PanSpeedChange change = changedPanSpeed(c.speed, c.sensitivity, c.direction, 150, 150, 3600);
        EXPECT_FLOAT_EQ(change.panSpeed, c.expectedSpeed) << c.speed << " " << c.direction;
        EXPECT_NEAR(change.mouseSensitivity, c.expectedSensitivity, 1e-5) << c.speed << " " << c.direction;
    }
    // Repeated presses from the defaults end at 150 with the sensitivity raised to 0.2.
    PanSpeedChange change{900, 1.0f};
    // Five presses go from 900 down to 150; the other five must change nothing. Scaling alone
    // would leave the sensitivity at 150 / 900, about 0.167, which is below the lower limit.
    for (int i = 0; i < 10; ++i) change = changedPanSpeed(change.panSpeed, change.mouseSensitivity, -1, 150, 150, 3600);
    EXPECT_FLOAT_EQ(change.panSpeed, 150);
    EXPECT_FLOAT_EQ(change.mouseSensitivity, 0.2f);
}

TEST(FocusWatch, PausesForAForeignWindowOrTheSettingsWindowAndResumesOnTheGame) {
    // onWithGame: on, not in play mode, a game tracked; applies: and a stretched windowed game.
    struct Case {
        const char* what;
        bool applies, onWithGame, paused, forSettings;
        Foreground foreground;
        // A since of 0 means that no foreign spell is running, which is why a spell beginning at
        // tick 0 is recorded as 1. Elapsed time is an unsigned difference, so it survives the tick
        // wrap: 150 - 0xFFFFFF00 gives 406, well over 200 ms.
        uint32_t now, since;
        // Leaving a pause takes one of two forms: Resume while the magnifier is still on with a
        // game, ClearPause once it is not.
        FocusAction action;
        uint32_t sinceAfter;
        // Tells the two kinds of pause apart. A settings pause ends when the settings window is
        // hidden, while a pause for another program ignores an empty foreground. Clicking another
        // program turns the first kind into the second if the watch applies, without a new action;
        // opening the settings does not turn the second into the first.
        bool forSettingsAfter;
    };
    using A = FocusAction;
    using F = Foreground;
    const Case cases[] = {
        {"foreign appears", true, true, false, false, F::Foreign, 1000, 0, A::None, 1000, false},
        {"still under 200 ms", true, true, false, false, F::Foreign, 1199, 1000, A::None, 1000, false},
        {"200 ms reached", true, true, false, false, F::Foreign, 1200, 1000, A::Pause, 0, false},
        {"back before 200 ms", true, true, false, false, F::Game, 1150, 1000, A::None, 0, false},
        {"own window while the settings are closed", true, true, false, false, F::Nothing, 1500, 1000, A::None, 0,
         false},
        {"across the tick wrap", true, true, false, false, F::Foreign, 150, 0xFFFFFF00u, A::Pause, 0, false},
        {"spell starting at tick 0", true, true, false, false, F::Foreign, 0, 0, A::None, 1, false},
        {"paused, still foreign", true, true, true, false, F::Foreign, 5000, 0, A::None, 0, false},
        {"paused, nothing in front", true, true, true, false, F::Nothing, 5000, 0, A::None, 0, false},
        {"paused, game in front", true, true, true, false, F::Game, 5000, 0, A::Resume, 0, false},
        {"watch stopped applying", false, true, true, false, F::Foreign, 5000, 0, A::Resume, 0, false},
        {"stopped applying, magnifier off", false, false, true, false, F::Foreign, 5000, 0, A::ClearPause, 0, false},
        {"not applying resets the spell", false, true, false, false, F::Foreign, 5000, 4000, A::None, 0, false},
        // The settings window in front pauses at once, whatever the game's mode: the overlay is
        // topmost and would cover it.
        {"settings in front of a stretched game", true, true, false, false, F::Settings, 5000, 0,
         A::PauseForSettings, 0, true},
        {"settings in front of a borderless game", false, true, false, false, F::Settings, 5000, 0,
         A::PauseForSettings, 0, true},
        {"settings in front during a foreign spell", true, true, false, false, F::Settings, 5100, 5000,
         A::PauseForSettings, 0, true},
        {"settings in front in play mode or off", false, false, false, false, F::Settings, 5000, 0, A::None, 0, false},
        {"paused for settings, still in front", true, true, true, true, F::Settings, 6000, 0, A::None, 0, true},
        {"paused for settings of a borderless game, still in front", false, true, true, true, F::Settings, 6000, 0,
         A::None, 0, true},
        {"paused for settings, game clicked", true, true, true, true, F::Game, 6000, 0, A::Resume, 0, false},
        {"paused for settings, settings hidden", true, true, true, true, F::Nothing, 6000, 0, A::Resume, 0, false},
        {"paused for settings, another application clicked", true, true, true, true, F::Foreign, 6000, 0, A::None, 0,
         false},
        {"paused for settings of a borderless game, another application clicked", false, true, true, true,
         F::Foreign, 6000, 0, A::Resume, 0, false},
        {"paused for settings, magnifier switched off", true, false, true, true, F::Settings, 6000, 0, A::ClearPause,
         0, false},
        {"paused for another application, settings opened", true, true, true, false, F::Settings, 6000, 0, A::None, 0,
         false},
        {"paused for another application of a borderless game, settings opened", false, true, true, false,
         F::Settings, 6000, 0, A::None, 0, false},
    };
    for (const Case& c : cases) {
        FocusWatchInput in;
        in.applies = c.applies;
        in.onWithGame = c.onWithGame;
        in.paused = c.paused;
        in.pausedForSettings = c.forSettings;
        in.foreground = c.foreground;
        in.now = c.now;
        in.focusAwaySince = c.since;
        const FocusWatchStep step = watchFocusStep(in);
        EXPECT_EQ(step.action, c.action) << c.what;
        EXPECT_EQ(step.focusAwaySince, c.sinceAfter) << c.what;
        EXPECT_EQ(step.pausedForSettings, c.forSettingsAfter) << c.what;
        // A pause the player holds outlasts everything the watch sees.
        in.held = true;
        const FocusAction held = watchFocusStep(in).action;
        // Holding silences only rows that are already paused, including those that would resume or
        // clear the pause. Rows not yet paused must give the same action as before, so a held flag
        // alone does not stop a new pause.
        EXPECT_EQ(held, c.paused ? FocusAction::None : c.action) << c.what << ", held";
    }
}

TEST(FocusWatch, TheForegroundIsTheGameAnyOtherProgramOrOurSettingsWindow) {
    constexpr uint32_t kGame = 40, kOurs = 7, kOther = 99;
    struct Case {
        const char* what;
        ForegroundWindow front;
        // 0 means unknown and must not match a front window whose process is also 0, or any such
        // window would pass for the game.
        uint32_t gameProcess;
        bool settingsVisible;
        Foreground expected;
    };
    using F = Foreground;
    const Case cases[] = {
        {"no foreground window", {false, false, 0}, kGame, true, F::Nothing},
        {"the game window", {true, true, kGame}, kGame, false, F::Game},
        {"a dialog of the game", {true, false, kGame}, kGame, true, F::Game},
        {"the game window, its process unknown", {true, true, kOther}, 0, false, F::Game},
        {"another window while the game's process is unknown", {true, false, 0}, 0, false, F::Foreign},
        {"another program", {true, false, kOther}, kGame, true, F::Foreign},
        {"ours with the settings window open", {true, false, kOurs}, kGame, true, F::Settings},
        {"ours with the settings window closed", {true, false, kOurs}, kGame, false, F::Nothing},
        // The game's process taking our own windows for its own: the game wins.
        {"a game run inside our process", {true, false, kOurs}, kOurs, true, F::Game},
    };
    // The game is matched first, by window or by process, and only then our own process; the
    // visibility flag matters just for the latter.
    for (const Case& c : cases)
        EXPECT_EQ(classifyForeground(c.front, c.gameProcess, kOurs, c.settingsVisible), c.expected) << c.what;
}

TEST(CursorPin, ThePixelIsKeptWithoutClippingAgain) {
    const POINT at{640, 360};
    // Right and bottom are exclusive, so this clip leaves the cursor exactly one pixel.
    const RECT pixel{640, 360, 641, 361};
    struct Case {
        const char* what;
        bool clipped;
        POINT lastPinned;
        RECT clipNow;
        bool pin;
    };
    const Case cases[] = {
        {"nothing changed", true, at, pixel, false},
        {"the game cursor moved", true, {639, 360}, {639, 360, 640, 361}, true},
        {"not clipped yet", false, at, pixel, true},
        {"something else let the clip go", true, at, {0, 0, 1920, 1080}, true},
        {"another clip around the point", true, at, {600, 300, 700, 400}, true},
        {"clipped to a neighbouring pixel", true, at, {641, 360, 642, 361}, true},
    };
    // Pinning is skipped only if the clip is ours, the point is unchanged and the current clip
    // equals that pixel's rectangle. The clip is shared by the whole desktop, so the remembered
    // state alone cannot show that it still holds; and since the neighbouring pixel's clip has the
    // same size, position must be compared too.
    for (const Case& c : cases) EXPECT_EQ(cursorPinNeeded(c.clipped, at, c.lastPinned, c.clipNow), c.pin) << c.what;
}

}  // namespace

#pragma once

#include "core/FloatPair.h"
#include "input/InputHooks.h"

#include <windows.h>

#include <cstdint>

// Moves one coordinate of the game cursor by a fractional delta: whole pixels move it, the
// fraction stays in carry for the next move (truncated toward zero, so the sign of carry follows
// the motion).
LONG advanceWithCarry(LONG position, float& carry, float delta);

// Moves the game cursor by (dx, dy) pixels through the carry; the caller clamps it afterwards.
POINT advanceCursor(POINT cursor, FloatPair& carry, float dx, float dy);

// The view's motion for one tick in the units of panSpeed: keys and stick at panSpeed per second
// of full deflection, mouse counts times the sensitivity.
FloatPair panMotion(const PanInput& input, float panSpeed, float mouseSensitivity, float dt);

// A mouse delta in counts as a game-cursor delta in screen pixels: scaled by the sensitivity and
// divided by the overlay's pixels per source pixel (at least 0.1).
FloatPair mouseToCursorDelta(float dx, float dy, float mouseSensitivity, FloatPair fitScale);

// What the tick does to keep the real cursor on the game cursor's pixel. Keep: it is where it was
// pinned and clipped there still; Clip: something else changed the clip only; Pin: a new point,
// or something else moved the cursor, so it is moved there and clipped.
enum class PinStep { Keep, Clip, Pin };
PinStep pinStepFor(bool clipped, POINT wanted, POINT lastPinned, POINT cursorNow, const RECT& clipNow);

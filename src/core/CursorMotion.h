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

// Whether the tick must move the real cursor to the game cursor's pixel and clip it there: a new
// point, no clip yet, or a clip that is no longer that pixel (something else let it go or moved
// it; while it holds, nothing can move the cursor off the pixel).
bool cursorPinNeeded(bool clipped, POINT wanted, POINT lastPinned, const RECT& clipNow);

/*
 * Turns mouse, key and stick input into cursor or view motion and tells when the real cursor needs
 * pinning again. It keeps no state: the remainder of a pixel lives in the caller's carry.
 */
#include "core/CursorMotion.h"

#include <algorithm>
#include <cmath>

LONG advanceWithCarry(LONG position, float& carry, float delta) {
    const float total = delta + carry;
    // Two moves of 0.6 give 0 pixels with carry 0.6, then 1 pixel with carry about 0.2.
    const float whole = std::trunc(total);
    carry = total - whole;
    return static_cast<LONG>(static_cast<double>(position) + static_cast<double>(whole));
}

POINT advanceCursor(POINT cursor, FloatPair& carry, float dx, float dy) {
    return {advanceWithCarry(cursor.x, carry.x, dx), advanceWithCarry(cursor.y, carry.y, dy)};
}

FloatPair panMotion(const PanInput& input, float panSpeed, float mouseSensitivity, float dt) {
    // Mouse counts are already a distance, so dt scales only keys and stick.
    return {panSpeed * input.keyX * dt + mouseSensitivity * input.mouseDx + panSpeed * input.stickX * dt,
            panSpeed * input.keyY * dt + mouseSensitivity * input.mouseDy + panSpeed * input.stickY * dt};
}

FloatPair mouseToCursorDelta(float dx, float dy, float mouseSensitivity, FloatPair fitScale) {
    return {mouseSensitivity * dx / std::max(fitScale.x, 0.1f), mouseSensitivity * dy / std::max(fitScale.y, 0.1f)};
}

bool cursorPinNeeded(bool clipped, POINT wanted, POINT lastPinned, const RECT& clipNow) {
    if (!clipped || wanted.x != lastPinned.x || wanted.y != lastPinned.y) return true;
    // The right and bottom edges are exclusive: pixel 100,50 is the clip 100,50,101,51.
    return clipNow.left != wanted.x || clipNow.top != wanted.y || clipNow.right != wanted.x + 1 ||
           clipNow.bottom != wanted.y + 1;
}

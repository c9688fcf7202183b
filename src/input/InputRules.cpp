/*
 * Works out answers about input from the arguments alone, so what must last between events, such
 * as a key's track or a hotkey's latch, goes back to the caller and comes in again with the next
 * call. ButtonQueue is the exception: it keeps its own slots and two indices, and relies on one
 * thread pushing and one other taking.
 */
#include "input/InputRules.h"

#include <windows.h>

#include <cmath>

namespace {

constexpr float kStickDeadZone = 0.25f;

}  // namespace

uint32_t hotkeyKeyCode(uint32_t virtualKey) {
    // The main row's digit keys have their characters as codes: VK_NUMPAD4 is 0x64, and 0x64 -
    // 0x60 + 0x30 gives 0x34, '4'.
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return virtualKey - VK_NUMPAD0 + '0';
    return virtualKey;
}

bool matchHotkey(uint32_t key, ModifierBits modifiers, const Hotkey& hotkey) {
    if (hotkey.key == 0 || hotkey.key != key) return false;
    return (hotkey.modifiers & kHotkeyModifierMask) == (modifiers & kHotkeyModifierMask);
}

PanKey classifyPanKey(uint32_t key, bool wasdPan) {
    switch (key) {
    case VK_LEFT: return PanKey::Left;
    case VK_RIGHT: return PanKey::Right;
    case VK_UP: return PanKey::Up;
    case VK_DOWN: return PanKey::Down;
    default: break;
    }
    if (!wasdPan) return PanKey::None;
    switch (key) {
    case 'A': return PanKey::Left;
    case 'D': return PanKey::Right;
    case 'W': return PanKey::Up;
    case 'S': return PanKey::Down;
    default: return PanKey::None;
    }
}

bool panKeyHeld(uint8_t track) { return (track & KeyHeld) != 0 && (track & KeyFiredHotkey) == 0; }

KeyVerdict decideKey(const KeyFacts& in) {
    KeyVerdict out;
    const bool reachedGame = (in.track & KeyReachedGame) != 0;
    const bool heldHere = (in.track & (KeySeen | KeyHeld)) == (KeySeen | KeyHeld);
    const bool pans = in.pan != PanKey::None && in.steering && !in.modifierHeld;
    if (!in.down) {
        out.panOff = in.pan;
        // Drops held, reached and fired together, so that the next down is judged as a fresh
        // press.
        out.track = KeySeen;
        // Kept from the game only what the game never got a down of: a down the hook kept, or one
        // it never saw of a key that would be kept now.
        out.swallow = !reachedGame && (heldHere || in.hotkey >= 0 || (pans && in.swallowPans));
        return out;
    }
    // Comes before the hotkey and pan tests, since a repeat with other modifiers could otherwise
    // pan, match another hotkey or reach the game.
    if (heldHere && (in.track & KeyFiredHotkey) != 0) {
        out.swallow = true;
        out.track = in.track;
        return out;
    }
    if (reachedGame) {
        // A repeat that now makes a hotkey is kept from the system, whose registered hotkey would
        // fire on it; the game holds the key down already and gets its up.
        out.swallow = in.hotkey >= 0;
        out.track = KeySeen | KeyHeld | KeyReachedGame;
        return out;
    }
    if (in.hotkey >= 0) {
        out.swallow = true;
        // A latched hotkey is still swallowed but not posted, so this press does not get
        // KeyFiredHotkey.
        out.post = !in.hotkeyLatched;
    } else if (pans) {
        out.panOn = in.pan;
        out.swallow = in.swallowPans;
    }
    // A fresh hotkey press gives 1 | 2 | 8 = 11, a swallowed pan 3 and a key passed on 7.
    out.track = KeySeen | KeyHeld | (out.swallow ? 0 : KeyReachedGame) | (out.post ? KeyFiredHotkey : 0);
    return out;
}

PollVerdict pollHotkey(bool keyDown, bool modifiersMatch, bool latched) {
    if (!keyDown) return {false, false};
    if (latched) return {false, true};
    // Latches even on a mismatch, so adding the right modifiers to a key already down fires
    // nothing.
    return {modifiersMatch, true};
}

float stickAxis(int16_t value) {
    const float axis = static_cast<float>(value) / 32767.0f;
    if (std::fabs(axis) < kStickDeadZone) return 0.0f;
    // -32768 / 32767 falls just below -1. Values past the dead zone are not rescaled, so the
    // output jumps from 0 to about 0.25.
    return axis < -1.0f ? -1.0f : axis;
}

int32_t shoulderSteps(bool rightBefore, bool leftBefore, bool rightNow, bool leftNow) {
    return (rightNow && !rightBefore ? 1 : 0) - (leftNow && !leftBefore ? 1 : 0);
}

bool keyStateMayHaveChanged(const KeyPollMemo& memo, bool inputTickKnown, uint32_t inputTick) {
    return !inputTickKnown || !memo.valid || memo.inputTick != inputTick || memo.readTick == inputTick;
}

bool ButtonQueue::push(uint32_t code, uint32_t keepFree, uint32_t time) {
    const uint32_t write = writeIndex_.load(std::memory_order_relaxed);
    const uint32_t read = readIndex_.load(std::memory_order_acquire);
    // Adding kSlots keeps the difference positive after a wrap: write 2 and read 30 give 4 queued.
    // One slot stays empty, so that equal indices mean an empty queue.
    const uint32_t queued = (write + kSlots - read) % kSlots;
    const uint32_t free = kSlots - 1 - queued;
    if (free < 1 + keepFree) return false;
    slots_[write].store(static_cast<uint64_t>(time) << 32 | code, std::memory_order_relaxed);
    // The release order makes the slot's content visible to take along with the new index.
    writeIndex_.store((write + 1) % kSlots, std::memory_order_release);
    return true;
}

int32_t ButtonQueue::take(uint32_t* out, int32_t maxCount, uint32_t* times) {
    uint32_t read = readIndex_.load(std::memory_order_relaxed);
    const uint32_t write = writeIndex_.load(std::memory_order_acquire);
    int32_t count = 0;
    while (read != write && count < maxCount) {
        const uint64_t slot = slots_[read].load(std::memory_order_relaxed);
        if (times) times[count] = static_cast<uint32_t>(slot >> 32);
        out[count++] = static_cast<uint32_t>(slot);
        read = (read + 1) % kSlots;
    }
    // Hands the slots back only after they were copied out; push's acquire load of this index
    // keeps it from overwriting them earlier.
    readIndex_.store(read, std::memory_order_release);
    return count;
}

void ButtonQueue::drop() { readIndex_.store(writeIndex_.load(std::memory_order_acquire), std::memory_order_release); }

int buttonOfCode(uint32_t code) {
    if (code < LeftDown || code > X2Up) return -1;
    return static_cast<int>((code - 1) / 2);
}

uint32_t windowMessageKey(uint32_t hookKey) {
    switch (hookKey) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return hookKey;
    }
}

// Scan code 0x4B with the extended flag gives 0xC14B0001.
uint32_t keyUpLParam(uint32_t scanCode, bool extended) {
    // Repeat count 1; bit 30: it was down; bit 31: it is going up.
    return 1u | ((scanCode & 0xFFu) << 16) | (extended ? 1u << 24 : 0u) | (1u << 30) | (1u << 31);
}

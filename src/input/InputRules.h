#pragma once

#include "settings/MagnifierSettings.h"

#include <atomic>
#include <cstdint>

// The decisions of the input layer over plain numbers: the hook procedures and the per-tick
// reads gather the inputs, call these and store the answers.

// Marks every mouse event the program injects (dwExtraInfo), so that the mouse hook lets the
// program's own clicks through. "LMVK".
constexpr uint32_t InjectedInputTag = 0x4C4D564Bu;

// Button events queued by the mouse hook, in the order they happened.
enum MouseButtonEvent : uint32_t {
    LeftDown = 1,
    LeftUp = 2,
    RightDown = 3,
    RightUp = 4,
    MiddleDown = 5,
    MiddleUp = 6,
};

// The modifier keys held, as RegisterHotKey modifier bits (MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN).
using ModifierBits = uint32_t;
constexpr ModifierBits kHotkeyModifierMask = 0x000F;

// Keypad digits count as the digits of the main keyboard (Ctrl+keypad 4 is Ctrl+4).
uint32_t hotkeyKeyCode(uint32_t virtualKey);

// Whether a key pressed with exactly these modifiers is the hotkey: same key, and each of the four
// modifiers held exactly when the hotkey names it (MOD_NOREPEAT plays no part). An empty hotkey
// never matches.
bool matchHotkey(uint32_t key, ModifierBits modifiers, const Hotkey& hotkey);

enum class PanKey : int { None = 0, Left, Right, Up, Down };

// Which pan direction a key gives in the keyboard hook: the arrows, and W, A, S, D with wasdPan,
// only while no modifier is held.
PanKey classifyPanKey(uint32_t key, ModifierBits modifiers, bool wasdPan);

// One stick axis, -32768..32767, as -1..1 with the dead zone: below a quarter of the travel is 0.
float stickAxis(int16_t value);

// Zoom steps from the shoulder buttons: +1 for a right press, -1 for a left press, each only on the
// edge from released to pressed.
int32_t shoulderSteps(bool rightBefore, bool leftBefore, bool rightNow, bool leftNow);

// What the hotkey poll remembers of its last full read of the key state.
struct KeyPollMemo {
    bool valid = false;           // a full read happened and may stand for later ticks
    uint32_t inputTick = 0;       // the system's last-input tick count it saw
    uint32_t readTick = 0;        // when it read
};

// Whether the key state can differ from the last full read: always when the system's last-input
// time is unknown or moved on, and also when the read fell in the same millisecond as that input
// (a later event of that millisecond may not have been in it).
bool keyStateMayHaveChanged(const KeyPollMemo& memo, bool inputTickKnown, uint32_t inputTick);

// Button codes from the hook thread (one producer) to the main thread (one consumer), without a
// lock: the producer writes a slot and then publishes writeIndex; the consumer reads up to it and
// then publishes readIndex. Holds at most 31 codes; further ones are dropped.
class ButtonQueue {
public:
    static constexpr uint32_t kSlots = 32;

    // Producer side. False when the queue is full and the code was dropped.
    bool push(uint32_t code);

    // Consumer side: up to maxCount codes in order into out; the rest stay queued.
    int32_t take(uint32_t* out, int32_t maxCount);

    // Consumer side: drops every queued code.
    void drop();

    // Both indexes to 0; only while no producer can run at the same moment matters for exactness,
    // a racing push is merely lost.
    void reset();

private:
    std::atomic<uint32_t> slots_[kSlots] = {};
    std::atomic<uint32_t> writeIndex_{0};
    std::atomic<uint32_t> readIndex_{0};
};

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
    X1Down = 7,
    X1Up = 8,
    X2Down = 9,
    X2Up = 10,
};

// Left, right, middle and the two side buttons.
constexpr int kMouseButtons = 5;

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

// Which pan direction a key is: the arrows, and W, A, S, D with wasdPan. Whether it pans right
// now (no modifier held, the view steered) is the keyboard hook's decision, below.
PanKey classifyPanKey(uint32_t key, bool wasdPan);

// What the keyboard hook knows of one key (by its virtual-key code) since it last saw it come up.
enum KeyTrack : uint8_t {
    KeySeen = 1,         // the hook has seen an event of this key: its hotkeys are the hook's to fire
    KeyHeld = 2,         // its last event was a down
    KeyReachedGame = 4,  // a down of it (the first press or a repeat) was passed on to the game
    KeyFiredHotkey = 8,  // this press fired a hotkey: until it comes up it is nobody else's
};

// Whether a key the hook has seen counts as held for the pan: held, and not taken by a hotkey.
bool panKeyHeld(uint8_t track);

// One key event as the keyboard hook sees it, after the modifiers were followed.
struct KeyFacts {
    bool down = false;             // a down, first press or repeat; else an up
    uint8_t track = 0;             // KeyTrack bits before this event
    int hotkey = -1;               // index of the first hotkey matching key and modifiers, -1 for none
    bool hotkeyLatched = false;    // that hotkey has fired and waits for its key to come up
    PanKey pan = PanKey::None;     // the key's pan direction, whatever the modifiers
    bool modifierHeld = false;     // Alt, Ctrl, Shift or Win
    bool steering = false;         // active, the game focused, a game window and the view steered
    bool swallowPans = false;      // inputMode swallow
};

struct KeyVerdict {
    bool swallow = false;
    bool post = false;             // post the hotkey of the facts
    PanKey panOn = PanKey::None;   // pan flag to set
    PanKey panOff = PanKey::None;  // pan flag to clear
    uint8_t track = 0;             // KeyTrack bits after this event
};

// The keyboard hook's decision for one event. A key whose down reached the game gets its up
// there; its repeats neither pan nor fire a hotkey (one that would, is kept from the system); an
// up always clears its pan flag; a hotkey's down and up, and a pan key's while steering with
// swallow, are kept from the game, and so is the up of any key whose down was kept, whatever the
// modifiers by then. A press that fired a hotkey is the hotkey's until it comes up: its repeats
// neither reach the game nor pan nor fire, whichever modifiers were let go. The hook latches
// every hotkey on a key at each of its downs and clears them at its up, so that one press,
// however long held, fires at most once.
KeyVerdict decideKey(const KeyFacts& facts);

// The hotkey poll's decision for one hotkey whose key the hook has not seen, from the key state:
// released, the latch clears; pressed with exactly its modifiers and not latched, it fires;
// pressed with other modifiers, the press is taken by them and latches without firing.
struct PollVerdict {
    bool post = false;
    bool latched = false;  // the latch after this read
};
PollVerdict pollHotkey(bool keyDown, bool modifiersMatch, bool latched);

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

// Button codes, each with its event time, from the hook thread (one producer) to the main thread
// (one consumer), without a lock: the producer writes a slot and then publishes writeIndex; the
// consumer reads up to it and then publishes readIndex. Only the consumer empties it, by catching
// its read index up with the write index, so that a push at the same moment is either taken or
// kept, never repeated. Holds at most 31 codes.
class ButtonQueue {
public:
    static constexpr uint32_t kSlots = 32;

    // Producer side. Queues the code only if keepFree slots stay free after it (room the
    // producer keeps for the ups of downs it has queued); false when it was dropped.
    bool push(uint32_t code, uint32_t keepFree = 0, uint32_t time = 0);

    // Consumer side: up to maxCount codes in order into out, and their times into times when
    // given; the rest stay queued.
    int32_t take(uint32_t* out, int32_t maxCount, uint32_t* times = nullptr);

    // Consumer side: drops every queued code.
    void drop();

private:
    std::atomic<uint64_t> slots_[kSlots] = {};  // the time above the code
    std::atomic<uint32_t> writeIndex_{0};
    std::atomic<uint32_t> readIndex_{0};
};

// Which button a MouseButtonEvent code is about (0 left, 1 right, 2 middle, 3 and 4 the side
// buttons X1 and X2), and whether it is a down; -1 for anything else.
int buttonOfCode(uint32_t code);
inline bool isButtonDown(uint32_t code) { return code % 2 == 1; }

// The virtual key a window's key messages name for a key the keyboard hook reports: the hook
// tells the left Shift, Ctrl and Alt from the right ones, WM_KEYUP names only the key.
uint32_t windowMessageKey(uint32_t hookKey);

// WM_KEYUP's lParam for one release of a key that was down, by its scan code.
uint32_t keyUpLParam(uint32_t scanCode, bool extended);

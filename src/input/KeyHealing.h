#pragma once

#include <atomic>
#include <cstdint>

// Keys that the keyboard hook's record holds down although they came up where the hook could not
// see it: on Windows nothing typed while the secure desktop is up (Ctrl+Alt+Del, Win+L, an
// elevation prompt) reaches a low-level hook. Only a key whose down reached the game can be
// judged, by the key state, which a key the hook swallowed never shows.
//
// Checked every kCheckMs: a key is healed when the key state has said up at two checks in a row
// with no event of the key between them, so after one to two seconds. The key state trails the
// hook's events by far less: under Wine 0.2 ms at the median and 1.5 ms at most over 1000
// injected presses and releases (tools/bench/KeyStateLag.cpp), and on Windows a key's state
// changes once the low-level hooks have answered, each of which the system waits for at most
// LowLevelHooksTimeout (1 s at most since Windows 10 1709; a hook that takes longer is removed).
class KeyHealing {
public:
    static constexpr uint32_t kCheckMs = 1000;

    // An event of the key came (hook thread).
    void noteEvent(uint32_t virtualKey) { events_[virtualKey & 0xFF].fetch_add(1, std::memory_order_relaxed); }

    // One periodic check of one key, on the thread that runs the hook: whether to heal it now.
    // recordHeld: the record holds it down and its down reached the game; stateDown: the key state.
    bool dueAtCheck(uint32_t virtualKey, bool recordHeld, bool stateDown);

private:
    struct Watch {
        bool suspect = false;  // at the last check the record and the key state disagreed
        uint32_t events = 0;   // the key's event count then
    };
    std::atomic<uint32_t> events_[256] = {};
    Watch watches_[256] = {};
};

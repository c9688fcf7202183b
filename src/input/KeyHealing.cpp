/*
 * Pairs two consecutive mismatched checks of a key through its saved event count.
 */
#include "input/KeyHealing.h"

bool KeyHealing::dueAtCheck(uint32_t virtualKey, bool recordHeld, bool stateDown) {
    Watch& watch = watches_[virtualKey & 0xFF];
    const uint32_t events = events_[virtualKey & 0xFF].load(std::memory_order_relaxed);
    if (!recordHeld || stateDown) {
        watch.suspect = false;
        return false;
    }
    if (watch.suspect && watch.events == events) {
        watch.suspect = false;
        return true;
    }
    // An event in between restarts the wait from the new count.
    watch = {true, events};
    return false;
}

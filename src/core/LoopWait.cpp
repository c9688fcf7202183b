/*
 * Reduces a set of due ticks to one wait in milliseconds.
 */
#include "core/LoopWait.h"

uint32_t msUntilEarliest(uint32_t now, std::span<const DueTick> dues, uint32_t longestMs) {
    uint32_t wait = longestMs;
    for (const DueTick& due : dues) {
        if (!due) continue;
        // The signed difference survives the wrap: now 0xFFFFFFF0 and due 0x10 give 32.
        const int32_t ahead = static_cast<int32_t>(*due - now);
        if (ahead <= 0) return 0;
        if (static_cast<uint32_t>(ahead) < wait) wait = static_cast<uint32_t>(ahead);
    }
    return wait;
}

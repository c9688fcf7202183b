#pragma once

#include <cstdint>

// Hotkey numbers shared by RegisterHotKey, the keyboard hook and the hotkey poll.
enum HotkeyId : int {
    HotkeyZoomIn = 1,
    HotkeyZoomOut = 2,
    HotkeyOff = 3,
    HotkeySpeedDown = 4,
    HotkeySpeedUp = 5,
    HotkeyPlayMode = 6,
    HotkeyOverview = 7,
};

constexpr uint32_t kHotkeyDebounceMs = 80;

// The same hotkey again within 80 ms is one press seen twice (registered hotkey, hook, poll).
constexpr bool isHotkeyRepeat(uint64_t id, uint64_t lastId, uint32_t now, uint32_t lastTick) {
    return id == lastId && now - lastTick < kHotkeyDebounceMs;
}

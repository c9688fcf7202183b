#pragma once

#include <cstdint>

// GetTickCount values wrap every 49.7 days; intervals are measured by unsigned subtraction so
// that a wrap between the two readings changes nothing.
constexpr uint32_t ticksSince(uint32_t now, uint32_t since) { return now - since; }

#pragma once

#include <windows.h>
#include <xinput.h>

// XInputGetState's shape: gamepad reads go through one such function (a fake one in the tests).
using GamepadStateReader = DWORD(WINAPI*)(DWORD userIndex, XINPUT_STATE* state);

// The system's XInputGetState from the first of xinput1_4.dll, xinput9_1_0.dll and xinput1_3.dll
// that loads, looked up once per process and kept loaded; null when none loads. Either way one
// INFO line says which. Loaded rather than imported: a clean Windows 10 or 11 has only the first
// two, and a missing import keeps the whole program from starting.
GamepadStateReader systemGamepadReader();

#pragma once

#include <windows.h>
#include <xinput.h>

#include <cstdint>

// XInputGetState's shape: gamepad reads go through one such function (a fake one in the tests).
using GamepadStateReader = DWORD(WINAPI*)(DWORD userIndex, XINPUT_STATE* state);

// The system's XInputGetState from the first of xinput1_4.dll, xinput9_1_0.dll and xinput1_3.dll
// that loads, looked up once per process and kept loaded; null when none loads. Either way one
// INFO line says which. Loaded rather than imported: a clean Windows 10 or 11 has only the first
// two, and a missing import keeps the whole program from starting.
GamepadStateReader systemGamepadReader();

// Whether a WM_DEVICECHANGE is the arrival of a device interface (the HID class is the only one
// asked for).
bool isDeviceInterfaceArrival(WPARAM event, LPARAM data);

// Gamepad 0 as the pan reads it: a connected pad on every read; an empty slot, which on Windows
// is the costly call, at most every kEmptySlotIntervalMs, and at once after readSoon. Main
// thread only.
class Gamepad {
public:
    static constexpr uint32_t kEmptySlotIntervalMs = 2000;

    Gamepad() = default;
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // Null: no gamepad. The first read asks the new reader.
    void setReader(GamepadStateReader reader);
    bool hasReader() const { return reader_ != nullptr; }

    // Whether gamepad 0 is connected, its state in state (zeros otherwise). Between the reads of
    // an empty slot it counts as empty. now is a GetTickCount value.
    bool read(uint32_t now, XINPUT_STATE& state);
    // As the last read found it.
    bool connected() const { return connected_; }
    // The next read asks the slot whatever the interval: a device arrived.
    void readSoon() { readSoon_ = true; }

    // A message-only window gets no device broadcasts: the HID class's arrivals are asked for,
    // so that a pad plugged in is read at once. False when the system refuses.
    bool watchArrivals(HWND window);
    void stopWatchingArrivals();

private:
    GamepadStateReader reader_ = nullptr;
    bool connected_ = false;
    bool readSoon_ = true;
    uint32_t lastEmptyRead_ = 0;
    HDEVNOTIFY arrivals_ = nullptr;
};

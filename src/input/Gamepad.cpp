/*
 * Finds the system's gamepad function and reads slot 0 through it, holding back repeated reads of
 * an empty slot. What the last read found decides whether the next one asks again or waits, and a
 * device arrival can lift that wait. The arrival registration belongs to the Gamepad object and
 * ends with it.
 */
#include "input/Gamepad.h"

#include "core/Ticks.h"
#include "text/Log.h"

#include <dbt.h>

namespace {

// GUID_DEVINTERFACE_HID, the HID device interface class.
constexpr GUID kHidInterfaceClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

GamepadStateReader loadSystemGamepadReader() {
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll", L"xinput1_3.dll"}) {
        // From the system folder only: a DLL of that name beside the program is not the system's.
        const HMODULE library = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!library) continue;
        // The step through a plain function pointer keeps compilers from warning about a cast
        // between unlike function types.
        const auto reader = reinterpret_cast<GamepadStateReader>(
            reinterpret_cast<void (*)()>(GetProcAddress(library, "XInputGetState")));
        if (reader) {
            Log::info(L"Геймпад через %s", name);
            return reader;
        }
        FreeLibrary(library);
    }
    Log::info(L"Геймпад недоступен: нет xinput1_4.dll, xinput9_1_0.dll и xinput1_3.dll");
    return nullptr;
}

}  // namespace

GamepadStateReader systemGamepadReader() {
    // A failed search is kept as well: null stays the answer for the rest of the process.
    static const GamepadStateReader reader = loadSystemGamepadReader();
    return reader;
}

bool isDeviceInterfaceArrival(WPARAM event, LPARAM data) {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    // The event is tested first because data points to a device header only for some events.
    return event == DBT_DEVICEARRIVAL && header && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE;
}

Gamepad::~Gamepad() { stopWatchingArrivals(); }

void Gamepad::setReader(GamepadStateReader reader) {
    reader_ = reader;
    connected_ = false;
    readSoon_ = true;
}

bool Gamepad::read(uint32_t now, XINPUT_STATE& state) {
    state = XINPUT_STATE{};
    if (!reader_) return false;
    // After an empty read at tick 10000 the slot is not asked again before 12000, unless readSoon_
    // is set.
    if (!connected_ && !readSoon_ && ticksSince(now, lastEmptyRead_) < kEmptySlotIntervalMs) return false;
    readSoon_ = false;
    connected_ = reader_(0, &state) == ERROR_SUCCESS;
    if (!connected_) {
        // Clears whatever a failed read may have written, so callers see zeros.
        state = XINPUT_STATE{};
        lastEmptyRead_ = now;
    }
    return connected_;
}

bool Gamepad::watchArrivals(HWND window) {
    // A second call would otherwise overwrite the first handle and leave its registration in
    // place.
    stopWatchingArrivals();
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kHidInterfaceClass;
    arrivals_ = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    return arrivals_ != nullptr;
}

void Gamepad::stopWatchingArrivals() {
    if (arrivals_) UnregisterDeviceNotification(arrivals_);
    arrivals_ = nullptr;
}

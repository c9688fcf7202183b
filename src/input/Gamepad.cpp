#include "input/Gamepad.h"

#include "text/Log.h"

namespace {

GamepadStateReader loadSystemGamepadReader() {
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll", L"xinput1_3.dll"}) {
        // From the system folder only: a DLL of that name beside the program is not the system's.
        const HMODULE library = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!library) continue;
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
    static const GamepadStateReader reader = loadSystemGamepadReader();
    return reader;
}

#include "input/InputHooks.h"

#include "text/Log.h"

#include <xinput.h>

namespace {

constexpr DWORD kThreadWaitMs = 3000;
constexpr int kHotkeyCount = 6;
constexpr USHORT kGenericDesktopPage = 0x01;
constexpr USHORT kMouseUsage = 0x02;

// The record the hook procedures work on; null while no thread runs, and then they only pass.
std::atomic<InputHooks*> publishedHooks{nullptr};

bool keyDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// A digit hotkey is also pressed on the keypad.
bool hotkeyKeyDown(uint32_t key) {
    const bool digit = key >= '0' && key <= '9';
    return keyDown(static_cast<int>(key)) || (digit && keyDown(static_cast<int>(key + 0x30)));
}

// A name for debuggers and profilers; SetThreadDescription exists from Windows 10 1607 on, so it
// is looked up rather than linked.
void nameThisThread(const wchar_t* name) {
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto setDescription =
        kernel ? reinterpret_cast<SetDescription>(reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetThreadDescription")))
               : nullptr;
    if (setDescription) setDescription(GetCurrentThread(), name);
}

POINT cursorPosition() {
    POINT point{0, 0};
    GetCursorPos(&point);
    return point;
}

}  // namespace

InputHooks::~InputHooks() { stop(); }

const Hotkey& InputHooks::hotkey(int index) const {
    switch (index) {
    case 0: return settings_.hotkeyZoomIn;
    case 1: return settings_.hotkeyZoomOut;
    case 2: return settings_.hotkeyOff;
    case 3: return settings_.hotkeySpeedDown;
    case 4: return settings_.hotkeySpeedUp;
    default: return settings_.hotkeyPlayMode;
    }
}

bool InputHooks::start(HWND messageWindow, const MagnifierSettings& settings) {
    stop();
    messageWindow_ = messageWindow;
    settings_ = settings;
    // A new thread matches hotkeys until it is told otherwise, whatever the last one was told.
    hotkeysSuspended_.store(false);
    publishedHooks.store(this);

    bool started = false;
    readyEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (readyEvent_) {
        thread_ = CreateThread(nullptr, 0, &InputHooks::threadMain, this, 0, &threadId_);
        if (!thread_) {
            CloseHandle(readyEvent_);
            readyEvent_ = nullptr;
        } else {
            WaitForSingleObject(readyEvent_, kThreadWaitMs);
            started = keyboardHook_ != nullptr && mouseHook_ != nullptr;
        }
    }
    if (!started) {
        Log::error(L"Не удалось поставить хуки ввода: %u", static_cast<unsigned>(GetLastError()));
        stop();
        return false;
    }

    RAWINPUTDEVICE device{kGenericDesktopPage, kMouseUsage, RIDEV_INPUTSINK, messageWindow_};
    if (messageWindow_ && RegisterRawInputDevices(&device, 1, sizeof device)) {
        rawMouseRegistered_.store(true);
        Log::info(L"Raw mouse зарегистрирован");
    } else {
        rawMouseRegistered_.store(false);
        Log::warn(L"Raw mouse недоступен, курсор останется на экранных дельтах.");
    }
    Log::info(L"Хуки ввода на отдельном потоке: %s / %s / %s / %s / %s", settings_.hotkeyZoomIn.text.c_str(),
              settings_.hotkeyZoomOut.text.c_str(), settings_.hotkeyOff.text.c_str(),
              settings_.hotkeySpeedDown.text.c_str(), settings_.hotkeySpeedUp.text.c_str());
    Log::info(L"Хоткей режима игры: %s", settings_.hotkeyPlayMode.text.c_str());
    return true;
}

void InputHooks::stop() {
    RAWINPUTDEVICE device{kGenericDesktopPage, kMouseUsage, RIDEV_REMOVE, nullptr};
    RegisterRawInputDevices(&device, 1, sizeof device);
    rawMouseRegistered_.store(false);

    if (thread_) {
        if (threadId_ != 0) PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        // A thread that does not end in time is given up on; the record counts as stopped.
        WaitForSingleObject(thread_, kThreadWaitMs);
        CloseHandle(thread_);
        thread_ = nullptr;
        threadId_ = 0;
    }
    if (readyEvent_) {
        CloseHandle(readyEvent_);
        readyEvent_ = nullptr;
    }
    keyboardHook_ = nullptr;
    mouseHook_ = nullptr;
    InputHooks* self = this;
    publishedHooks.compare_exchange_strong(self, nullptr);

    active_.store(false);
    for (auto& latch : hotkeyLatched_) latch.store(false);
    for (auto& released : releasedInHook_) released.store(false);
    clearPanKeys();
    haveLastCursor_.store(false);
    mouseDx_.store(0);
    mouseDy_.store(0);
}

DWORD WINAPI InputHooks::threadMain(void* parameter) {
    auto* self = static_cast<InputHooks*>(parameter);
    nameThisThread(L"LumenvikInput");
    const HMODULE module = GetModuleHandleW(nullptr);
    self->keyboardHook_ = SetWindowsHookExW(WH_KEYBOARD_LL, &InputHooks::keyboardProc, module, 0);
    self->mouseHook_ = SetWindowsHookExW(WH_MOUSE_LL, &InputHooks::mouseProc, module, 0);
    const HHOOK keyboard = self->keyboardHook_;
    const HHOOK mouse = self->mouseHook_;
    SetEvent(self->readyEvent_);
    if (!keyboard || !mouse) {
        if (keyboard) UnhookWindowsHookEx(keyboard);
        if (mouse) UnhookWindowsHookEx(mouse);
        return 1;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    UnhookWindowsHookEx(keyboard);
    UnhookWindowsHookEx(mouse);
    return 0;
}

LRESULT CALLBACK InputHooks::keyboardProc(int code, WPARAM wParam, LPARAM lParam) {
    InputHooks* self = publishedHooks.load(std::memory_order_acquire);
    if (code == HC_ACTION && self && self->onKey(wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)))
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK InputHooks::mouseProc(int code, WPARAM wParam, LPARAM lParam) {
    InputHooks* self = publishedHooks.load(std::memory_order_acquire);
    if (code == HC_ACTION && self && self->onMouse(wParam, *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam)))
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

ModifierBits InputHooks::heldModifiers() const {
    ModifierBits held = 0;
    if (altDown_.load() || keyDown(VK_MENU)) held |= MOD_ALT;
    if (ctrlDown_.load() || keyDown(VK_CONTROL)) held |= MOD_CONTROL;
    if (shiftDown_.load() || keyDown(VK_SHIFT)) held |= MOD_SHIFT;
    if (winDown_.load() || keyDown(VK_LWIN) || keyDown(VK_RWIN)) held |= MOD_WIN;
    return held;
}

// Returns true to swallow the event.
bool InputHooks::onKey(WPARAM message, const KBDLLHOOKSTRUCT& event) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    if (!down && !up) return false;
    switch (event.vkCode) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: shiftDown_.store(down); break;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: ctrlDown_.store(down); break;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: altDown_.store(down); break;
    case VK_LWIN:
    case VK_RWIN: winDown_.store(down); break;
    default: break;
    }
    if (hotkeysSuspended_.load()) return false;

    const ModifierBits modifiers = heldModifiers();
    const uint32_t key = hotkeyKeyCode(event.vkCode);
    for (int i = 0; i < kHotkeyCount; ++i) {
        if (!matchHotkey(key, modifiers, hotkey(i))) continue;
        // The poll must not take a release swallowed here for a key still held: not every system
        // keeps a swallowed key out of the key state.
        releasedInHook_[i].store(up);
        if (up) {
            hotkeyLatched_[i].store(false);
        } else if (!hotkeyLatched_[i].exchange(true)) {
            PostMessageW(messageWindow_, WM_HOTKEY, static_cast<WPARAM>(i + 1), 0);
        }
        return true;
    }

    if (active_.load() && gameFocused_.load() && gameWindow_.load() && steering_.load()) {
        const PanKey pan = classifyPanKey(key, modifiers, settings_.wasdPan);
        if (pan != PanKey::None) {
            switch (pan) {
            case PanKey::Left: panLeft_.store(down); break;
            case PanKey::Right: panRight_.store(down); break;
            case PanKey::Up: panUp_.store(down); break;
            default: panDown_.store(down); break;
            }
            if (settings_.inputMode == InputMode::Swallow) return true;
        }
    }

    // A hotkey released modifier-first is re-armed by its key's release, which reaches the game.
    if (up) {
        for (int i = 0; i < kHotkeyCount; ++i)
            if (hotkey(i).key != 0 && hotkey(i).key == key) hotkeyLatched_[i].store(false);
    }
    return false;
}

void InputHooks::addMouseDelta(int32_t dx, int32_t dy) {
    if (dx != 0) mouseDx_.fetch_add(dx);
    if (dy != 0) mouseDy_.fetch_add(dy);
}

// Returns true to swallow the event.
bool InputHooks::onMouse(WPARAM message, const MSLLHOOKSTRUCT& event) {
    if ((event.flags & LLMHF_INJECTED) != 0 && message != WM_MOUSEMOVE) {
        if (event.dwExtraInfo == static_cast<ULONG_PTR>(InjectedInputTag)) injectedClickSeen_.store(true);
        return false;
    }
    const bool tracking = active_.load() && gameFocused_.load() && gameWindow_.load() != nullptr;
    if (!tracking) return false;

    const POINT point = event.pt;
    if (mouseCaptured_.load()) {
        switch (message) {
        case WM_MOUSEMOVE:
            if (warpPending_.load()) {
                lastCursorX_.store(point.x);
                lastCursorY_.store(point.y);
                haveLastCursor_.store(true);
                if (point.x == warpTargetX_.load() && point.y == warpTargetY_.load()) warpPending_.store(false);
                return false;
            }
            if (rawMouseRegistered_.load()) return true;
            if (haveLastCursor_.load()) addMouseDelta(point.x - lastCursorX_.load(), point.y - lastCursorY_.load());
            lastCursorX_.store(point.x);
            lastCursorY_.store(point.y);
            haveLastCursor_.store(true);
            return true;
        case WM_LBUTTONDOWN: buttons_.push(LeftDown); return true;
        case WM_LBUTTONUP: buttons_.push(LeftUp); return true;
        case WM_RBUTTONDOWN: buttons_.push(RightDown); return true;
        case WM_RBUTTONUP: buttons_.push(RightUp); return true;
        case WM_MBUTTONDOWN: buttons_.push(MiddleDown); return true;
        case WM_MBUTTONUP: buttons_.push(MiddleUp); return true;
        case WM_MOUSEWHEEL:
            wheelDelta_.fetch_add(static_cast<int16_t>(HIWORD(event.mouseData)));
            return true;
        default: return true;
        }
    }

    if (message != WM_MOUSEMOVE || !steering_.load()) return false;
    if (!haveLastCursor_.load()) {
        lastCursorX_.store(point.x);
        lastCursorY_.store(point.y);
        haveLastCursor_.store(true);
        return false;
    }
    addMouseDelta(point.x - lastCursorX_.load(), point.y - lastCursorY_.load());
    lastCursorX_.store(point.x);
    lastCursorY_.store(point.y);
    return settings_.inputMode == InputMode::Swallow;
}

void InputHooks::pollHotkeys() {
    if (hotkeysSuspended_.load()) return;
    // Reading every hotkey's keys was most of the idle tick under Wine (about 90 us); with no
    // input since the last read nothing can differ, and the last input's time is one call.
    LASTINPUTINFO lastInput{};
    lastInput.cbSize = sizeof lastInput;
    const bool inputTickKnown = GetLastInputInfo(&lastInput) != FALSE;
    if (!keyStateMayHaveChanged(keyPoll_, inputTickKnown, lastInput.dwTime)) return;
    keyPoll_ = KeyPollMemo{inputTickKnown, lastInput.dwTime, GetTickCount()};
    ctrlDown_.store(keyDown(VK_CONTROL));
    altDown_.store(keyDown(VK_MENU));
    shiftDown_.store(keyDown(VK_SHIFT));
    winDown_.store(keyDown(VK_LWIN) || keyDown(VK_RWIN));
    ModifierBits modifiers = 0;
    if (altDown_.load()) modifiers |= MOD_ALT;
    if (ctrlDown_.load()) modifiers |= MOD_CONTROL;
    if (shiftDown_.load()) modifiers |= MOD_SHIFT;
    if (winDown_.load()) modifiers |= MOD_WIN;

    for (int i = 0; i < kHotkeyCount; ++i) {
        const Hotkey& key = hotkey(i);
        if (key.key == 0) continue;
        if (!hotkeyKeyDown(key.key)) {
            hotkeyLatched_[i].store(false);
            releasedInHook_[i].store(false);
        } else if (releasedInHook_[i].load()) {
            // The hook saw this key released; the key state has not caught up.
        } else if (matchHotkey(key.key, modifiers, key) && !hotkeyLatched_[i].exchange(true)) {
            PostMessageW(messageWindow_, WM_HOTKEY, static_cast<WPARAM>(i + 1), 0);
        }
    }
}

void InputHooks::clearPanKeys() {
    panLeft_.store(false);
    panRight_.store(false);
    panUp_.store(false);
    panDown_.store(false);
}

void InputHooks::takeCursorAsLast() {
    const POINT point = cursorPosition();
    lastCursorX_.store(point.x);
    lastCursorY_.store(point.y);
    haveLastCursor_.store(true);
}

void InputHooks::setActive(bool active) {
    active_.store(active);
    if (active) {
        takeCursorAsLast();
        return;
    }
    clearPanKeys();
    haveLastCursor_.store(false);
    mouseDx_.store(0);
    mouseDy_.store(0);
    stickX_ = stickY_ = 0.0f;
    gameFocused_.store(false);
}

void InputHooks::setSteering(bool steering) {
    steering_.store(steering);
    if (!steering) {
        clearPanKeys();
        mouseDx_.store(0);
        mouseDy_.store(0);
        stickX_ = stickY_ = 0.0f;
    } else if (active_.load()) {
        takeCursorAsLast();
    }
}

void InputHooks::setMouseCaptured(bool captured) {
    mouseCaptured_.store(captured);
    mouseDx_.store(0);
    mouseDy_.store(0);
    wheelDelta_.store(0);
    buttons_.reset();
    warpPending_.store(false);
    if (captured) takeCursorAsLast();
}

void InputHooks::setGameFocused(bool focused) { gameFocused_.store(focused); }

void InputHooks::setGameWindow(HWND window) { gameWindow_.store(window); }

void InputHooks::setHotkeysSuspended(bool suspended) {
    if (!suspended) {
        // The shortcut that ended a capture is usually still held: it counts as a hotkey only
        // after it was released and pressed again.
        for (int i = 0; i < kHotkeyCount; ++i) {
            if (hotkey(i).key != 0 && hotkeyKeyDown(hotkey(i).key)) hotkeyLatched_[i].store(true);
        }
    }
    hotkeysSuspended_.store(suspended);
}

void InputHooks::expectCursorWarp(POINT point) {
    warpTargetX_.store(point.x);
    warpTargetY_.store(point.y);
    lastCursorX_.store(point.x);
    lastCursorY_.store(point.y);
    haveLastCursor_.store(true);
    warpPending_.store(true);
}

bool InputHooks::addRawMouseDelta(int32_t dx, int32_t dy) {
    if (!mouseCaptured_.load() || !active_.load() || !gameFocused_.load()) return false;
    addMouseDelta(dx, dy);
    return true;
}

PanInput InputHooks::pollPanInput() {
    stickX_ = stickY_ = 0.0f;
    const bool active = active_.load();
    const bool steering = steering_.load();
    if (active) {
        XINPUT_STATE state{};
        bool right = false;
        bool left = false;
        if (XInputGetState(0, &state) == ERROR_SUCCESS) {
            if (steering) {
                stickX_ = stickAxis(state.Gamepad.sThumbRX);
                stickY_ = -stickAxis(state.Gamepad.sThumbRY);
            }
            right = (state.Gamepad.wButtons & XINPUT_GAMEPAD_RIGHT_SHOULDER) != 0;
            left = (state.Gamepad.wButtons & XINPUT_GAMEPAD_LEFT_SHOULDER) != 0;
            const int32_t steps = shoulderSteps(rightShoulderDown_, leftShoulderDown_, right, left);
            if (steps != 0) zoomSteps_.fetch_add(steps);
        }
        rightShoulderDown_ = right;
        leftShoulderDown_ = left;
    } else {
        rightShoulderDown_ = leftShoulderDown_ = false;
    }

    PanInput input;
    if (!active || !gameFocused_.load() || !gameWindow_.load()) {
        clearPanKeys();
        mouseDx_.store(0);
        mouseDy_.store(0);
        stickX_ = stickY_ = 0.0f;
        zoomSteps_.store(0);
        return input;
    }
    input.zoomSteps = zoomSteps_.exchange(0);
    if (!steering) {
        clearPanKeys();
        mouseDx_.store(0);
        mouseDy_.store(0);
        return input;
    }
    const bool modifierHeld =
        keyDown(VK_MENU) || keyDown(VK_CONTROL) || keyDown(VK_SHIFT) || keyDown(VK_LWIN) || keyDown(VK_RWIN);
    const bool wasd = settings_.wasdPan;
    const auto held = [&](int arrow, const std::atomic<bool>& hooked, int letter) {
        return keyDown(arrow) || (!modifierHeld && (hooked.load() || (wasd && keyDown(letter))));
    };
    const bool left = held(VK_LEFT, panLeft_, 'A');
    const bool right = held(VK_RIGHT, panRight_, 'D');
    const bool up = held(VK_UP, panUp_, 'W');
    const bool down = held(VK_DOWN, panDown_, 'S');
    input.keyX = static_cast<float>((right ? 1 : 0) - (left ? 1 : 0));
    input.keyY = static_cast<float>((down ? 1 : 0) - (up ? 1 : 0));
    if (!mouseCaptured_.load()) {
        input.mouseDx = static_cast<float>(mouseDx_.exchange(0));
        input.mouseDy = static_cast<float>(mouseDy_.exchange(0));
    }
    input.stickX = stickX_;
    input.stickY = stickY_;
    return input;
}

MouseInput InputHooks::takeMouseInput() {
    MouseInput input;
    if (mouseCaptured_.load() && active_.load() && gameFocused_.load() && gameWindow_.load()) {
        input.dx = static_cast<float>(mouseDx_.exchange(0));
        input.dy = static_cast<float>(mouseDy_.exchange(0));
        input.wheel = wheelDelta_.exchange(0);
        input.count = buttons_.take(input.events, MouseInput::kMaxEvents);
        return input;
    }
    mouseDx_.store(0);
    mouseDy_.store(0);
    wheelDelta_.store(0);
    buttons_.drop();
    return input;
}

bool InputHooks::takeInjectedClickSeen() { return injectedClickSeen_.exchange(false); }

bool InputHooks::injectedClickSeen() const { return injectedClickSeen_.load(); }

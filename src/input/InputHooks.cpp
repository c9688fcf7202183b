#include "input/InputHooks.h"

#include "text/Log.h"

#include <wtsapi32.h>

#include <algorithm>
#include <bit>

namespace {

constexpr DWORD kThreadWaitMs = 3000;
constexpr USHORT kGenericDesktopPage = 0x01;
constexpr USHORT kMouseUsage = 0x02;

// The record the hook procedures work on; null while no thread runs, and then they only pass.
std::atomic<InputHooks*> publishedHooks{nullptr};

std::atomic<InputHooks::KeyStateReader> keyStateReader{&GetAsyncKeyState};

bool keyDown(int virtualKey) { return (keyStateReader.load()(virtualKey) & 0x8000) != 0; }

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

constexpr UINT_PTR kHealTimer = 1;

// On the hook thread: a message-only window for the session's lock and unlock, with the timer of
// the key healing; none when it cannot be made (the record is then never healed).
HWND createSessionWindow(WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = InputHooks::kSessionWindowClass;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    const HWND window = CreateWindowExW(0, InputHooks::kSessionWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                        nullptr, windowClass.hInstance, nullptr);
    if (!window) return nullptr;
    WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION);
    SetTimer(window, kHealTimer, KeyHealing::kCheckMs, nullptr);
    return window;
}

void destroySessionWindow(HWND window) {
    if (!window) return;
    KillTimer(window, kHealTimer);
    WTSUnRegisterSessionNotification(window);
    DestroyWindow(window);
}

}  // namespace

InputHooks::~InputHooks() { stop(); }

void InputHooks::useKeyStateReader(KeyStateReader reader) {
    keyStateReader.store(reader ? reader : &GetAsyncKeyState);
}

const Hotkey& InputHooks::hotkey(int index) const { return settings_.*kHotkeyFields[index]; }

bool InputHooks::start(HWND messageWindow, const MagnifierSettings& settings) {
    stop();
    messageWindow_ = messageWindow;
    settings_ = settings;
    if (!gamepadReaderSet_) setGamepadReader(systemGamepadReader());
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
            if (started) readKeysHeldAtStart();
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
    if (messageWindow_ && gamepad_.hasReader() && !gamepad_.watchArrivals(messageWindow_)) {
        Log::warn(L"Подключение HID-устройств не отслеживается: новый геймпад заметен за 2 с");
    }
    Log::info(L"Хуки ввода на отдельном потоке: %s / %s / %s / %s / %s", settings_.hotkeyZoomIn.text.c_str(),
              settings_.hotkeyZoomOut.text.c_str(), settings_.hotkeyOff.text.c_str(),
              settings_.hotkeySpeedDown.text.c_str(), settings_.hotkeySpeedUp.text.c_str());
    Log::info(L"Хоткей режима игры: %s", settings_.hotkeyPlayMode.text.c_str());
    Log::info(L"Хоткей обзора: %s", settings_.hotkeyOverview.text.c_str());
    return true;
}

void InputHooks::passEverythingAfterCrash() {
    publishedHooks.store(nullptr);
    RAWINPUTDEVICE device{kGenericDesktopPage, kMouseUsage, RIDEV_REMOVE, nullptr};
    RegisterRawInputDevices(&device, 1, sizeof device);
}

void InputHooks::stop() {
    RAWINPUTDEVICE device{kGenericDesktopPage, kMouseUsage, RIDEV_REMOVE, nullptr};
    RegisterRawInputDevices(&device, 1, sizeof device);
    rawMouseRegistered_.store(false);
    gamepad_.stopWatchingArrivals();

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
    for (auto* modifier : {&ctrlDown_, &altDown_, &shiftDown_, &winDown_}) modifier->store(false);
    // A new hook thread starts knowing nothing of the keys; what it has not seen it passes on.
    for (auto& track : keyTrack_) track.store(0);
    keysReadAtStart_.store(false);
    for (auto& held : heldAtStart_) held.store(false);
    clearPanKeys();
    haveLastCursor_.store(false);
    mouseDx_.store(0);
    mouseDy_.store(0);
    trail_.clear();
}

DWORD WINAPI InputHooks::threadMain(void* parameter) {
    auto* self = static_cast<InputHooks*>(parameter);
    nameThisThread(L"LumenvikInput");
    const HMODULE module = GetModuleHandleW(nullptr);
    self->keyboardHook_ = SetWindowsHookExW(WH_KEYBOARD_LL, &InputHooks::keyboardProc, module, 0);
    self->mouseHook_ = SetWindowsHookExW(WH_MOUSE_LL, &InputHooks::mouseProc, module, 0);
    const HHOOK keyboard = self->keyboardHook_;
    const HHOOK mouse = self->mouseHook_;
    const HWND session = keyboard && mouse ? createSessionWindow(&InputHooks::sessionWindowProc) : nullptr;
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
    destroySessionWindow(session);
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

LRESULT CALLBACK InputHooks::sessionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    InputHooks* self = publishedHooks.load(std::memory_order_acquire);
    const bool locking = message == WM_WTSSESSION_CHANGE && (wParam == WTS_SESSION_LOCK || wParam == WTS_SESSION_UNLOCK);
    if (self && locking) self->healKeys(true);
    if (self && message == WM_TIMER && wParam == kHealTimer) self->healKeys(false);
    if (locking || message == WM_TIMER) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

void InputHooks::healKeys(bool sessionChanged) {
    for (uint32_t key = VK_BACK; key < 0xFF; ++key) {
        const uint8_t track = keyTrack_[key].load();
        const bool held = (track & KeySeen) != 0 ? (track & KeyHeld) != 0 : heldBeforeHook(key);
        const bool recordHeld = (track & KeyReachedGame) != 0 && held;
        // The key state is read only for keys the record holds: few, if any.
        const bool stateDown = recordHeld && keyDown(static_cast<int>(key));
        const bool due = sessionChanged ? recordHeld && !stateDown : healing_.dueAtCheck(key, recordHeld, stateDown);
        if (!due) continue;
        // The up the hook missed, as if it had come: modifiers, pan flags, latches and the record.
        KBDLLHOOKSTRUCT up{};
        up.vkCode = key;
        onKey(WM_KEYUP, up);
    }
}

std::vector<uint32_t> InputHooks::keysHeldPastHook() const {
    std::vector<uint32_t> keys;
    for (uint32_t key = VK_BACK; key < 0xFF; ++key) {
        const uint8_t track = keyTrack_[key].load();
        if ((track & KeyReachedGame) == 0) continue;
        const bool held = (track & KeySeen) != 0 ? (track & KeyHeld) != 0 : heldBeforeHook(key);
        if (held) keys.push_back(key);
    }
    return keys;
}

bool InputHooks::modifierHeld(const std::atomic<bool>& flag, std::initializer_list<uint32_t> keys) const {
    if (flag.load()) return true;
    // The system reports a modifier as either side or as both: the hook's word on any of its
    // codes stands for all of them.
    bool seen = false;
    bool held = false;
    for (const uint32_t key : keys) {
        const uint8_t track = keyTrack_[key & 0xFF].load();
        seen = seen || (track & KeySeen) != 0;
        held = held || (track & (KeySeen | KeyHeld)) == (KeySeen | KeyHeld);
    }
    if (seen) return held;
    return std::any_of(keys.begin(), keys.end(), [this](uint32_t key) { return heldBeforeHook(key); });
}

ModifierBits InputHooks::heldModifiers() const {
    ModifierBits held = 0;
    if (modifierHeld(altDown_, {VK_MENU, VK_LMENU, VK_RMENU})) held |= MOD_ALT;
    if (modifierHeld(ctrlDown_, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL})) held |= MOD_CONTROL;
    if (modifierHeld(shiftDown_, {VK_SHIFT, VK_LSHIFT, VK_RSHIFT})) held |= MOD_SHIFT;
    // The Win keys have no code for either side.
    if (modifierHeld(winDown_, {VK_LWIN, VK_RWIN})) held |= MOD_WIN;
    return held;
}

int InputHooks::matchingHotkey(uint32_t key, ModifierBits modifiers) const {
    for (int i = 0; i < kHotkeyCount; ++i)
        if (matchHotkey(key, modifiers, hotkey(i))) return i;
    return -1;
}

void InputHooks::setHotkeyLatches(uint32_t key, bool latched) {
    for (int i = 0; i < kHotkeyCount; ++i)
        if (hotkey(i).key != 0 && hotkey(i).key == key) hotkeyLatched_[i].store(latched);
}

void InputHooks::setPanKey(PanKey pan, bool held) {
    switch (pan) {
    case PanKey::Left: panLeft_.store(held); break;
    case PanKey::Right: panRight_.store(held); break;
    case PanKey::Up: panUp_.store(held); break;
    case PanKey::Down: panDown_.store(held); break;
    case PanKey::None: break;
    }
}

// Returns true to swallow the event.
bool InputHooks::onKey(WPARAM message, const KBDLLHOOKSTRUCT& event) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    if (!down && !up) return false;
    healing_.noteEvent(event.vkCode);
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
    std::atomic<uint8_t>& track = keyTrack_[event.vkCode & 0xFF];
    if (hotkeysSuspended_.load()) {
        // Everything passes while a shortcut is being captured; the keys are followed all the same.
        track.store(down ? KeySeen | KeyHeld | KeyReachedGame : KeySeen);
        return false;
    }

    const ModifierBits modifiers = heldModifiers();
    const uint32_t key = hotkeyKeyCode(event.vkCode);
    KeyFacts facts;
    facts.down = down;
    facts.track = track.load();
    facts.hotkey = matchingHotkey(key, modifiers);
    facts.hotkeyLatched = facts.hotkey >= 0 && hotkeyLatched_[facts.hotkey].load();
    facts.pan = classifyPanKey(key, settings_.wasdPan);
    facts.modifierHeld = (modifiers & kHotkeyModifierMask) != 0;
    facts.steering = active_.load() && gameFocused_.load() && gameWindow_.load() && steering_.load();
    facts.swallowPans = settings_.inputMode == InputMode::Swallow;
    const KeyVerdict verdict = decideKey(facts);

    track.store(verdict.track);
    setPanKey(verdict.panOn, true);
    setPanKey(verdict.panOff, false);
    if (verdict.panOn != PanKey::None || verdict.panOff != PanKey::None) signalInput();
    // Each press of a key is taken once, by a hotkey or by the game: until it comes up, none of
    // the hotkeys on it fires, whichever modifiers join or leave meanwhile.
    setHotkeyLatches(key, down);
    if (verdict.post) PostMessageW(messageWindow_, WM_HOTKEY, static_cast<WPARAM>(facts.hotkey + 1), 0);
    return verdict.swallow;
}

void InputHooks::addMouseDelta(int32_t dx, int32_t dy) {
    if (dx != 0) mouseDx_.fetch_add(dx);
    if (dy != 0) mouseDy_.fetch_add(dy);
}

void InputHooks::signalInput() {
    if (active_.load() && inputEvent_) SetEvent(inputEvent_.get());
}

// Returns true to swallow the button event. A down taken for the program is queued with room
// kept for the ups of every down taken, so that no up is ever dropped; an up reaches the system
// exactly when its down did. Hook thread only.
bool InputHooks::onMouseButton(int button, bool down, bool captured, uint32_t time) {
    const uint8_t bit = static_cast<uint8_t>(1u << button);
    const uint32_t code = static_cast<uint32_t>(LeftDown + 2 * button + (down ? 0 : 1));
    const auto outstanding = [](uint8_t bits) { return static_cast<uint32_t>(std::popcount(bits)); };
    const uint8_t taken = takenButtons_.load();
    const uint8_t passed = passedButtons_.load();
    if (down) {
        if (!captured) {
            takenButtons_.store(taken & ~bit);
            passedButtons_.store(passed | bit);
            return false;
        }
        passedButtons_.store(passed & ~bit);
        const uint8_t withThis = taken | bit;
        takenButtons_.store(buttons_.push(code, outstanding(withThis), time) ? withThis
                                                                              : static_cast<uint8_t>(taken & ~bit));
        signalInput();
        return true;
    }
    if ((passed & bit) != 0) {
        passedButtons_.store(passed & ~bit);
        return false;
    }
    if ((taken & bit) == 0) return captured;
    takenButtons_.store(taken & ~bit);
    // Once the capture has ended, the program has let go of the button itself.
    if (captured) {
        buttons_.push(code, outstanding(taken & ~bit), time);
        signalInput();
    }
    return true;
}

// Returns true to swallow the event.
bool InputHooks::onMouse(WPARAM message, const MSLLHOOKSTRUCT& event) {
    if ((event.flags & LLMHF_INJECTED) != 0) {
        // The program's own events pass untouched, its moves included (the anchoring nudge must
        // reach the game); other programs' injected moves count like the user's.
        if (event.dwExtraInfo == static_cast<ULONG_PTR>(InjectedInputTag)) {
            if (message != WM_MOUSEMOVE) {
                injectedClickSeen_.store(true);
                signalInput();
            } else {
                injectedMovesSeen_.fetch_add(1);
            }
            return false;
        }
        if (message != WM_MOUSEMOVE) return false;
    }
    const bool tracking = active_.load() && gameFocused_.load() && gameWindow_.load() != nullptr;
    const bool captured = tracking && mouseCaptured_.load();
    switch (message) {
    case WM_LBUTTONDOWN: return onMouseButton(0, true, captured, event.time);
    case WM_LBUTTONUP: return onMouseButton(0, false, captured, event.time);
    case WM_RBUTTONDOWN: return onMouseButton(1, true, captured, event.time);
    case WM_RBUTTONUP: return onMouseButton(1, false, captured, event.time);
    case WM_MBUTTONDOWN: return onMouseButton(2, true, captured, event.time);
    case WM_MBUTTONUP: return onMouseButton(2, false, captured, event.time);
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
        return onMouseButton(HIWORD(event.mouseData) == XBUTTON2 ? 4 : 3, message == WM_XBUTTONDOWN, captured,
                             event.time);
    default: break;
    }
    if (!tracking) return false;

    const POINT point = event.pt;
    if (captured) {
        switch (message) {
        case WM_MOUSEMOVE:
            if (warpPending_.load()) {
                const bool warp = point.x == warpTargetX_.load() && point.y == warpTargetY_.load();
                // With raw input counting the motion, a move elsewhere is the user's, not the
                // program's: kept from the game like any other (passing it on costs a call to
                // the next hook, which under Wine was most of this thread's time).
                if (!warp && rawMouseRegistered_.load()) return true;
                lastCursorX_.store(point.x);
                lastCursorY_.store(point.y);
                haveLastCursor_.store(true);
                if (warp) warpPending_.store(false);
                return false;
            }
            if (rawMouseRegistered_.load()) return true;
            if (haveLastCursor_.load()) addMouseDelta(point.x - lastCursorX_.load(), point.y - lastCursorY_.load());
            lastCursorX_.store(point.x);
            lastCursorY_.store(point.y);
            haveLastCursor_.store(true);
            signalInput();
            return true;
        case WM_MOUSEWHEEL:
            wheelDelta_.fetch_add(static_cast<int16_t>(HIWORD(event.mouseData)));
            signalInput();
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
    signalInput();
    return settings_.inputMode == InputMode::Swallow;
}

bool InputHooks::panKeyDown(uint32_t virtualKey) const {
    const uint8_t track = keyTrack_[virtualKey & 0xFF].load();
    if ((track & KeySeen) != 0) return panKeyHeld(track);
    return heldBeforeHook(virtualKey);
}

bool InputHooks::heldBeforeHook(uint32_t virtualKey) const {
    // Without a hook (none started, or it failed) only the key state knows.
    if (!keysReadAtStart_.load()) return keyDown(static_cast<int>(virtualKey));
    return heldAtStart_[virtualKey & 0xFF].load();
}

// After the hooks are in: every later event of a key reaches the hook. A key already down went
// down in the game (or wherever the focus was) without the hook, so its up must get there too.
void InputHooks::readKeysHeldAtStart() {
    // From VK_BACK on: the mouse buttons are not keys.
    for (int key = VK_BACK; key < 0xFF; ++key) {
        const bool held = keyDown(key);
        heldAtStart_[key].store(held);
        uint8_t unseen = 0;
        if (held) keyTrack_[key].compare_exchange_strong(unseen, KeyReachedGame);
    }
    keysReadAtStart_.store(true);
}

bool InputHooks::seenByHook(uint32_t key) const {
    const bool digit = key >= '0' && key <= '9';
    return (keyTrack_[key & 0xFF].load() & KeySeen) != 0 ||
           (digit && (keyTrack_[key - '0' + VK_NUMPAD0].load() & KeySeen) != 0);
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
    // The poll's own reading of the modifiers; the hook keeps its flags from the events it sees,
    // which the key state can lag behind (Wine may leave out a modifier for a while).
    ModifierBits modifiers = 0;
    if (keyDown(VK_MENU)) modifiers |= MOD_ALT;
    if (keyDown(VK_CONTROL)) modifiers |= MOD_CONTROL;
    if (keyDown(VK_SHIFT)) modifiers |= MOD_SHIFT;
    if (keyDown(VK_LWIN) || keyDown(VK_RWIN)) modifiers |= MOD_WIN;

    for (int i = 0; i < kHotkeyCount; ++i) {
        const Hotkey& key = hotkey(i);
        if (key.key == 0) continue;
        // A key the keyboard hook has seen is its business: it latches the hotkeys on the key at
        // every down and clears them at the up, and it knows of presses it kept from the key state.
        if (seenByHook(key.key)) continue;
        const bool down = hotkeyKeyDown(key.key);
        bool latched = hotkeyLatched_[i].load();
        const PollVerdict verdict = pollHotkey(down, matchHotkey(key.key, modifiers, key), latched);
        // The hook, or the system's hotkey, may have taken the press since the read: theirs stands.
        if (verdict.latched != latched && !hotkeyLatched_[i].compare_exchange_strong(latched, verdict.latched)) continue;
        if (verdict.post) PostMessageW(messageWindow_, WM_HOTKEY, static_cast<WPARAM>(i + 1), 0);
    }
}

bool InputHooks::claimRegisteredHotkey(int index) {
    if (index < 0 || index >= kHotkeyCount) return true;
    bool latched = false;
    return hotkeyLatched_[index].compare_exchange_strong(latched, true);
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
        // What the shoulders hold at the first reading after switch-on is no press.
        shouldersKnown_ = false;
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
    buttons_.drop();
    trail_.clear();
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
    const RawMouseDelta move{point.x - lastCursorX_.load(), point.y - lastCursorY_.load()};
    if (haveLastCursor_.load() && isFarMove(move)) lastFarWarp_ = {move, GetTickCount(), true};
    warpTargetX_.store(point.x);
    warpTargetY_.store(point.y);
    lastCursorX_.store(point.x);
    lastCursorY_.store(point.y);
    haveLastCursor_.store(true);
    warpPending_.store(true);
}

bool InputHooks::addRawMouseDelta(int32_t dx, int32_t dy) {
    if (!mouseCaptured_.load() || !active_.load() || !gameFocused_.load()) return false;
    if (pointerLeftBehind({dx, dy}, lastFarWarp_, GetTickCount())) return false;
    addMouseDelta(dx, dy);
    trail_.addMotion(dx, dy);
    return true;
}

void InputHooks::setGamepadReader(GamepadStateReader reader) {
    gamepad_.setReader(reader);
    gamepadReaderSet_ = true;
}

void InputHooks::onDeviceChange(WPARAM event, LPARAM data) {
    if (isDeviceInterfaceArrival(event, data)) gamepad_.readSoon();
}

void InputHooks::addRawMouseButtons(uint16_t buttonFlags, uint32_t time) {
    if (!mouseCaptured_.load() || !active_.load() || !gameFocused_.load()) return;
    trail_.addButtons(buttonFlags, time);
}

PanInput InputHooks::pollPanInput() {
    stickX_ = stickY_ = 0.0f;
    const bool active = active_.load();
    const bool steering = steering_.load();
    if (active) {
        XINPUT_STATE state{};
        bool right = false;
        bool left = false;
        if (gamepad_.read(GetTickCount(), state)) {
            if (steering) {
                stickX_ = stickAxis(state.Gamepad.sThumbRX);
                stickY_ = -stickAxis(state.Gamepad.sThumbRY);
            }
            right = (state.Gamepad.wButtons & XINPUT_GAMEPAD_RIGHT_SHOULDER) != 0;
            left = (state.Gamepad.wButtons & XINPUT_GAMEPAD_LEFT_SHOULDER) != 0;
            if (shouldersKnown_) {
                const int32_t steps = shoulderSteps(rightShoulderDown_, leftShoulderDown_, right, left);
                if (steps != 0) zoomSteps_.fetch_add(steps);
            }
            shouldersKnown_ = true;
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
    const bool modifierHeld = heldModifiers() != 0;
    const bool wasd = settings_.wasdPan;
    // The hook's record of a key it has seen, not the key state: a key it swallowed may stay down
    // there after its up (or never show), and would pan for ever.
    const auto held = [&](int arrow, const std::atomic<bool>& hooked, int letter) {
        return panKeyDown(arrow) || (!modifierHeld && (hooked.load() || (wasd && panKeyDown(letter))));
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
        uint32_t codes[ButtonQueue::kSlots];
        uint32_t times[ButtonQueue::kSlots];
        const int32_t queued = buttons_.take(codes, trail_.freeCodes(), times);
        for (int32_t i = 0; i < queued; ++i) trail_.pushCode(codes[i], times[i]);
        ButtonTrail::Event events[MouseInput::kMaxEvents];
        input.count = trail_.take(GetTickCount(), rawMouseRegistered_.load(), input.dx, input.dy, events,
                                  MouseInput::kMaxEvents);
        for (int32_t i = 0; i < input.count; ++i) {
            input.events[i] = events[i].code;
            input.beforeX[i] = events[i].beforeX;
            input.beforeY[i] = events[i].beforeY;
        }
        return input;
    }
    mouseDx_.store(0);
    mouseDy_.store(0);
    wheelDelta_.store(0);
    buttons_.drop();
    trail_.clear();
    return input;
}

void InputHooks::dropButtonEvents() {
    buttons_.drop();
    trail_.clear();
}

bool InputHooks::takeInjectedClickSeen() { return injectedClickSeen_.exchange(false); }

bool InputHooks::injectedClickSeen() const { return injectedClickSeen_.load(); }

uint32_t InputHooks::injectedMovesSeen() const { return injectedMovesSeen_.load(); }

#pragma once

#include "input/Gamepad.h"
#include "input/ButtonTrail.h"
#include "input/InputRules.h"
#include "input/KeyHealing.h"
#include "input/RawMouseMotion.h"
#include "settings/MagnifierSettings.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// What the pan reads once per tick.
struct PanInput {
    float keyX = 0.0f;     // -1, 0, 1: right minus left
    float keyY = 0.0f;     // -1, 0, 1: down minus up
    float mouseDx = 0.0f;  // mouse movement while the mouse is not captured
    float mouseDy = 0.0f;
    float stickX = 0.0f;   // right stick of gamepad 0 after the dead zone; y grows downwards
    float stickY = 0.0f;
    int32_t zoomSteps = 0;  // +1 per right-shoulder press, -1 per left-shoulder press
};

// What the cursor step reads once per tick while the mouse is captured.
struct MouseInput {
    static constexpr int32_t kMaxEvents = 16;
    float dx = 0.0f;
    float dy = 0.0f;
    int32_t wheel = 0;
    uint32_t events[kMaxEvents] = {};  // MouseButtonEvent codes in arrival order
    // Of dx and dy, the motion that came before each event.
    float beforeX[kMaxEvents] = {};
    float beforeY[kMaxEvents] = {};
    int32_t count = 0;
};

// The keyboard and mouse while the game has the focus: a thread of its own with low-level keyboard
// and mouse hooks, and raw mouse input for the message window. The keyboard hook recognises the
// hotkeys itself and keeps the pan keys; the mouse hook, while the magnifier steers its own cursor,
// keeps the mouse from the game and collects movement, wheel and buttons. Everything both threads
// touch is its own atomic; the hook procedures allocate nothing, take no lock and log nothing.
// All operations run on the main thread.
class InputHooks {
public:
    InputHooks() = default;
    ~InputHooks();
    InputHooks(const InputHooks&) = delete;
    InputHooks& operator=(const InputHooks&) = delete;

    // Stops a running thread, keeps a copy of the settings and installs both hooks on a new
    // thread; registers raw mouse input for messageWindow. False (logged) when a hook cannot be
    // installed; the record is stopped then.
    bool start(HWND messageWindow, const MagnifierSettings& settings);
    // Ends the thread (waiting at most 3 s) and removes the hooks and raw input. Safe when stopped.
    void stop();
    bool running() const { return thread_ != nullptr; }

    // The per-tick fall-back for hotkeys the hook cannot see: the key state read directly, for the
    // keys the hook has not seen (a key it swallowed never shows there).
    void pollHotkeys();
    // The system reported hotkey index (0-based) through its registration, which it does only for
    // a press the hook did not keep: the press is the program's unless the poll or the hook took it
    // already, and then the poll does not fire it again. One press, one action, whichever of the
    // three saw it.
    bool claimRegisteredHotkey(int index);

    // From the crash filter: both hook procedures pass everything from now on, and raw input
    // ends, so that a crash dialog never leaves the desktop's mouse and keys taken. One store.
    static void passEverythingAfterCrash();

    // Switches set by the magnifier core.
    void setActive(bool active);
    void setSteering(bool steering);
    void setMouseCaptured(bool captured);
    void setGameFocused(bool focused);
    void setGameWindow(HWND window);
    void setHotkeysSuspended(bool suspended);
    // The program is about to move the real cursor to point: let that move through uncounted.
    void expectCursorWarp(POINT point);

    // Where gamepad 0 is read from: the system's XInput unless set before start (tests set a fake).
    void setGamepadReader(GamepadStateReader reader);
    // Gamepad 0 was connected at the last read of the pan.
    bool gamepadConnected() const { return gamepad_.connected(); }
    // WM_DEVICECHANGE of the message window: a device's arrival has gamepad 0 read at the next poll.
    void onDeviceChange(WPARAM event, LPARAM data);

    // Relative movement from WM_INPUT; added only while the mouse is captured, the magnifier is
    // active and the game has the focus, and unless it is the pointer left behind by the last far
    // warp (pointerLeftBehind). Returns whether it was added.
    bool addRawMouseDelta(int32_t dx, int32_t dy);
    // The button transitions of a WM_INPUT record (usButtonFlags), before its movement, at its
    // message time: they mark where the hook's buttons went along the movement. Added under the
    // same conditions.
    void addRawMouseButtons(uint16_t buttonFlags, uint32_t time);

    // Per-tick reads; each takes what it returns. While active, the pan's read asks for gamepad 0
    // on every tick when a pad is connected, for an empty slot at most every 2 s.
    PanInput pollPanInput();
    MouseInput takeMouseInput();
    // Keys held now whose down the hook passed on (to the game, or whatever had the focus), as the
    // hook reports them; the keys held when it started among them.
    std::vector<uint32_t> keysHeldPastHook() const;
    // Drops the queued button events: the cursor map let go of the buttons.
    void dropButtonEvents();
    bool takeInjectedClickSeen();
    bool injectedClickSeen() const;
    // How many of the program's own injected moves the mouse hook has seen so far (wraps).
    uint32_t injectedMovesSeen() const;

    bool rawMouseRegistered() const { return rawMouseRegistered_.load(); }

    // An auto-reset event the hook thread sets whenever it leaves the magnifier something to take
    // (a button, the wheel, a pan key, motion without raw input, the echo of an injected event),
    // so that the main loop sleeps until then instead of looking every millisecond. Null when it
    // could not be made.
    HANDLE inputEvent() const { return inputEvent_.get(); }

    // The two hook procedures as the system calls them, on the hook thread; they work on the
    // record start published and pass everything while none is.
    static LRESULT CALLBACK keyboardProc(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK mouseProc(int code, WPARAM wParam, LPARAM lParam);

    // Where every part reads the key state: GetAsyncKeyState, or a test's stand-in (null gives
    // the system's back). Process-wide, as the hook procedures are.
    using KeyStateReader = SHORT(WINAPI*)(int virtualKey);
    static void useKeyStateReader(KeyStateReader reader);
    // The hook thread's message-only window of this class gets the session's lock and unlock.
    static constexpr const wchar_t* kSessionWindowClass = L"LumenvikInputSession";

private:
    static DWORD WINAPI threadMain(void* self);
    static LRESULT CALLBACK sessionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Hook thread: gives the record an up of every key it holds down whose down reached the game
    // while the key state says it is up; after a session change at once, else by KeyHealing's rule.
    void healKeys(bool sessionChanged);
    bool onKey(WPARAM message, const KBDLLHOOKSTRUCT& event);
    bool onMouse(WPARAM message, const MSLLHOOKSTRUCT& event);
    const Hotkey& hotkey(int index) const;
    ModifierBits heldModifiers() const;
    int matchingHotkey(uint32_t key, ModifierBits modifiers) const;
    void setHotkeyLatches(uint32_t key, bool latched);
    void setPanKey(PanKey pan, bool held);
    bool onMouseButton(int button, bool down, bool captured, uint32_t time);
    bool panKeyDown(uint32_t virtualKey) const;
    bool heldBeforeHook(uint32_t virtualKey) const;
    // The flag, or the hook's word on any of the keys, or the key state at start for keys unseen.
    bool modifierHeld(const std::atomic<bool>& flag, std::initializer_list<uint32_t> keys) const;
    void readKeysHeldAtStart();
    bool seenByHook(uint32_t key) const;
    void clearPanKeys();
    void takeCursorAsLast();
    void addMouseDelta(int32_t dx, int32_t dy);
    // Hook thread: sets inputEvent while the magnifier takes input.
    void signalInput();

    struct HandleCloser {
        void operator()(HANDLE handle) const { CloseHandle(handle); }
    };
    // Made with the object and never replaced: set by the hook thread, waited on by the main one.
    std::unique_ptr<void, HandleCloser> inputEvent_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};

    // Set by start and stop while no hook thread runs (the hooks by that thread before readyEvent_).
    HWND messageWindow_ = nullptr;
    MagnifierSettings settings_;
    HHOOK keyboardHook_ = nullptr;
    HHOOK mouseHook_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HANDLE readyEvent_ = nullptr;

    // Hook thread only.
    KeyHealing healing_;
    // Bit per button (buttonOfCode's numbers): downs the mouse hook took from the system for the
    // program, and downs it passed to the system, each until that button's up.
    std::atomic<uint8_t> takenButtons_{0};
    std::atomic<uint8_t> passedButtons_{0};

    // Main thread only.
    // The poll's last full read.
    KeyPollMemo keyPoll_;
    // The hook's codes from buttons_ matched with raw input's button marks.
    ButtonTrail trail_;
    // The last far warp of the cursor, whose way back raw input may report as motion.
    CursorWarp lastFarWarp_;
    std::atomic<int32_t> zoomSteps_{0};
    float stickX_ = 0.0f;
    float stickY_ = 0.0f;
    // The pad, and its shoulders at the last read. A shoulder already held at the first reading
    // after switch-on was pressed for something else: known only from then on.
    Gamepad gamepad_;
    bool gamepadReaderSet_ = false;
    bool shouldersKnown_ = false;
    bool rightShoulderDown_ = false;
    bool leftShoulderDown_ = false;

    // Both threads, each field its own atomic (buttons_ a queue of them), no lock.
    // The main thread's switches, which the hooks read.
    std::atomic<HWND> gameWindow_{nullptr};
    std::atomic<bool> active_{false};
    std::atomic<bool> hotkeysSuspended_{false};
    std::atomic<bool> steering_{true};
    std::atomic<bool> mouseCaptured_{false};
    std::atomic<bool> gameFocused_{false};
    std::atomic<bool> rawMouseRegistered_{false};
    std::atomic<LONG> warpTargetX_{0};
    std::atomic<LONG> warpTargetY_{0};
    // The keys held when the hooks went in (read once then; keysReadAtStart_): a key the hook has
    // not seen since is as it was. Each read of the key state costs tens of microseconds under
    // Wine, and the pan poll on every tick and the hook on every key event needed several.
    std::atomic<bool> heldAtStart_[256] = {};
    std::atomic<bool> keysReadAtStart_{false};
    // What the hooks saw, which the main thread reads or takes (and stop clears).
    std::atomic<bool> ctrlDown_{false};
    std::atomic<bool> altDown_{false};
    std::atomic<bool> shiftDown_{false};
    std::atomic<bool> winDown_{false};
    // KeyTrack bits of every virtual key, written by the keyboard hook, read by the poll.
    std::atomic<uint8_t> keyTrack_[256] = {};
    std::atomic<bool> panLeft_{false};
    std::atomic<bool> panRight_{false};
    std::atomic<bool> panUp_{false};
    std::atomic<bool> panDown_{false};
    std::atomic<int32_t> mouseDx_{0};
    std::atomic<int32_t> mouseDy_{0};
    std::atomic<int32_t> wheelDelta_{0};
    ButtonQueue buttons_;
    std::atomic<bool> injectedClickSeen_{false};
    std::atomic<uint32_t> injectedMovesSeen_{0};
    // Written by both: the warp the main thread expects and the hook sees, the cursor's last point,
    // and each hotkey's press taken by the hook, the poll or the system's report.
    std::atomic<bool> warpPending_{false};
    std::atomic<LONG> lastCursorX_{0};
    std::atomic<LONG> lastCursorY_{0};
    std::atomic<bool> haveLastCursor_{false};
    std::atomic<bool> hotkeyLatched_[kHotkeyCount] = {};
};

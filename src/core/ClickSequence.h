#pragma once

#include "core/InjectedButtons.h"

#include <windows.h>

#include <cstdint>

// The injected button and wheel events of the cursor map, delivered one at a time across ticks
// instead of in waits that hold up the frames: each event is sent at its point, held there until
// the mouse hook has seen it (at most kEchoWaitMs) and a settle time has passed, then the next
// follows. Pairing with InjectedButtons happens as each event goes out, so that what is dropped
// before it was sent never counts as held.
class ClickSequence {
public:
    static constexpr int kCapacity = 24;
    static constexpr uint32_t kEchoWaitMs = 40;
    static constexpr uint32_t kAfterButtonMs = 12;
    static constexpr uint32_t kAfterWheelMs = 8;

    // What to send now: a button flag (MOUSEEVENTF_LEFTDOWN ...) with its mouse data (which side
    // button), or MOUSEEVENTF_WHEEL with its delta there.
    struct Event {
        DWORD flag = 0;
        DWORD data = 0;
        POINT at{0, 0};
    };
    enum class Action {
        None,  // nothing queued or in flight
        Send,  // send `event` now (pin the cursor at its point first)
        Hold,  // an event is in flight: keep the cursor at `event.at`
    };
    struct Step {
        Action action = Action::None;
        Event event;
    };

    // A MouseButtonEvent code from the hooks at point at; false when the queue is full.
    bool pushCode(uint32_t code, POINT at);
    // A wheel delta at point at.
    bool pushWheel(int32_t delta, POINT at);
    // An up that InjectedButtons has already let go of (takeHeldUps).
    bool pushUp(const ButtonInjection& up);

    // One step at time now; seen: the hook has reported the event in flight. Pairs each button
    // code with buttons as it goes out, skipping codes that do not pair.
    Step step(uint32_t now, bool seen, InjectedButtons& buttons);

    // The game window moved by dx,dy: what is queued or in flight goes along, to stay on its game
    // point.
    void moveBy(LONG dx, LONG dy);

    // Forgets what has not been sent; the event in flight keeps its wait.
    void dropQueued();
    bool idle() const { return count_ == 0; }

private:
    enum class Kind { Code, Up, Wheel };
    struct Entry {
        Kind kind = Kind::Code;
        uint32_t value = 0;
        POINT at{0, 0};
        DWORD data = 0;  // an Up's mouse data
    };
    enum class Phase { Ready, Echo, Settle };

    bool push(const Entry& entry);
    const Entry& front() const { return queue_[head_]; }
    void pop();

    Entry queue_[kCapacity];
    int head_ = 0;
    int count_ = 0;
    Phase phase_ = Phase::Ready;
    uint32_t since_ = 0;
    Event inFlight_;
};

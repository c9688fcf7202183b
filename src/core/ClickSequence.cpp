/*
 * A ring buffer of button and wheel events that go out one at a time. step() sends the front
 * entry, waits for its echo or the timeout, then for the settle time, and only then pops it. The
 * entry in flight thus still counts, and idle() turns true only after its wait.
 */
#include "core/ClickSequence.h"

#include "core/Ticks.h"

bool ClickSequence::pushCode(uint32_t code, POINT at) { return push({Kind::Code, code, at}); }

bool ClickSequence::pushWheel(int32_t delta, POINT at) {
    // A zero delta succeeds without taking a slot; a negative one keeps its bits through the cast.
    return delta == 0 || push({Kind::Wheel, static_cast<uint32_t>(delta), at});
}

bool ClickSequence::pushUp(const ButtonInjection& up) { return push({Kind::Up, up.flag, up.at, up.data}); }

bool ClickSequence::push(const Entry& entry) {
    if (count_ == kCapacity) return false;
    queue_[(head_ + count_) % kCapacity] = entry;
    ++count_;
    return true;
}

void ClickSequence::pop() {
    head_ = (head_ + 1) % kCapacity;
    --count_;
    phase_ = Phase::Ready;
}

void ClickSequence::moveBy(LONG dx, LONG dy) {
    for (int i = 0; i < count_; ++i) {
        POINT& at = queue_[(head_ + i) % kCapacity].at;
        at.x += dx;
        at.y += dy;
    }
    // Hold reports this copy of the point, not the queue's, so it has to move too.
    inFlight_.at.x += dx;
    inFlight_.at.y += dy;
}

void ClickSequence::dropQueued() {
    // Outside Ready the front entry is the one in flight, which step() still has to pop.
    const int keep = phase_ == Phase::Ready ? 0 : 1;
    count_ = count_ < keep ? count_ : keep;
}

ClickSequence::Step ClickSequence::step(uint32_t now, bool seen, InjectedButtons& buttons) {
    for (;;) {
        if (count_ == 0) return {};
        switch (phase_) {
        case Phase::Ready: {
            const Entry& next = front();
            Event event;
            event.at = next.at;
            if (next.kind == Kind::Wheel) {
                event.flag = MOUSEEVENTF_WHEEL;
                event.data = next.value;
            } else if (next.kind == Kind::Up) {
                event.flag = next.value;
                event.data = next.data;
            } else {
                const ButtonInjection injection = acceptButtonCode(buttons, next.value, next.at);
                event.flag = injection.flag;
                event.data = injection.data;
            }
            // Nothing to send for this entry: the next one is tried in the same call.
            if (event.flag == 0) {
                pop();
                continue;
            }
            inFlight_ = event;
            phase_ = Phase::Echo;
            since_ = now;
            return {Action::Send, event};
        }
        case Phase::Echo:
            if (!seen && ticksSince(now, since_) < kEchoWaitMs) return {Action::Hold, inFlight_};
            phase_ = Phase::Settle;
            // Settling counts from the echo or the timeout, so an unseen button event takes at
            // least 40 + 12 = 52 ms.
            since_ = now;
            [[fallthrough]];
        case Phase::Settle:
            if (ticksSince(now, since_) < (inFlight_.flag == MOUSEEVENTF_WHEEL ? kAfterWheelMs : kAfterButtonMs))
                return {Action::Hold, inFlight_};
            pop();
            continue;
        }
    }
}

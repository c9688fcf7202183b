#pragma once

#include <cstdint>

// Where along the mouse's motion each button event happened. The buttons reach the program
// through the mouse hook (which keeps them from the game) on its thread, the motion through raw
// input on the main thread; the raw input stream carries the same button transitions in order
// with the motion (usButtonFlags), and a raw record and the hook's event of one press carry its
// event time (the same millisecond under Wine; a record stamped when it was queued may be a little
// later). So each raw button transition is kept as a mark with the motion before it, and each of
// the hook's codes takes the mark of the same code nearest its time, within kTimeSlackMs: the
// button lands where the arrow was when it went, and a drag keeps its path. A code waits for its mark at most kMarkWaitMs
// (the raw record follows the hook's event within a tick); without one it goes at the end of the
// motion. Marks that no code takes (the program's own injected clicks, presses that passed to the
// game) age out. Main thread only; no allocation.
class ButtonTrail {
public:
    static constexpr int kMarks = 64;
    static constexpr int kCodes = 32;
    static constexpr int32_t kMarkWaitMs = 50;
    static constexpr int32_t kTimeSlackMs = 15;
    static constexpr int32_t kMarkKeepMs = 1000;

    struct Event {
        uint32_t code = 0;
        float beforeX = 0.0f;  // the motion since the last take before this event
        float beforeY = 0.0f;
    };

    // One raw record's button transitions (usButtonFlags) at its event time, then its motion:
    // the buttons of a record count as before its motion (a report's order within it is not known).
    void addButtons(uint16_t buttonFlags, uint32_t time);
    void addMotion(int32_t dx, int32_t dy);

    // A MouseButtonEvent code from the hook at its event time; false when full.
    bool pushCode(uint32_t code, uint32_t time);
    int freeCodes() const { return kCodes - codeCount_; }

    // The codes ready at time now, in order, at most maxCount, each with the motion before it;
    // totalX, totalY: all the motion the caller takes with them, where a code without its mark
    // lands. withMarks: raw records come to mark the codes; without them every code is ready at
    // once. Later marks count from here on.
    int take(uint32_t now, bool withMarks, float totalX, float totalY, Event* out, int maxCount);

    void clear();

private:
    struct Mark {
        uint32_t code = 0;
        uint32_t time = 0;
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Code {
        uint32_t code = 0;
        uint32_t time = 0;
    };

    int findMark(const Code& code) const;
    void removeMark(int index);

    Mark marks_[kMarks];
    int markCount_ = 0;
    Code codes_[kCodes];
    int codeCount_ = 0;
    float sumX_ = 0.0f;  // raw motion since the last take
    float sumY_ = 0.0f;
};

// The MouseButtonEvent codes of a raw record's usButtonFlags, in bit order (the bits of
// RI_MOUSE_LEFT_BUTTON_DOWN up to RI_MOUSE_BUTTON_5_UP are the codes 1 to 10); returns how many
// (at most 10) it wrote into out.
int rawButtonCodes(uint16_t buttonFlags, uint32_t* out);

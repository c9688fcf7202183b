/*
 * Joins two streams that arrive separately. Raw records add to running motion sums and leave marks
 * holding the sums so far; hook codes queue up until take pairs them with marks. Each take starts
 * the sums again from zero and shifts the marks it keeps to that new origin.
 */
#include "input/ButtonTrail.h"

#include "input/InputRules.h"

namespace {

// The signed difference survives the tick counter's wrap: now 5 and time 0xFFFFFFFB give 10. It is
// negative when time is the later one.
int32_t ageOf(uint32_t now, uint32_t time) { return static_cast<int32_t>(now - time); }

}  // namespace

int rawButtonCodes(uint16_t buttonFlags, uint32_t* out) {
    int count = 0;
    for (uint32_t code = LeftDown; code <= X2Up; ++code)
        if ((buttonFlags & (1u << (code - 1))) != 0) out[count++] = code;
    return count;
}

void ButtonTrail::addMotion(int32_t dx, int32_t dy) {
    sumX_ += static_cast<float>(dx);
    sumY_ += static_cast<float>(dy);
}

void ButtonTrail::addButtons(uint16_t buttonFlags, uint32_t time) {
    uint32_t codes[X2Up];
    const int count = rawButtonCodes(buttonFlags, codes);
    for (int i = 0; i < count; ++i) {
        // Full: the oldest mark goes, which is the likeliest to be no code's.
        if (markCount_ == kMarks) removeMark(0);
        marks_[markCount_++] = {codes[i], time, sumX_, sumY_};
    }
}

bool ButtonTrail::pushCode(uint32_t code, uint32_t time) {
    if (codeCount_ == kCodes) return false;
    codes_[codeCount_++] = {code, time};
    return true;
}

int ButtonTrail::findMark(const Code& code) const {
    int best = -1;
    // One past the slack, so a mark 15 ms away still matches and one 16 ms away does not. Of two
    // equally near marks the earlier wins.
    int32_t bestDistance = kTimeSlackMs + 1;
    for (int i = 0; i < markCount_; ++i) {
        if (marks_[i].code != code.code) continue;
        const int32_t age = ageOf(marks_[i].time, code.time);
        const int32_t distance = age < 0 ? -age : age;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void ButtonTrail::removeMark(int index) {
    for (int i = index + 1; i < markCount_; ++i) marks_[i - 1] = marks_[i];
    --markCount_;
}

int ButtonTrail::take(uint32_t now, bool withMarks, float totalX, float totalY, Event* out, int maxCount) {
    int count = 0;
    int done = 0;
    while (done < codeCount_ && count < maxCount) {
        const Code& code = codes_[done];
        // Starts at the end of the motion, where the code stays if no mark is found.
        Event event{code.code, totalX, totalY};
        const int mark = withMarks ? findMark(code) : -1;
        if (mark >= 0) {
            event.beforeX = marks_[mark].x;
            event.beforeY = marks_[mark].y;
            removeMark(mark);
        } else if (withMarks && ageOf(now, code.time) < kMarkWaitMs) {
            // Its raw record is still on its way; what follows it waits with it.
            break;
        }
        out[count++] = event;
        ++done;
    }
    for (int i = done; i < codeCount_; ++i) codes_[i - done] = codes_[i];
    codeCount_ -= done;

    int kept = 0;
    for (int i = 0; i < markCount_; ++i) {
        if (ageOf(now, marks_[i].time) > kMarkKeepMs) continue;
        marks_[kept] = marks_[i];
        // A mark at 30 when the sum reached 50 becomes -20: 20 before the new origin.
        marks_[kept].x -= sumX_;
        marks_[kept].y -= sumY_;
        ++kept;
    }
    markCount_ = kept;
    sumX_ = sumY_ = 0.0f;
    return count;
}

void ButtonTrail::clear() {
    markCount_ = 0;
    codeCount_ = 0;
    sumX_ = sumY_ = 0.0f;
}

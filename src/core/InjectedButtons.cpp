/*
 * Pairs the button downs and ups that are to be injected into the game and builds the window
 * message for an up. The held array is the shared state: acceptButtonCode fills and clears it,
 * takeHeldUps empties it and moveHeldPoints shifts its points. The methods return events and leave
 * sending them to the caller.
 */
#include "core/InjectedButtons.h"

namespace {

// The three tables are indexed by button number. Both side buttons share their flags, and only
// kMouseData tells them apart.
constexpr DWORD kDownFlags[InjectedButtons::kButtons] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_RIGHTDOWN,
                                                         MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_XDOWN, MOUSEEVENTF_XDOWN};
constexpr DWORD kUpFlags[InjectedButtons::kButtons] = {MOUSEEVENTF_LEFTUP, MOUSEEVENTF_RIGHTUP, MOUSEEVENTF_MIDDLEUP,
                                                       MOUSEEVENTF_XUP, MOUSEEVENTF_XUP};
constexpr DWORD kMouseData[InjectedButtons::kButtons] = {0, 0, 0, XBUTTON1, XBUTTON2};

}  // namespace

ButtonInjection acceptButtonCode(InjectedButtons& buttons, uint32_t code, POINT p) {
    const int button = buttonOfCode(code);
    if (button < 0) return {};
    InjectedButtons::Held& held = buttons.held[button];
    const bool down = isButtonDown(code);
    // A repeated down or an up without its down leaves the state alone and yields flag 0.
    if (held.down == down) return {};
    held.down = down;
    held.at = p;
    return {down ? kDownFlags[button] : kUpFlags[button], p, kMouseData[button]};
}

int takeHeldUps(InjectedButtons& buttons, ButtonInjection* out) {
    int count = 0;
    for (int button = 0; button < InjectedButtons::kButtons; ++button) {
        InjectedButtons::Held& held = buttons.held[button];
        if (!held.down) continue;
        out[count++] = {kUpFlags[button], held.at, kMouseData[button]};
        held.down = false;
    }
    return count;
}

void moveHeldPoints(InjectedButtons& buttons, LONG dx, LONG dy) {
    // Released buttons are shifted too, which has no effect: their next down writes the point
    // anew.
    for (InjectedButtons::Held& held : buttons.held) {
        held.at.x += dx;
        held.at.y += dy;
    }
}

UINT buttonUpMessage(DWORD upFlag) {
    switch (upFlag) {
    case MOUSEEVENTF_LEFTUP: return WM_LBUTTONUP;
    case MOUSEEVENTF_RIGHTUP: return WM_RBUTTONUP;
    case MOUSEEVENTF_MIDDLEUP: return WM_MBUTTONUP;
    case MOUSEEVENTF_XUP: return WM_XBUTTONUP;
    default: return 0;
    }
}

WPARAM buttonUpWParam(const ButtonInjection& up, const InjectedButtons& buttons) {
    constexpr WORD kKeys[InjectedButtons::kButtons] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1, MK_XBUTTON2};
    WORD keys = 0;
    for (int button = 0; button < InjectedButtons::kButtons; ++button)
        if (buttons.held[button].down) keys |= kKeys[button];
    // With the left button still down and the second side button going up, the low word is
    // MK_LBUTTON and the high word XBUTTON2.
    return MAKEWPARAM(keys, up.flag == MOUSEEVENTF_XUP ? up.data : 0);
}

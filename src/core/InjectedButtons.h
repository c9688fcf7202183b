#pragma once

#include "input/InputRules.h"

#include <windows.h>

#include <cstdint>

// The buttons whose down the program has injected into the game and whose up it has not injected
// yet, each with the point it went down at. Every down injected gets its up: in order through
// the view, or at the down's point when the cursor map lets go (switch-off, play mode, a pause,
// the game losing the focus).
struct InjectedButtons {
    static constexpr int kButtons = kMouseButtons;  // buttonOfCode's numbers
    struct Held {
        bool down = false;
        POINT at{0, 0};
    };
    Held held[kButtons];
};

// One event to inject: the SendInput mouse flag, its mouse data (which side button) and the point.
struct ButtonInjection {
    DWORD flag = 0;
    POINT at{0, 0};
    DWORD data = 0;
};

// What to inject for one MouseButtonEvent code taken from the hooks at point p: its flag at p,
// recording a down and clearing an up; flag 0 for a code that does not pair (a down of a button
// already down, an up of one that is not, an unknown code).
ButtonInjection acceptButtonCode(InjectedButtons& buttons, uint32_t code, POINT p);

// The ups that let go of every button still down, each at its down's point; none is down after.
// Returns how many it wrote into out (at most kButtons).
int takeHeldUps(InjectedButtons& buttons, ButtonInjection* out);

// The game window moved by dx,dy: each held button's down point goes along, so that its up lands
// on the game point where it went down.
void moveHeldPoints(InjectedButtons& buttons, LONG dx, LONG dy);

// The window message of a button's up, for its SendInput up flag (WM_LBUTTONUP for
// MOUSEEVENTF_LEFTUP, WM_XBUTTONUP for MOUSEEVENTF_XUP); 0 for anything else.
UINT buttonUpMessage(DWORD upFlag);

// The wParam of that up's message: the MK_ bits of the buttons still down, and for a side
// button which one went up.
WPARAM buttonUpWParam(const ButtonInjection& up, const InjectedButtons& buttons);

#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// Posts a mouse message to another program's window once its thread has taken the input queued
// for it: a posted message is taken before queued input, so a button's up posted at once to a
// busy game would overtake that button's down still queued there, and so would one posted as
// soon as the thread answers a sent message (it may take a message it posted itself first, and
// the up next). A thread takes WM_PAINT only when it has no posted or input message left: one
// pixel of the window is invalidated, and the up is posted once the window has been painted
// (a game that paints itself from another message, with UpdateWindow, would show it early; one
// drawing with Direct3D does not).
// Our thread waits at most timeoutMs in all and handles no sent message meanwhile; false,
// posting nothing, when the window did not answer in time (a hung program: an up ahead of its
// down would leave the button down anyway). A window that answered but is not done painting
// when the wait is over (one that never validates) gets the message then. A window with nothing
// to paint (minimized, hidden) cannot show that: it gets the message once it answered.
bool postBehindQueuedInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs);

// The game left while keys it got the downs of are still held: each gets its up, so that none
// stays down there (their real ups go to the window that took the front). `hookKeys` as the
// keyboard hook names them; a key the window names alike (either Shift) gets one up.
void postKeyUps(HWND window, const std::vector<uint32_t>& hookKeys);

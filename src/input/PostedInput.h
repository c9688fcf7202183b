#pragma once

#include <windows.h>

// Posts a mouse message to another program's window behind the input its thread has not taken
// yet. A posted message is taken before queued input, so a button's up posted straight away to a
// busy game would overtake that button's down still queued there. A message sent first is
// answered only once the thread is back at its messages, where it takes the queued input before
// anything posted after the answer. Returns false, posting nothing, when the window did not answer
// within timeoutMs (a hung program: an up ahead of its down would leave the button down anyway).
bool postBehindQueuedInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs);

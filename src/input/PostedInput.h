#pragma once

#include <windows.h>

// Posts a mouse message to another program's window once its thread is back at its messages. A
// posted message is taken before queued input, so a button's up posted at once to a busy game
// would overtake that button's down still queued there; the answer to a sent message first lets
// the thread reach its queue. This narrows the race without closing it: a thread that takes one
// of its own posted messages first may still read this one before the down. Our thread waits at
// most timeoutMs and handles no sent message meanwhile; false, posting nothing, when the window
// did not answer in time (a hung program: an up ahead of its down would leave the button down
// anyway).
bool postBehindQueuedInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs);

#include "input/PostedInput.h"

bool postBehindQueuedInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, timeoutMs, &answer))
        return false;
    return PostMessageW(window, message, wParam, lParam) != FALSE;
}

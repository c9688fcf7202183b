#include "input/PostedInput.h"

#include "core/Ticks.h"
#include "input/InputRules.h"

#include <algorithm>

namespace {

bool hasClientArea(HWND window) {
    RECT client{};
    return IsWindowVisible(window) && !IsIconic(window) && GetClientRect(window, &client) &&
           client.right > client.left && client.bottom > client.top;
}

}  // namespace

bool postBehindQueuedInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs) {
    const uint32_t start = GetTickCount();
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, timeoutMs, &answer))
        return false;
    if (hasClientArea(window)) {
        const RECT pixel{0, 0, 1, 1};
        if (!InvalidateRect(window, &pixel, FALSE)) return false;
        // A window that answers but never validates (WM_PAINT handled without BeginPaint) is
        // taking its messages all the same: it gets the up when the wait is over rather than a
        // button held for ever.
        while (GetUpdateRect(window, nullptr, FALSE) && ticksSince(GetTickCount(), start) < timeoutMs) Sleep(1);
    }
    return PostMessageW(window, message, wParam, lParam) != FALSE;
}

void postKeyUps(HWND window, const std::vector<uint32_t>& hookKeys) {
    std::vector<uint32_t> posted;
    for (const uint32_t hookKey : hookKeys) {
        const uint32_t key = windowMessageKey(hookKey);
        if (std::find(posted.begin(), posted.end(), key) != posted.end()) continue;
        posted.push_back(key);
        const UINT scan = MapVirtualKeyW(hookKey, MAPVK_VK_TO_VSC_EX);
        PostMessageW(window, WM_KEYUP, key, static_cast<LPARAM>(keyUpLParam(scan & 0xFF, (scan & 0xFF00) != 0)));
    }
}

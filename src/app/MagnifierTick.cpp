#include "app/MagnifierApp.h"

#include "core/FrameClock.h"

namespace {

// QS_ALLINPUT | QS_TOUCH | QS_POINTER: any input wakes the loop early.
constexpr DWORD kWakeMask = 0x1CFF;
constexpr DWORD kIdleWaitMs = 16;

}  // namespace

int MagnifierApp::run() {
    MSG message{};
    for (;;) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
            TranslateMessage(&message);
            DispatchMessageW(&message);
            continue;
        }
        tick();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleWaitMs, kWakeMask);
    }
}

void MagnifierApp::tick() {
    notice.expire();
    trackGame();

    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    frameTime = frameSeconds(lastQpc, now.QuadPart, qpcFrequency);
    lastQpc = now.QuadPart;
}

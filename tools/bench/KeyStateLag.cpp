// How far the key state (GetAsyncKeyState) trails the low-level keyboard hook: presses and
// releases of F24 are injected, a hook on its own thread stamps each event, and the main thread
// watches the key state until it agrees. Prints figures, never fails: a key state that has not
// agreed within a second is counted, not waited for.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

constexpr WORD kKey = VK_F24;
constexpr double kGiveUpMs = 1000.0;

// The hook stores the stamp before it raises the count, and the main thread reads them in the
// opposite order, so a changed count guarantees a stamp at least as new as that event.
std::atomic<long long> eventStamp{0};
std::atomic<int> eventCount{0};

long long now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

// Windows calls a low-level hook on the thread that installed it, before the event updates the key
// state, which is why the stamp can serve as the zero point of the lag. Other keys pass without
// being stamped.
LRESULT CALLBACK stamp(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)->vkCode == kKey) {
        eventStamp.store(now());
        eventCount.fetch_add(1);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

DWORD WINAPI hookThread(void* ready) {
    const HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, stamp, GetModuleHandleW(nullptr), 0);
    // Signalled even when the hook could not be installed, so wmain does not sit out its three
    // seconds; every event then ends up as unseen.
    SetEvent(ready);
    if (!hook) return 1;
    // The hook is called only while this thread retrieves messages, so the loop has to run for the
    // whole measurement.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    UnhookWindowsHookEx(hook);
    return 0;
}

// Takes the sample at the rank rounded down, without interpolating. With 400 samples a share of
// 0.99 gives 0.99 * 399 = 395.01, so index 395. The vector must be sorted and not empty.
double percentile(const std::vector<double>& sorted, double share) {
    return sorted[static_cast<size_t>(share * static_cast<double>(sorted.size() - 1))];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Text that is not a number parses as 0 and is raised to one press.
    const int presses = argc > 1 ? std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10))) : 200;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const double msPerCount = 1000.0 / static_cast<double>(frequency.QuadPart);

    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD threadId = 0;
    const HANDLE thread = CreateThread(nullptr, 0, hookThread, ready, 0, &threadId);
    WaitForSingleObject(ready, 3000);

    std::vector<double> lags;
    int unseen = 0;
    int late = 0;
    // Even steps press and odd steps release, so each event flips the key and the last one leaves
    // it up.
    for (int i = 0; i < 2 * presses; ++i) {
        const bool down = i % 2 == 0;
        // Read before SendInput, because the hook may run before that call returns.
        const int before = eventCount.load();
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = kKey;
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        SendInput(1, &input, sizeof input);
        const long long sent = now();
        while (eventCount.load() == before && (now() - sent) * msPerCount < kGiveUpMs) Sleep(0);
        if (eventCount.load() == before) {
            ++unseen;
            continue;
        }
        const long long hooked = eventStamp.load();
        for (;;) {
            // The top bit means the key is down now; the mask drops the low bit, which tells of
            // earlier presses.
            const bool stateDown = (GetAsyncKeyState(kKey) & 0x8000) != 0;
            // The clock is read after the key state, so the figure includes the time of the query
            // itself.
            const double lag = static_cast<double>(now() - hooked) * msPerCount;
            if (stateDown == down) {
                lags.push_back(lag);
                break;
            }
            // A late event adds no sample, so the percentiles describe only the events that did
            // agree.
            if (lag > kGiveUpMs) {
                ++late;
                break;
            }
        }
        Sleep(5);
    }
    // WM_QUIT ends the GetMessageW loop, after which the thread removes its hook.
    PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(thread, 3000);

    std::sort(lags.begin(), lags.end());
    std::printf("key state after the hook's event, %d presses and releases of F24:", 2 * presses);
    if (lags.empty()) {
        std::printf(" no event reached the hook\n");
    } else {
        std::printf(" median %.3f ms, p99 %.3f ms, max %.3f ms\n", percentile(lags, 0.5), percentile(lags, 0.99),
                    lags.back());
    }
    std::printf("events the hook never saw: %d; key state still behind after %.0f ms: %d\n", unseen, kGiveUpMs, late);
    return 0;
}

// A mouse message posted to a window of another thread that is busy while a button's down waits
// in its input queue.
#include "input/PostedInput.h"

#include "DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr UINT kStall = WM_APP + 1;
constexpr UINT kOwn = WM_APP + 2;

// What the window took, in order; read once its thread has ended.
std::vector<UINT> taken;
HANDLE stalling = nullptr;
// Whether the stall posts the window a message of its own, taken on the way back to the queue
// ahead of the input, and how long that message keeps the thread.
bool postsOwnMessage = false;
DWORD ownMessageMs = 0;

LRESULT CALLBACK busyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: taken.push_back(message); return 0;
    case kStall:
        if (postsOwnMessage) PostMessageW(window, kOwn, 0, 0);
        SetEvent(stalling);
        Sleep(static_cast<DWORD>(wParam));
        return 0;
    case kOwn: Sleep(ownMessageMs); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

INPUT mouseButton(DWORD flag) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    return input;
}

TEST(PostedInputTest, AnUpPostedToABusyWindowComesAfterTheDownQueuedForIt) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = busyProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PostedInputTestWindow";
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterClassW(&windowClass);

    const struct {
        const char* name;
        bool postsOwnMessage;
        DWORD ownMessageMs;
    } cases[] = {
        {"busy when the down arrives and when the up is posted", false, 0},
        // The thread answers the sent message, then takes its own posted message while the up
        // is being posted, and the up would be next, ahead of the down.
        {"taking a message of its own before the down", true, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        taken.clear();
        postsOwnMessage = c.postsOwnMessage;
        ownMessageMs = c.ownMessageMs;
        stalling = CreateEventW(nullptr, TRUE, FALSE, nullptr);

        std::atomic<HWND> window{nullptr};
        std::thread owner([&] {
            const HWND w = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"busy", WS_POPUP | WS_VISIBLE,
                                           200, 200, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
            window = w;
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
            DestroyWindow(w);
        });
        ASSERT_TRUE(waitFor([&] { return window.load() != nullptr; }));
        const HWND w = window;
        SetForegroundWindow(w);
        SetCursorPos(350, 300);
        runFor(200);
        ASSERT_EQ(WindowFromPoint(POINT{350, 300}), w);

        // The window's thread is busy when the down arrives, and still busy when the up is posted.
        PostMessageW(w, kStall, 300, 0);
        ASSERT_EQ(WaitForSingleObject(stalling, 5000), WAIT_OBJECT_0);
        INPUT down = mouseButton(MOUSEEVENTF_LEFTDOWN);
        ASSERT_EQ(SendInput(1, &down, sizeof down), 1u);
        Sleep(50);
        EXPECT_TRUE(postBehindQueuedInput(w, WM_LBUTTONUP, 0, MAKELPARAM(10, 10), 2000));

        // The system's own button goes up again, away from the window.
        SetCursorPos(20, 20);
        INPUT up = mouseButton(MOUSEEVENTF_LEFTUP);
        SendInput(1, &up, sizeof up);
        runFor(300);
        PostMessageW(w, WM_QUIT, 0, 0);
        owner.join();
        CloseHandle(stalling);

        ASSERT_GE(taken.size(), 2u);
        EXPECT_EQ(taken[0], static_cast<UINT>(WM_LBUTTONDOWN));
        EXPECT_EQ(taken[1], static_cast<UINT>(WM_LBUTTONUP));
    }
}

bool neverValidates = false;

LRESULT CALLBACK paintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP) {
        taken.push_back(message);
        return 0;
    }
    // Handled without BeginPaint: the window stays to be painted, and its WM_PAINT comes again.
    if (message == WM_PAINT && neverValidates) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(PostedInputTest, AWindowThatCannotShowItTookItsInputStillGetsTheUp) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = paintProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PostedInputPaintTestWindow";
    RegisterClassW(&windowClass);
    const struct {
        const char* name;
        DWORD style;
        bool neverValidates;
        bool posted;
    } cases[] = {
        {"never done painting: the up once the wait is over", WS_POPUP | WS_VISIBLE, true, true},
        {"hidden: the up once it answered", WS_POPUP, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        taken.clear();
        neverValidates = c.neverValidates;
        std::atomic<HWND> window{nullptr};
        std::thread owner([&] {
            const HWND w = CreateWindowExW(0, windowClass.lpszClassName, L"paint", c.style, 600, 200, 200, 100, nullptr,
                                           nullptr, windowClass.hInstance, nullptr);
            window = w;
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
            DestroyWindow(w);
        });
        ASSERT_TRUE(waitFor([&] { return window.load() != nullptr; }));
        runFor(100);
        EXPECT_EQ(postBehindQueuedInput(window, WM_LBUTTONUP, 0, 0, 100), c.posted);
        runFor(100);
        PostMessageW(window, WM_QUIT, 0, 0);
        owner.join();
        EXPECT_EQ(taken.size(), c.posted ? 1u : 0u);
    }
}

TEST(PostedInputTest, AWindowThatDoesNotAnswerGetsNothing) {
    // A window whose thread takes no messages at all, as a hung program's.
    HWND window = nullptr;
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread owner([&] {
        window = CreateWindowExW(0, L"STATIC", L"hung", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        SetEvent(made);
        WaitForSingleObject(release, INFINITE);
        MSG message;
        bool posted = false;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            if (message.message == WM_LBUTTONUP) posted = true;
        EXPECT_FALSE(posted);
        DestroyWindow(window);
    });
    ASSERT_TRUE(waitFor([&] { return WaitForSingleObject(made, 0) == WAIT_OBJECT_0; }));
    EXPECT_FALSE(postBehindQueuedInput(window, WM_LBUTTONUP, 0, 0, 100));
    SetEvent(release);
    owner.join();
    CloseHandle(made);
    CloseHandle(release);
}

}  // namespace

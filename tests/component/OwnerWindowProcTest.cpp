/*
 * Checks that a window procedure instantiated for an owner type and its handler hands each
 * window's messages to the owner given at creation. The fixture registers one class around a
 * recording owner, and its helper passes the owner as the creation parameter. The tests then send
 * a private message and tell from the reply whether the owner or the system's default handling
 * answered.
 */
#include "ui/OwnerWindowProc.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

constexpr wchar_t kClassName[] = L"LumenvikOwnerWindowProcTest";
constexpr UINT kAnswered = WM_APP + 1;

// Records what reaches it and answers kAnswered with 42.
struct RecordingOwner {
    struct Seen {
        HWND window;
        UINT message;
    };
    std::vector<Seen> seen;

    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        seen.push_back({window, message});
        if (message == kAnswered) return 42;
        // WM_NCCREATE needs the default's TRUE: a zero reply would make CreateWindowExW fail and
        // return null.
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

class OwnerWindowProcTest : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &ownerWindowProc<RecordingOwner, &RecordingOwner::handle>;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        // The class stays registered after a test, so a later SetUp in the same process finds it
        // there and that failure is accepted.
        ASSERT_TRUE(RegisterClassExW(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
    }

    static HWND create(RecordingOwner* owner, DWORD style) {
        return CreateWindowExW(0, kClassName, L"", style, 0, 0, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr),
                               owner);
    }
};

TEST_F(OwnerWindowProcTest, EachOwnerHearsItsOwnWindowFromCreationToDestruction) {
    // Two at once, so that neither hears the other's; a framed window is asked for its sizes
    // before WM_NCCREATE, and that question is not its owner's.
    RecordingOwner owners[2];
    const DWORD styles[2] = {WS_POPUP, WS_OVERLAPPEDWINDOW};
    HWND windows[2] = {};
    for (int i = 0; i < 2; ++i) {
        windows[i] = create(&owners[i], styles[i]);
        ASSERT_NE(windows[i], nullptr);
    }
    for (const HWND window : windows) EXPECT_EQ(SendMessageW(window, kAnswered, 0, 0), 42);
    // Destroyed before the records are read, so that WM_NCDESTROY is already in them; the owners
    // outlive both windows.
    for (const HWND window : windows) ASSERT_TRUE(DestroyWindow(window));

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::vector<RecordingOwner::Seen>& seen = owners[i].seen;
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().message, static_cast<UINT>(WM_NCCREATE));
        EXPECT_EQ(seen.back().message, static_cast<UINT>(WM_NCDESTROY));
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const auto& s) { return s.message == kAnswered; }), 1);
        for (const RecordingOwner::Seen& one : seen) EXPECT_EQ(one.window, windows[i]) << one.message;
    }
}

TEST_F(OwnerWindowProcTest, AWindowWithoutOwnerIsTheSystemsAlone) {
    const HWND window = create(nullptr, WS_POPUP);
    ASSERT_NE(window, nullptr);
    // DefWindowProcW returns 0 for a WM_APP message, so 42 here would mean an owner had been
    // reached.
    EXPECT_EQ(SendMessageW(window, kAnswered, 0, 0), 0);
    EXPECT_TRUE(DestroyWindow(window));
}

}  // namespace

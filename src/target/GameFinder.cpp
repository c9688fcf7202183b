/*
 * Walks the top-level windows, drops the ineligible ones and turns the rest into plain facts that
 * the matching and mode rules can judge without calling the system. For game targets, the facts
 * are scored in one batch and only the winners are classified by monitor and mode; for the picker,
 * rows are filtered and sorted instead. No state is kept between calls: answers are read from the
 * live system, so a window can close or change between two reads, and failed reads fall back to
 * empty or zero values.
 */
#include "target/GameFinder.h"

#include <shellapi.h>

#include <memory>
#include <type_traits>

namespace {

// unique_ptr skips its deleter for null, which is what OpenProcess returns on failure. A handle
// whose failure value is INVALID_HANDLE_VALUE would not fit this wrapper.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using ProcessHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

BOOL CALLBACK collectWindow(HWND window, LPARAM param) {
    // Nothing may unwind through the window manager's frames.
    try {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
    } catch (...) {
        // FALSE ends the enumeration. The windows collected so far stay in the vector and are
        // still used, as topLevelWindows ignores the result of EnumWindows.
        return FALSE;
    }
}

// Top-level windows in the system's z-order, topmost first.
std::vector<HWND> topLevelWindows() {
    std::vector<HWND> windows;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

RECT windowRectOf(HWND window) {
    RECT rect{};
    // A zero rectangle has no area for matchScore and is under 200 x 200 for isUsableGeometry, so
    // an unreadable window earns no size bonus and counts as unusable.
    if (!GetWindowRect(window, &rect)) rect = RECT{};
    return rect;
}

}  // namespace

DWORD processIdOf(HWND window) {
    DWORD processId = 0;
    if (window) GetWindowThreadProcessId(window, &processId);
    return processId;
}

bool isEligibleWindow(HWND window) {
    WindowTraits traits;
    traits.exists = IsWindow(window) != FALSE;
    // For a handle that names no window the other traits keep their defaults; isEligible rejects
    // it on exists alone.
    if (traits.exists) {
        traits.visible = IsWindowVisible(window) != FALSE;
        traits.processId = processIdOf(window);
        traits.owned = GetWindow(window, GW_OWNER) != nullptr;
        traits.exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    }
    return isEligible(traits, GetCurrentProcessId());
}

std::wstring windowTitleOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    // One extra unit for the terminator that GetWindowTextW writes. The title may change after its
    // length was read, so the string is cut to the count actually copied.
    std::wstring title(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, title.data(), length + 1);
    title.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return title;
}

std::wstring processNameOf(DWORD processId) {
    const ProcessHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return {};
    wchar_t path[MAX_PATH];
    // Goes in as the buffer's capacity and comes back as the length without the terminator. A path
    // that does not fit makes the query fail and gives an empty name.
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &size)) return {};
    return processNameFromImagePath(std::wstring(path, size));
}

bool isLiveWindow(HWND window) { return window != nullptr && IsWindow(window) != FALSE; }

std::vector<TargetMatch> findGameWindows(const std::vector<GameTarget>& targets) {
    // Three parallel lists: one index means the same window in all of them. Skipped windows enter
    // none, so the index is also the z-order rank among eligible windows.
    std::vector<HWND> handles;
    std::vector<DWORD> processIds;
    std::vector<WindowFacts> seen;
    for (HWND window : topLevelWindows()) {
        if (!isEligibleWindow(window)) continue;
        handles.push_back(window);
        processIds.push_back(processIdOf(window));
        seen.push_back(WindowFacts{processNameOf(processIds.back()), windowTitleOf(window), windowRectOf(window)});
    }
    const std::vector<int> best = bestMatchPerTarget(seen, targets);
    std::vector<TargetMatch> matches(targets.size());
    for (size_t t = 0; t < targets.size(); ++t) {
        // The entry stays at its default, with a null window, so matches keeps the order and size
        // of targets.
        if (best[t] < 0) continue;
        const size_t index = static_cast<size_t>(best[t]);
        const HWND window = handles[index];
        const WindowFacts& facts = seen[index];
        WindowCandidate& found = matches[t].window;
        matches[t].zOrder = index;
        found.window = window;
        found.processId = processIds[index];
        found.title = facts.title;
        found.processName = facts.processName;
        // Judged on the rectangle that was scored; the completed one below may be newer.
        found.unusable = !isUsableGeometry(IsIconic(window) != FALSE, facts.rect);
        const WindowClassification classified = classifyWindowMode(window);
        found.windowRect = classified.windowRect;
        found.monitorRect = classified.monitorRect;
        found.monitor = classified.monitor;
        found.mode = classified.mode;
    }
    return matches;
}

std::vector<WindowCandidate> listWindowCandidates() {
    std::vector<WindowCandidate> rows;
    for (HWND window : topLevelWindows()) {
        if (!isEligibleWindow(window)) continue;
        WindowCandidate row;
        row.title = windowTitleOf(window);
        // Tested before the process is opened, so untitled windows cost no process query.
        if (row.title.empty()) continue;
        row.processId = processIdOf(window);
        row.processName = processNameOf(row.processId);
        if (row.processName.empty()) continue;
        row.window = window;
        rows.push_back(std::move(row));
    }
    sortCandidates(rows);
    return rows;
}

WindowClassification classifyWindowMode(HWND window) {
    WindowClassification result;
    RECT windowRect{};
    if (!GetWindowRect(window, &windowRect)) return result;
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return result;

    // Filled only once both rectangles are known, so a caller never sees a half-read result.
    result.windowRect = windowRect;
    result.monitorRect = info.rcMonitor;
    result.monitor = monitor;
    // The shell is asked only about a covering window; a failed query means no full-screen app.
    QUERY_USER_NOTIFICATION_STATE state = QUNS_ACCEPTS_NOTIFICATIONS;
    if (coversMonitor(windowRect, info.rcMonitor) && FAILED(SHQueryUserNotificationState(&state))) {
        state = QUNS_ACCEPTS_NOTIFICATIONS;
    }
    result.mode = windowModeOf(windowRect, info.rcMonitor, GetWindowLongW(window, GWL_STYLE), state);
    return result;
}

bool isExclusiveFullscreenActive() {
    QUERY_USER_NOTIFICATION_STATE state = QUNS_ACCEPTS_NOTIFICATIONS;
    return SUCCEEDED(SHQueryUserNotificationState(&state)) && state == QUNS_RUNNING_D3D_FULL_SCREEN;
}

bool isWindowUsable(HWND window) {
    if (!isLiveWindow(window) || IsIconic(window)) return false;
    RECT rect{};
    return GetWindowRect(window, &rect) && isUsableGeometry(false, rect);
}

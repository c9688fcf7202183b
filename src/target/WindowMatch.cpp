/*
 * Decides which windows may be the game and how well they fit a target, working only on values
 * passed in, without asking the system. Image names and typed names go through the same shortening
 * before they are compared. bestMatchPerTarget scores the windows for one target at a time with
 * matchScore and lets bestMatchIndex pick the winner, where -1 means rejected at both steps.
 */
#include "target/WindowMatch.h"

#include <algorithm>
#include <cstdint>

namespace {

wchar_t asciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

std::wstring asciiLowered(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), asciiLower);
    return text;
}

// Width or height of a rectangle; an inverted one has none.
uint64_t extent(LONG from, LONG to) { return to > from ? static_cast<uint64_t>(int64_t{to} - from) : 0; }

}  // namespace

bool isEligible(const WindowTraits& traits, DWORD ownProcessId) {
    return traits.exists && traits.visible && traits.processId != ownProcessId && !traits.owned &&
           (traits.exStyle & WS_EX_TOOLWINDOW) == 0;
}

bool containsIgnoreCase(const std::wstring& haystack, const std::wstring& needle) {
    // Searching for an empty string succeeds at position 0, so without this check a blank setting
    // would match any window.
    if (needle.empty()) return false;
    return asciiLowered(haystack).find(asciiLowered(needle)) != std::wstring::npos;
}

std::wstring processNameFromImagePath(const std::wstring& imagePath) {
    const size_t separator = imagePath.find_last_of(L"\\/");
    // The directory goes first, so a dot in a folder name cannot cut the path:
    // "C:\my.games\Game.exe" gives "Game".
    std::wstring name = separator == std::wstring::npos ? imagePath : imagePath.substr(separator + 1);
    const size_t dot = name.find(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return name;
}

std::wstring typedProcessName(const std::wstring& typed) {
    constexpr wchar_t kBlanks[] = L" \t\r\n\v\f\u00A0";
    const std::wstring name = processNameFromImagePath(typed);
    const size_t first = name.find_first_not_of(kBlanks);
    // Nothing but blanks is left, as from " .exe"; matchScore then treats the target as having no
    // process configured.
    if (first == std::wstring::npos) return {};
    return name.substr(first, name.find_last_not_of(kBlanks) - first + 1);
}

int matchScore(const std::wstring& processName, const std::wstring& title, const RECT& windowRect,
               const GameTarget& target) {
    int score = 0;
    if (!target.titleOverride.empty()) {
        if (!containsIgnoreCase(title, target.titleOverride)) return -1;
        // An override skips the process test and the title bonus below; only the size points are
        // added, so it scores 100 to 130.
        score = 100;
    } else {
        // As Task Manager shows it ("Game.exe") or with a stray blank, a typed name still names the process.
        const std::wstring wantedProcess = typedProcessName(target.processName);
        const bool processMatches = containsIgnoreCase(processName, wantedProcess);
        const bool titleMatches = containsIgnoreCase(title, target.windowTitle);
        // With a process configured, a title alone (a browser tab, a video) never admits a window.
        if (wantedProcess.empty() ? !titleMatches : !processMatches) return -1;
        // Both matching keeps 90, the process alone gives 50, and the title alone gives 40, which
        // is reached only when no process is configured.
        score = 90;
        if (!processMatches) score -= 50;
        if (!titleMatches) score -= 40;
        if (containsIgnoreCase(title, L"Become Human")) score += 20;
    }
    // Prefer the big game window over small companions of the same process.
    const uint64_t area = extent(windowRect.left, windowRect.right) * extent(windowRect.top, windowRect.bottom);
    if (area > 40000) score += 10;
    // Capped before the cast so a huge area cannot overflow int. 1280 x 720 is 921600, giving 9
    // here and 19 with the bonus above; 1920 x 1080 reaches the full 30.
    score += static_cast<int>(std::min<uint64_t>(20, area / 100000));
    return score;
}

int bestMatchIndex(const std::vector<int>& scores) {
    int best = -1;
    int bestScore = -1;
    for (size_t i = 0; i < scores.size(); ++i) {
        // Strictly greater, so the earlier of two equals stays and a rejected -1 never wins: -1,
        // 80, 110, 110 gives index 2.
        if (scores[i] > bestScore) {
            bestScore = scores[i];
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<int> bestMatchPerTarget(const std::vector<WindowFacts>& windows, const std::vector<GameTarget>& targets) {
    std::vector<int> best;
    best.reserve(targets.size());
    // Shared by all targets; the inner loop overwrites every entry before the scores are read.
    std::vector<int> scores(windows.size());
    for (const GameTarget& target : targets) {
        for (size_t i = 0; i < windows.size(); ++i)
            scores[i] = matchScore(windows[i].processName, windows[i].title, windows[i].rect, target);
        best.push_back(bestMatchIndex(scores));
    }
    return best;
}

void sortCandidates(std::vector<WindowCandidate>& rows) {
    std::sort(rows.begin(), rows.end(), [](const WindowCandidate& a, const WindowCandidate& b) {
        if (a.processName != b.processName) return a.processName < b.processName;
        return a.title < b.title;
    });
}

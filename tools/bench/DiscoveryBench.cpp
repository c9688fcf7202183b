// DiscoveryBench: what one discovery tick costs with 1 and with 20 profiles: the tracker's search
// for every profile's game in one walk over the windows and the choice of the active profile, as
// the program runs it while no game is tracked. One profile's target is the demo game, which
// should be running; the others name games that are not. Prints the median and the slowest of
// many ticks for each count, measured in turns so that both see the same load; judges nothing.
//
// Usage: DiscoveryBench [ticks]      (default 200)
#include "core/GameTracker.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<GameTarget> targetsFor(size_t profiles) {
    std::vector<GameTarget> targets{GameTarget{L"LumenvikDemoGame", L"Lumenvik Demo Game", L""}};
    for (size_t i = 1; i < profiles; ++i)
        targets.push_back(GameTarget{L"OtherGame" + std::to_wstring(i), L"Other Game " + std::to_wstring(i), L""});
    return targets;
}

double nowMs() {
    LARGE_INTEGER frequency{};
    LARGE_INTEGER now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// One discovery tick of a tracker that tracks nothing yet; whether it found the demo game.
bool oneTick(const std::vector<GameTarget>& targets, double& ms) {
    GameTracker tracker;
    tracker.setTargets(targets, 0);
    const double start = nowMs();
    const GameChange change = tracker.update(GetTickCount(), false);
    ms = nowMs() - start;
    return change.found.window != nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int ticks = argc > 1 ? std::max(1, _wtoi(argv[1])) : 200;
    const size_t counts[] = {1, 20};
    std::vector<double> times[2];
    int found[2] = {};
    for (int tick = 0; tick < ticks; ++tick) {
        for (size_t c = 0; c < 2; ++c) {
            double ms = 0.0;
            if (oneTick(targetsFor(counts[c]), ms)) ++found[c];
            times[c].push_back(ms);
        }
    }
    double medians[2] = {};
    for (size_t c = 0; c < 2; ++c) {
        std::vector<double>& t = times[c];
        std::sort(t.begin(), t.end());
        medians[c] = t[t.size() / 2];
        std::printf("discovery tick, %zu profile%s: median %.3f ms, slowest %.3f ms over %d ticks "
                    "(demo game found in %d)\n",
                    counts[c], counts[c] == 1 ? "" : "s", medians[c], t.back(), ticks, found[c]);
    }
    std::printf("20 profiles against 1: %.2f x\n", medians[0] > 0 ? medians[1] / medians[0] : 0.0);
    return 0;
}

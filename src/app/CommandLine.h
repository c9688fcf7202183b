#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The parsed command line handed to MagnifierApp::start.
struct StartOptions {
    bool console = false;
    bool show = false;
    std::wstring titleOverride;
    // --bench-log: timing lines for the benchmarks (when a measured move was presented, a click's
    // cost to the main thread).
    bool benchLog = false;
    // --hold-shown-overlay <ms>: the tests' look at the first picture of each shown overlay; the
    // main thread waits this long right after showing it (whole milliseconds up to 10000, else 0).
    uint32_t holdShownOverlayMs = 0;
};

// Options are matched whole and case-sensitively; the argument after "--title" is never an option.
// arguments[0] is the program path and is skipped.
StartOptions parseArguments(const std::vector<std::wstring>& arguments);

// Reads and parses the process's own command line; defaults when it cannot be split.
StartOptions parseCommandLine();

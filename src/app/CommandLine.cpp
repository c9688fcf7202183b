/*
 * Turns the process's command line into StartOptions: Windows splits the raw string, then
 * parseArguments walks the pieces from left to right. Unknown arguments are passed over silently,
 * and a repeated option with a value keeps its last one.
 */
#include "app/CommandLine.h"

#include <windows.h>

#include <shellapi.h>

namespace {

constexpr uint32_t kMaxHoldMs = 10000;

// Whole milliseconds, digits only, up to the bound; anything else is 0.
uint32_t holdMilliseconds(const std::wstring& text) {
    // Five digits are enough for 10000 and keep value below 100000, so the sum cannot overflow.
    // "00500" gives 500, while "12000" gets past this check and becomes 0 at the bound below.
    if (text.empty() || text.size() > 5) return 0;
    uint32_t value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return 0;
        value = value * 10 + static_cast<uint32_t>(c - L'0');
    }
    return value <= kMaxHoldMs ? value : 0;
}

}  // namespace

StartOptions parseArguments(const std::vector<std::wstring>& arguments) {
    StartOptions options;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (argument == L"--console") {
            options.console = true;
        } else if (argument == L"--show") {
            options.show = true;
        } else if (argument == L"--bench-log") {
            options.benchLog = true;
        } else if (argument == L"--hold-shown-overlay" && i + 1 < arguments.size()) {
            // ++i consumes the value, so the loop does not match it as an option.
            options.holdShownOverlayMs = holdMilliseconds(arguments[++i]);
        } else if (argument == L"--title" && i + 1 < arguments.size()) {
            options.titleOverride = arguments[++i];
        }
    }
    return options;
}

StartOptions parseCommandLine() {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return {};
    std::vector<std::wstring> arguments(argv, argv + count);
    LocalFree(argv);
    return parseArguments(arguments);
}

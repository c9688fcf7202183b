#include "app/CommandLine.h"

#include <windows.h>

#include <shellapi.h>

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

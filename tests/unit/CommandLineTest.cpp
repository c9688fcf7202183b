/*
 * Feeds argument lists to parseArguments and compares the whole StartOptions with the row's
 * expectation. Each row runs as its own named test. The rows fix how an option takes its value,
 * which values count and what is ignored.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::vector<std::wstring> arguments;
    bool console;
    bool show;
    std::wstring title;
    // This and holdMs have defaults, so a row about other options can end after its title.
    bool benchLog = false;
    uint32_t holdMs = 0;
};

class ParseArguments : public testing::TestWithParam<Case> {};

// Every row checks all five fields, so an option that also changes another one is caught.
TEST_P(ParseArguments, GivesTheOptions) {
    const Case& c = GetParam();
    const StartOptions options = parseArguments(c.arguments);
    EXPECT_EQ(options.console, c.console);
    EXPECT_EQ(options.show, c.show);
    EXPECT_EQ(options.titleOverride, c.title);
    EXPECT_EQ(options.benchLog, c.benchLog);
    EXPECT_EQ(options.holdShownOverlayMs, c.holdMs);
}

// The first element is skipped whatever it holds, which is why the rows start with a dummy. An
// option that takes a value consumes the next argument even when that value is no good:
// "--hold-shown-overlay --show" leaves both the hold at 0 and show off. The hold accepts 10000 and
// turns 10001 into 0 instead of clamping it.
const Case kCases[] = {
    {"NoArguments", {L"Lumenvik.exe"}, false, false, L""},
    {"Empty", {}, false, false, L""},
    {"ProgramPathIsSkipped", {L"--show"}, false, false, L""},
    {"ConsoleAndShow", {L"x", L"--console", L"--show"}, true, true, L""},
    {"Title", {L"x", L"--title", L"Игра 2"}, false, false, L"Игра 2"},
    {"TitleLastHasNoEffect", {L"x", L"--show", L"--title"}, false, true, L""},
    {"SecondTitleWins", {L"x", L"--title", L"a", L"--title", L"b"}, false, false, L"b"},
    {"ArgumentAfterTitleIsNeverAnOption", {L"x", L"--title", L"--show"}, false, false, L"--show"},
    {"CaseSensitive", {L"x", L"--Show", L"--CONSOLE", L"--Title", L"t"}, false, false, L""},
    {"OneHyphenIgnored", {L"x", L"-show", L"-console"}, false, false, L""},
    {"UnknownIgnored", {L"x", L"--fullscreen", L"--show"}, false, true, L""},
    {"EmptyTitle", {L"x", L"--title", L""}, false, false, L""},
    {"BenchLog", {L"x", L"--bench-log", L"--show"}, false, true, L"", true},
    {"BenchLogIsNoTitle", {L"x", L"--title", L"--bench-log"}, false, false, L"--bench-log", false},
    {"HoldShownOverlay", {L"x", L"--hold-shown-overlay", L"800", L"--show"}, false, true, L"", false, 800},
    {"HoldUpToTenSeconds", {L"x", L"--hold-shown-overlay", L"10000"}, false, false, L"", false, 10000},
    {"HoldTooLong", {L"x", L"--hold-shown-overlay", L"10001"}, false, false, L"", false, 0},
    {"HoldHuge", {L"x", L"--hold-shown-overlay", L"99999999999999999999"}, false, false, L"", false, 0},
    {"HoldNegative", {L"x", L"--hold-shown-overlay", L"-5"}, false, false, L"", false, 0},
    {"HoldNotANumber", {L"x", L"--hold-shown-overlay", L"nan"}, false, false, L"", false, 0},
    {"HoldEmpty", {L"x", L"--hold-shown-overlay", L""}, false, false, L"", false, 0},
    {"HoldOtherDigits", {L"x", L"--hold-shown-overlay", L"\u0663\u0660\u0660"}, false, false, L"", false, 0},
    {"HoldValueIsNeverAnOption", {L"x", L"--hold-shown-overlay", L"--show"}, false, false, L"", false, 0},
    {"HoldLastHasNoEffect", {L"x", L"--show", L"--hold-shown-overlay"}, false, true, L"", false, 0},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(CommandLine, ParseArguments, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace

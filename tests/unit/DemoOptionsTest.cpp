/*
 * Feeds argument lists to the demo game's command-line parser and checks the resulting options, or
 * that a rejected list leaves an error text. One table holds both kinds of row, and one loop runs
 * them: accepted rows compare every field, rejected ones stop after the error check.
 */
#include "demo-game/DemoOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One command line and its outcome. When ok is false the fields after it are not looked at, so
// those rows leave them empty. still comes last with a default, so that rows can omit it.
struct Case {
    std::vector<std::wstring> args;
    bool ok;
    DemoMode mode;
    DemoGeometry geometry;
    std::wstring title;
    std::wstring report;
    bool still = false;
};

// The first row spells the default geometry out as numbers; the others use this constant and
// follow the struct if its defaults change.
const DemoGeometry kDefault{};
const std::wstring kTitle = L"Lumenvik Demo Game";

TEST(DemoOptions, ParsesTheCommandLine) {
    // The sign in a geometry belongs to the number, so "800x600-1920-5" means x = -1920 and y =
    // -5, as on a monitor to the left. Giving the same mode twice is fine, two different
    // full-screen modes are not, and --windowed beside --captioned-fullscreen supplies just the
    // geometry. An empty title is kept, whereas an empty report path is an error. Sizes of 0 and
    // 16385 and an offset of 100001 are out of range.
    const Case cases[] = {
        {{}, true, DemoMode::windowed, {1280, 720, 100, 100}, kTitle, L""},
        {{L"--windowed", L"800x600+10+20"}, true, DemoMode::windowed, {800, 600, 10, 20}, kTitle, L""},
        {{L"--windowed", L"800x600-1920-5"}, true, DemoMode::windowed, {800, 600, -1920, -5}, kTitle, L""},
        {{L"--windowed", L"1x1+0+0"}, true, DemoMode::windowed, {1, 1, 0, 0}, kTitle, L""},
        {{L"--borderless"}, true, DemoMode::borderless, kDefault, kTitle, L""},
        {{L"--captioned-fullscreen", L"--windowed", L"640x480+2000+0"}, true, DemoMode::captionedFullscreen,
         {640, 480, 2000, 0}, kTitle, L""},
        {{L"--borderless", L"--borderless"}, true, DemoMode::borderless, kDefault, kTitle, L""},
        {{L"--title", L"Detroit: Become Human", L"--report", L"/tmp/r.txt"}, true, DemoMode::windowed, kDefault,
         L"Detroit: Become Human", L"/tmp/r.txt"},
        {{L"--title", L""}, true, DemoMode::windowed, kDefault, L"", L""},
        // A value that looks like an option is still the value.
        {{L"--title", L"--borderless"}, true, DemoMode::windowed, kDefault, L"--borderless", L""},
        {{L"--borderless", L"--still"}, true, DemoMode::borderless, kDefault, kTitle, L"", true},

        {{L"--windowed"}, false, {}, {}, {}, {}},
        {{L"--title"}, false, {}, {}, {}, {}},
        {{L"--report"}, false, {}, {}, {}, {}},
        {{L"--report", L""}, false, {}, {}, {}, {}},
        {{L"--windowed", L"800x600"}, false, {}, {}, {}, {}},
        {{L"--windowed", L"800x600+1"}, false, {}, {}, {}, {}},
        {{L"--windowed", L"0x600+0+0"}, false, {}, {}, {}, {}},
        {{L"--windowed", L"800X600+0+0"}, false, {}, {}, {}, {}},
        {{L"--windowed", L"800x600+0+0x"}, false, {}, {}, {}, {}},
        {{L"--windowed", L"800x600+ 1+0"}, false, {}, {}, {}, {}},
        {{L"--windowed", L"16385x600+0+0"}, false, {}, {}, {}, {}},
        {{L"--windowed", L"800x600+100001+0"}, false, {}, {}, {}, {}},
        {{L"--windowed", L"99999999999999999999x600+0+0"}, false, {}, {}, {}, {}},
        {{L"--borderless", L"--captioned-fullscreen"}, false, {}, {}, {}, {}},
        {{L"--fullscreen"}, false, {}, {}, {}, {}},
        {{L"windowed"}, false, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        std::wstring joined;
        // Brackets keep an empty argument visible in the failure text: --title with an empty value
        // prints as [--title][].
        for (const auto& a : c.args) joined += L"[" + a + L"]";
        SCOPED_TRACE(testing::Message() << "args " << testing::PrintToString(joined));
        std::wstring error;
        const auto options = parseDemoOptions(c.args, error);
        // Must be an ASSERT: the checks below dereference options, which is empty when parsing
        // failed.
        ASSERT_EQ(options.has_value(), c.ok);
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options->mode, c.mode);
        EXPECT_EQ(options->geometry, c.geometry);
        EXPECT_EQ(options->title, c.title);
        EXPECT_EQ(options->reportPath, c.report);
        EXPECT_EQ(options->still, c.still);
    }
}

}  // namespace

#pragma once

// The demo game's command line, parsed without touching the system.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class DemoMode { windowed, borderless, captionedFullscreen };

// Client area size and its top-left corner in screen pixels.
struct DemoGeometry {
    int width = 1280, height = 720, x = 100, y = 100;
    friend bool operator==(const DemoGeometry&, const DemoGeometry&) = default;
};

struct DemoOptions {
    DemoMode mode = DemoMode::windowed;
    DemoGeometry geometry;  // in the full-monitor modes it only picks the monitor
    std::wstring title = L"Lumenvik Demo Game";
    std::wstring reportPath;  // empty: no report
    bool still = false;       // the square stays where it starts: a picture that never changes
};

inline constexpr int kDemoMaxClientSide = 16384;
inline constexpr int kDemoMaxPosition = 100000;

// Digits only, no sign, at most limit; advances text past them.
inline std::optional<int> demoTakeNumber(std::wstring_view& text, int limit) {
    size_t used = 0;
    long long value = 0;
    while (used < text.size() && text[used] >= L'0' && text[used] <= L'9') {
        value = value * 10 + (text[used] - L'0');
        if (value > limit) return std::nullopt;
        ++used;
    }
    if (used == 0) return std::nullopt;
    text.remove_prefix(used);
    return static_cast<int>(value);
}

// A '+' or '-' followed by digits: a signed screen coordinate (not an offset from the right
// or bottom edge), so "800x600-1920+0" puts the client area at x = -1920.
inline std::optional<int> demoTakeCoordinate(std::wstring_view& text) {
    if (text.empty() || (text[0] != L'+' && text[0] != L'-')) return std::nullopt;
    const bool negative = text[0] == L'-';
    text.remove_prefix(1);
    const auto magnitude = demoTakeNumber(text, kDemoMaxPosition);
    if (!magnitude) return std::nullopt;
    return negative ? -*magnitude : *magnitude;
}

// "WxH+X+Y"; sizes 1..16384, positions within +-100000.
inline std::optional<DemoGeometry> parseDemoGeometry(std::wstring_view text) {
    DemoGeometry g;
    const auto width = demoTakeNumber(text, kDemoMaxClientSide);
    if (!width || *width < 1 || text.empty() || text[0] != L'x') return std::nullopt;
    text.remove_prefix(1);
    const auto height = demoTakeNumber(text, kDemoMaxClientSide);
    if (!height || *height < 1) return std::nullopt;
    const auto x = demoTakeCoordinate(text);
    if (!x) return std::nullopt;
    const auto y = demoTakeCoordinate(text);
    if (!y || !text.empty()) return std::nullopt;
    g.width = *width;
    g.height = *height;
    g.x = *x;
    g.y = *y;
    return g;
}

// args excludes the program name. On failure error says what was wrong.
inline std::optional<DemoOptions> parseDemoOptions(const std::vector<std::wstring>& args, std::wstring& error) {
    DemoOptions options;
    bool modeGiven = false;
    auto setMode = [&](DemoMode mode, const std::wstring& name) {
        if (modeGiven && options.mode != mode) {
            error = L"conflicting display modes at " + name;
            return false;
        }
        modeGiven = true;
        options.mode = mode;
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == L"--windowed" || arg == L"--title" || arg == L"--report") {
            if (!hasValue) {
                error = arg + L" needs a value";
                return std::nullopt;
            }
            const std::wstring& value = args[++i];
            if (arg == L"--windowed") {
                const auto geometry = parseDemoGeometry(value);
                if (!geometry) {
                    error = L"bad geometry '" + value + L"', expected WxH+X+Y";
                    return std::nullopt;
                }
                options.geometry = *geometry;
            } else if (arg == L"--title") {
                options.title = value;
            } else if (value.empty()) {
                error = L"--report needs a non-empty path";
                return std::nullopt;
            } else {
                options.reportPath = value;
            }
        } else if (arg == L"--borderless") {
            if (!setMode(DemoMode::borderless, arg)) return std::nullopt;
        } else if (arg == L"--captioned-fullscreen") {
            if (!setMode(DemoMode::captionedFullscreen, arg)) return std::nullopt;
        } else if (arg == L"--still") {
            options.still = true;
        } else {
            error = L"unknown option '" + arg + L"'";
            return std::nullopt;
        }
    }
    return options;
}

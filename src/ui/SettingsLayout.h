#pragma once

#include <windows.h>

#include <vector>

// Where every control and painted element of the settings window goes, computed from the client
// size and the DPI. Lengths are designed in 1/96 inch; each one is scaled on its own (rounded to
// the nearest pixel) before lengths are combined, so results match what the window computes
// step by step with MulDiv.

// A control's place in client coordinates.
struct ControlBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ControlBox&) const = default;
};

struct ControlPlacement {
    int id = 0;
    ControlBox box;
};

struct SettingsLayout {
    // Every control of every page, hidden ones included.
    std::vector<ControlPlacement> controls;
    // Painted elements, as left, top, right, bottom.
    RECT title{};
    RECT accentBar{};
    RECT card{};
    RECT statusLine{};
    RECT preview{};
    int cardCorner = 0;
    // A field's frame is its rectangle grown by this on every side.
    int frameGrow = 0;
    int frameCorner = 0;
    int listRowHeight = 0;
};

// A button's caption keeps this far (in 1/96 inch) from either side edge.
constexpr int kButtonTextPadding = 8;

// A length of n/96 inch in pixels at `dpi`, rounded to the nearest pixel like MulDiv.
int scaleLength(int n, unsigned dpi);

// Outer size the window is created with.
SIZE settingsWindowSize(unsigned dpi);

SettingsLayout computeSettingsLayout(int clientWidth, int clientHeight, unsigned dpi);

// The placement of one control; null when the layout has no control of that id.
const ControlBox* findControlBox(const SettingsLayout& layout, int id);

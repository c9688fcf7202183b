#include "ui/SettingsLayout.h"

#include <cstdint>

int scaleLength(int n, unsigned dpi) {
    // MulDiv rounds halves away from zero.
    const int64_t product = static_cast<int64_t>(n) * static_cast<int64_t>(dpi);
    const int64_t rounded = product >= 0 ? (product + 48) / 96 : (product - 48) / 96;
    return static_cast<int>(rounded);
}

SIZE settingsWindowSize(unsigned dpi) { return SIZE{scaleLength(980, dpi), scaleLength(820, dpi)}; }

const ControlBox* findControlBox(const SettingsLayout& layout, int id) {
    for (const ControlPlacement& placement : layout.controls)
        if (placement.id == id) return &placement.box;
    return nullptr;
}

SettingsLayout computeSettingsLayout(int W, int H, unsigned dpi) {
    auto s = [dpi](int n) { return scaleLength(n, dpi); };
    SettingsLayout layout;
    auto place = [&layout](int id, int x, int y, int width, int height) {
        layout.controls.push_back({id, {x, y, width, height}});
    };

    const int C = W - 2 * s(24);
    const int L = s(24) + s(20);
    const int R = C / 2 + s(12) + s(24);
    const int K = C / 2 - s(40);
    const int F = C / 2 - s(40) - s(188) - s(8);
    const int T = s(18) + s(114);
    const int h = s(36);
    const int b = s(38);

    // Always visible: theme and language switches from the right edge, tabs, Hide and Exit.
    const int light = W - s(118) - s(24);
    const int neutral = light - s(118) - s(8);
    const int dark = neutral - s(118) - s(8);
    const int english = dark - s(44) - s(8);
    const int russian = english - s(6) - s(44);
    place(90, s(24), s(68), s(120), h);
    place(91, s(24) + s(128), s(68), s(140), h);
    place(95, s(24) + s(276), s(68), s(120), h);
    place(92, dark, s(28), s(118), s(32));
    place(93, neutral, s(28), s(118), s(32));
    place(94, light, s(28), s(118), s(32));
    place(168, russian, s(28), s(44), s(32));
    place(169, english, s(28), s(44), s(32));

    // Game page.
    const int y0 = T + s(8) + h;
    const int y1 = y0 + s(222);
    const int y2 = y1 + b + s(16);
    place(300, L, T, C - s(40), h);
    place(101, L, y0, C - s(40), s(210));
    place(102, L, y1, s(180), b);
    place(301, L, y2 + s(6), s(160), h);
    place(103, s(24) + s(190), y2, C - s(230), h);
    place(302, L, y2 + h + s(10) + s(6), s(160), h);
    place(104, s(24) + s(190), y2 + h + s(10), C - s(230), h);
    place(105, s(24) + s(212), y1, s(180), b);

    // Settings page, left column.
    const int v = T + 6 * (h + s(10));
    const int P = (K - s(10)) / 2;
    const int w0 = v + h + s(4);
    const int w1 = w0 + b + s(12);
    for (int i = 0; i < 6; ++i) {
        const int rowY = T + i * (h + s(10));
        place(310 + i, L, rowY + s(6), s(188), h);
        place(110 + i, L + s(188), rowY, F, h);
    }
    place(316, L, v + s(4), K, h);
    place(116, L, w0, P, b);
    place(117, L + P + s(10), w0, P, b);
    place(118, L, w1, K, b);
    place(143, L, w1 + s(10) + b, K, b);
    place(149, L, w1 + 2 * (b + s(10)), K, b);
    place(140, L, w1 + 3 * b + s(6) + 3 * s(10), s(220), b);

    // Settings page, right column.
    const int g = T + 6 * (h + s(10));
    const int g1 = g + h + s(4);
    const int g2 = g1 + b + s(12) + h + s(4);
    const int Q = (K - s(20)) / 3;
    for (int i = 0; i < 6; ++i) {
        const int rowY = T + i * (h + s(10));
        place(320 + i, R, rowY + s(6), s(168), h);
        place(120 + i, R + s(168) + s(8), rowY, s(128), h);
        place(130 + i, R + s(168) + s(128) + s(16), rowY, s(86), h);
    }
    place(330, R, g + s(4), K, h);
    place(119, R, g1, P, b);
    place(144, R + P + s(10), g1, P, b);
    place(331, R, g1 + b + s(12) + s(4), K, h);
    place(145, R, g2, Q, b);
    place(146, R + Q + s(10), g2, Q, b);
    place(147, R + 2 * Q + 2 * s(10), g2, Q, b);
    place(332, R, g2 + b + s(12) + s(6), s(188), h);
    place(148, R + s(188), g2 + b + s(12), F, h);

    // Cursor page, left column.
    const int u1 = T + h + s(2);
    const int u2 = u1 + h + s(12) + s(40) + s(16);
    const int u3 = u2 + h + s(10);
    const int u4 = u3 + h + s(14) + h + s(2);
    place(340, L, T, K, h);
    place(150, L, u1, s(150), h);
    place(151, L + s(162), u1, s(150), h);
    for (int j = 0; j < 8; ++j) place(152 + j, L + j * (s(40) + s(8)), u1 + h + s(12), s(40), s(40));
    place(341, L, u2 + s(6), s(188), h);
    place(160, L + s(188), u2, F, h);
    place(342, L, u3 + s(6), s(188), h);
    place(161, L + s(188), u3, F, h);
    place(343, L, u3 + h + s(14), K, h);
    for (int j = 0; j < 5; ++j) place(162 + j, L + (j % 3) * (Q + s(10)), u4 + (j / 3) * (b + s(10)), Q, b);
    place(167, L, u4 + 3 * s(10) + 2 * b, s(220), b);

    // Cursor page, right column.
    place(344, R, T, K, h);
    layout.preview = RECT{R, s(4) + s(18) + s(114) + h, R + K, s(4) + s(18) + s(330) + s(114) + h};

    place(141, s(24), H - b - s(24), s(140), b);
    place(142, s(24) + s(152), H - b - s(24), s(140), b);

    layout.title = RECT{s(24), s(18), s(520), s(52)};
    layout.accentBar = RECT{s(24), s(58), s(88), s(62)};
    layout.card = RECT{s(24), s(114), W - s(24), H - s(86)};
    layout.statusLine = RECT{s(24), H - s(78), W - s(24), H - s(58)};
    layout.cardCorner = s(16);
    layout.frameGrow = s(2);
    layout.frameCorner = s(8);
    layout.listRowHeight = s(36);
    return layout;
}

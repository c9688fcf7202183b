#include "ui/SettingsLayout.h"

#include <cstdint>

int scaleLength(int n, unsigned dpi) {
    // MulDiv rounds halves away from zero.
    const int64_t product = static_cast<int64_t>(n) * static_cast<int64_t>(dpi);
    const int64_t rounded = product >= 0 ? (product + 48) / 96 : (product - 48) / 96;
    return static_cast<int>(rounded);
}

// Wide and tall enough for the longest captions of both languages in the fonts the bench meets
// (a fallback for Segoe UI is wider than Segoe UI itself), and for the status line to have a
// row of its own between the card and the buttons below.
SIZE settingsWindowSize(unsigned dpi) { return SIZE{scaleLength(1080, dpi), scaleLength(926, dpi)}; }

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
    // A field's frame is drawn 2 outside it and a button's outline 1 inside it: a field stands
    // that much inside its place so that the edges one sees line up.
    const int frameGrow = s(2);
    const int fieldInset = frameGrow + 1;
    auto placeField = [&](int id, int x, int y, int width, int height) {
        place(id, x + fieldInset, y, width - 2 * fieldInset, height);
    };
    // Two side by side that fill `width` from x: the second takes what the halving leaves.
    auto placePair = [&](int first, int second, int x, int y, int width, int height) {
        const int half = (width - s(10)) / 2;
        place(first, x, y, half, height);
        place(second, x + half + s(10), y, width - half - s(10), height);
    };
    // Three in a row the same way.
    auto placeThree = [&](int first, int x, int y, int width, int height) {
        const int third = (width - s(20)) / 3;
        place(first, x, y, third, height);
        place(first + 1, x + third + s(10), y, third, height);
        place(first + 2, x + 2 * (third + s(10)), y, width - 2 * (third + s(10)), height);
    };

    const int L = s(24) + s(20);
    // Every page's content lies between L and right, 20 inside the card on either side.
    const int right = W - s(24) - s(20);
    const int U = right - L;
    // The right column is the wider one: it holds the shortcuts and the stretch pair.
    const int gap = s(32);
    const int K = (U - gap) / 2 - s(36);
    const int KR = U - gap - K;
    const int R = L + K + gap;
    // Captions before the left column's number fields, and the right column's.
    const int captionL = s(216);
    const int captionR = s(196);
    const int T = s(18) + s(114);
    const int h = s(36);
    const int b = s(38);

    // Always visible: theme and language switches from the right edge, tabs, Hide and Exit.
    const int light = W - s(132) - s(24);
    const int neutral = light - s(132) - s(8);
    const int dark = neutral - s(132) - s(8);
    const int english = dark - s(44) - s(8);
    const int russian = english - s(6) - s(44);
    place(90, s(24), s(68), s(120), h);
    place(91, s(24) + s(128), s(68), s(140), h);
    place(95, s(24) + s(276), s(68), s(120), h);
    place(92, dark, s(28), s(132), s(32));
    place(93, neutral, s(28), s(132), s(32));
    place(94, light, s(28), s(132), s(32));
    place(168, russian, s(28), s(44), s(32));
    place(169, english, s(28), s(44), s(32));
    // The note that the switches are every game's ends just before them, its text against them.
    const int lookNote = russian - s(12) - s(320);
    place(306, lookNote, s(34), s(320), s(26));
    // Above the Settings page's right column, where the hotkeys are.
    place(305, R, s(74), KR, h);

    // Game page: the list and the fields end at the same edge.
    const int y0 = T + s(8) + h;
    const int y1 = y0 + s(162);
    const int y2 = y1 + b + s(16);
    const int fieldX = s(24) + s(190);
    place(300, L, T, U, h);
    placeField(101, L, y0, U, s(150));
    place(102, L, y1, s(180), b);
    place(301, L, y2 + s(6), s(160), h);
    placeField(103, fieldX, y2, right - fieldX, h);
    place(302, L, y2 + h + s(10) + s(6), s(160), h);
    placeField(104, fieldX, y2 + h + s(10), right - fieldX, h);
    place(105, s(24) + s(212), y1, s(180), b);
    place(173, L, y2 + 2 * (h + s(10)) + s(6), s(420), b);
    // The profiles below: four rows of the list on the left, the name and the list's actions right.
    const int p0 = y2 + 2 * (h + s(10)) + s(6) + b + s(12);
    const int p1 = p0 + h + s(8);
    const int nameCaption = s(70);
    const int rename = s(170);
    place(303, L, p0 + s(4), U, h);
    placeField(106, L, p1, K, s(144));
    place(304, R, p1 + s(6), nameCaption, h);
    placeField(107, R + nameCaption, p1, KR - nameCaption - rename - s(10), h);
    place(108, R + KR - rename, p1, rename, h);
    // Add has the longest caption: the other two share what it leaves.
    const int p2 = p1 + h + s(12);
    const int add = s(190);
    const int each = (KR - add - s(20)) / 2;
    place(179, R, p2, add, b);
    place(180, R + add + s(10), p2, each, b);
    place(181, R + add + s(20) + each, p2, KR - add - s(20) - each, b);

    // Settings page, left column: the number fields end where the buttons below them end.
    const int v = T + 7 * (h + s(10));
    const int w0 = v + h + s(4);
    const int w1 = w0 + b + s(12);
    for (int i = 0; i < 6; ++i) {
        const int rowY = T + i * (h + s(10));
        place(310 + i, L, rowY + s(6), captionL, h);
        placeField(110 + i, L + captionL, rowY, K - captionL, h);
    }
    // The pan speed's bounds, two fields in the row below the six.
    {
        const int rowY = T + 6 * (h + s(10));
        const int half = (K - captionL - s(10)) / 2;
        place(334, L, rowY + s(6), captionL, h);
        placeField(174, L + captionL, rowY, half, h);
        placeField(175, L + captionL + half + s(10), rowY, K - captionL - half - s(10), h);
    }
    place(316, L, v + s(4), K, h);
    placePair(116, 117, L, w0, K, b);
    place(118, L, w1, K, b);
    place(143, L, w1 + s(10) + b, K, b);
    place(149, L, w1 + 2 * (b + s(10)), K, b);
    place(171, L, w1 + 3 * (b + s(10)), K, b);
    place(140, L, w1 + 4 * (b + s(10)), s(220), b);

    // Settings page, right column: one right edge for the Set buttons, the pairs and the field.
    const int g = T + 7 * (h + s(10));
    const int g1 = g + h + s(4);
    const int g2 = g1 + b + s(12) + h + s(4);
    const int set = s(80);
    const int hotkeyX = R + captionR + s(8);
    for (int i = 0; i < 7; ++i) {
        const int rowY = T + i * (h + s(10));
        place(320 + i, R, rowY + s(6), captionR, h);
        placeField(120 + i, hotkeyX, rowY, R + KR - set - s(8) - hotkeyX, h);
        place(130 + i, R + KR - set, rowY, set, h);
    }
    place(330, R, g + s(4), KR, h);
    placePair(119, 144, R, g1, KR, b);
    place(331, R, g1 + b + s(12) + s(4), KR, h);
    // Four scalers, two by two.
    placePair(145, 146, R, g2, KR, b);
    placePair(147, 170, R, g2 + b + s(10), KR, b);
    const int g3 = g2 + 2 * b + s(10) + s(12);
    place(332, R, g3 + s(6), captionR, h);
    placeField(148, hotkeyX, g3, R + KR - hotkeyX, h);
    place(333, R, g3 + h + s(10) + s(6), captionR, h);
    placeField(172, hotkeyX, g3 + h + s(10), R + KR - hotkeyX, h);

    // Cursor page, left column.
    const int u1 = T + h + s(2);
    const int u2 = u1 + h + s(12) + s(40) + s(16);
    const int u3 = u2 + h + s(10);
    const int u4 = u3 + h + s(14) + h + s(2);
    place(340, L, T, K, h);
    placeField(150, L, u1, s(150), h);
    place(151, L + s(162), u1, s(150), h);
    for (int j = 0; j < 8; ++j) place(152 + j, L + j * (s(40) + s(8)), u1 + h + s(12), s(40), s(40));
    place(341, L, u2 + s(6), captionL, h);
    placeField(160, L + captionL, u2, K - captionL, h);
    place(342, L, u3 + s(6), captionL, h);
    placeField(161, L + captionL, u3, K - captionL, h);
    place(343, L, u3 + h + s(14), K, h);
    // No outline, Black, White in the first row; the two-colour rings, longer, in halves below.
    placeThree(162, L, u4, K, b);
    placePair(165, 166, L, u4 + b + s(10), K, b);
    place(167, L, u4 + 3 * s(10) + 2 * b, s(220), b);

    // Cursor page, right column.
    place(344, R, T, KR, h);
    // Its outline one inside the column, like a button's.
    layout.preview = RECT{R + 1, s(4) + s(18) + s(114) + h, R + KR - 1, s(4) + s(18) + s(330) + s(114) + h};

    // The status line has its own row, two lines high, between the card and Hide and Exit.
    const int buttonsY = H - b - s(24);
    place(141, s(24), buttonsY, s(140), b);
    place(142, s(24) + s(152), buttonsY, s(140), b);
    // The Settings page's file buttons end at the card's right edge, in that row.
    const int reset = W - s(24) - s(200);
    const int folder = reset - s(8) - s(240);
    place(176, folder - s(8) - s(200), buttonsY, s(200), b);
    place(177, folder, buttonsY, s(240), b);
    place(178, reset, buttonsY, s(200), b);
    const int statusBottom = buttonsY - s(2);
    const int statusTop = statusBottom - s(36);

    layout.title = RECT{s(24), s(18), lookNote - s(8), s(52)};
    layout.accentBar = RECT{s(24), s(58), s(88), s(62)};
    layout.card = RECT{s(24), s(114), W - s(24), statusTop - s(2)};
    layout.statusLine = RECT{s(24), statusTop, W - s(24), statusBottom};
    layout.cardCorner = s(16);
    layout.frameGrow = frameGrow;
    layout.frameCorner = s(8);
    layout.listRowHeight = s(36);
    return layout;
}

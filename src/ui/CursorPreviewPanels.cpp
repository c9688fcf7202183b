/*
 * Paints three panels side by side, each filled with its own background and carrying two copies of
 * the cursor. The bitmap is rasterized once per panel, because the background colour is part of
 * its pixels, and both copies are drawn from it.
 */
#include "ui/CursorPreviewPanels.h"

#include "ui/SettingsLayout.h"
#include "ui/Theme.h"

void paintCursorPanels(HDC dc, const RECT& area, const CursorPreviewStyle& style, unsigned dpi) {
    const int g = scaleLength(4, dpi);
    // Whole-pixel division: up to two pixels left over stay unpainted beside the right margin.
    const int p = (area.right - area.left - 2 * g) / 3;
    const int offset = scaleLength(22, dpi);
    for (int i = 0; i < 3; ++i) {
        const uint32_t background = kPreviewBackgrounds[static_cast<size_t>(i)];
        const RECT panel{area.left + g + i * p, area.top + g, area.left + g + (i + 1) * p, area.bottom - g};
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(toColorRef(background)));
        FillRect(dc, &panel, brush);
        DeleteObject(brush);

        const CursorBitmap bitmap = rasterizeCursor(style, background);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = bitmap.width;
        // A negative height tells GDI that the rows run top-down, as CursorBitmap stores them; a
        // positive one would turn the arrow upside down.
        info.bmiHeader.biHeight = -bitmap.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const POINT copies[2] = {
            {panel.left + offset, panel.top + offset},
            {panel.left + p / 2 - bitmap.width / 2, panel.top + (area.bottom - area.top - 2 * g) / 2},
        };
        for (const POINT& at : copies) {
            SetDIBitsToDevice(dc, at.x, at.y, static_cast<DWORD>(bitmap.width), static_cast<DWORD>(bitmap.height), 0,
                              0, 0, static_cast<UINT>(bitmap.height), bitmap.pixels.data(), &info, DIB_RGB_COLORS);
        }
    }
}

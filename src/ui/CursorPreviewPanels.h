#pragma once

#include "ui/CursorPreview.h"

#include <windows.h>

// The Cursor page's three background panels inside `area`, each with the cursor drawn twice (near
// the corner and in the middle), sized for `dpi`. The settings window paints this on every repaint
// of the page; the preview benchmark measures exactly this.
void paintCursorPanels(HDC dc, const RECT& area, const CursorPreviewStyle& style, unsigned dpi);

#pragma once

#include <windows.h>

#include <cstdint>

// How new the picture in the latest stored frame is. A backend that copies only part of the
// window leaves the rest of the texture as an earlier copy left it, possibly long ago.
struct FrameFreshness {
    // Texture pixels this frame's copy wrote (or found unchanged); everything outside is older.
    RECT area{0, 0, 0, 0};
    // The copier's wake count when the copy began: a copy from before the copier last slept is
    // as old as that sleep, whatever its area.
    uint32_t wake = 0;
};

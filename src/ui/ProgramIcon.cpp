#include "ui/ProgramIcon.h"

#include "app/ProgramResources.h"

namespace {

HICON loadProgramIcon(int widthMetric, int heightMetric) {
    // Loaded at the exact size, the icon's own image for that size is taken rather than a scaled one.
    HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(LUMENVIK_ICON_ID), IMAGE_ICON,
                             GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR);
    return icon ? static_cast<HICON>(icon) : LoadIconW(nullptr, IDI_APPLICATION);
}

}  // namespace

HICON programIcon(IconSize size) {
    static const HICON small = loadProgramIcon(SM_CXSMICON, SM_CYSMICON);
    static const HICON large = loadProgramIcon(SM_CXICON, SM_CYICON);
    return size == IconSize::Small ? small : large;
}

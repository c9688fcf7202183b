#include "capture/CropBox.h"

#include <algorithm>

CropResult cropBox(const CropGeometry& geometry, uint32_t frameWidth, uint32_t frameHeight) {
    CropResult whole;
    whole.box = D3D11_BOX{0, 0, 0, frameWidth, frameHeight, 1};

    if (!geometry.windowExists || !geometry.clientOrigin || !geometry.clientRect) return whole;
    const int64_t clientWidth = int64_t{geometry.clientRect->right} - geometry.clientRect->left;
    const int64_t clientHeight = int64_t{geometry.clientRect->bottom} - geometry.clientRect->top;
    if (clientWidth < 1 || clientHeight < 1) return whole;

    // The screen point shown at pixel (0, 0) of the frame.
    std::optional<RECT> origin;
    if (geometry.monitorOrigin)
        origin = geometry.monitorRect;
    else
        origin = geometry.extendedFrameBounds ? geometry.extendedFrameBounds : geometry.windowRect;
    if (!origin) return whole;

    // 64-bit so that far-off coordinates cannot overflow.
    const int64_t left = int64_t{geometry.clientOrigin->x} - origin->left;
    const int64_t top = int64_t{geometry.clientOrigin->y} - origin->top;
    const int64_t x = std::max<int64_t>(0, left);
    const int64_t y = std::max<int64_t>(0, top);
    if (x >= frameWidth || y >= frameHeight) return whole;

    // A client area starting before the frame's origin loses the part that lies outside, so the
    // box never takes in what lies beyond the client area's right or bottom edge.
    const int64_t w = std::min<int64_t>(frameWidth - x, clientWidth - (x - left));
    const int64_t h = std::min<int64_t>(frameHeight - y, clientHeight - (y - top));
    if (w < 1 || h < 1) return whole;

    CropResult result;
    result.valid = true;
    result.box = D3D11_BOX{static_cast<UINT>(x), static_cast<UINT>(y), 0, static_cast<UINT>(x + w),
                           static_cast<UINT>(y + h), 1};
    if (x == left && y == top && w == clientWidth && h == clientHeight) return result;
    result.clientPart = RECT{static_cast<LONG>(x - left), static_cast<LONG>(y - top), static_cast<LONG>(x - left + w),
                             static_cast<LONG>(y - top + h)};
    return result;
}

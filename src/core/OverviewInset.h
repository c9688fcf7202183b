#pragma once

#include "core/FloatPair.h"
#include "core/ViewModel.h"

#include <cstdint>
#include <optional>

// The overview inset: the whole game frame, scaled down, in a top corner of the overlay, with a
// frame around it and a rectangle where the zoomed view is. It keeps clear of the arrow by
// moving to the other top corner while the arrow is near its own.

// Whole pixels of the back buffer; right and bottom lie just outside.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const PixelRect&) const = default;
};

enum class InsetCorner { TopRight, TopLeft };

constexpr int32_t kInsetFramePx = 2;       // the frame around the picture
constexpr int32_t kInsetEdgePx = 16;       // from the frame to the overlay's edges
constexpr int32_t kInsetArrowMarginPx = 24;  // how near the arrow may come before it moves

struct InsetLayout {
    PixelRect picture;  // the whole frame, scaled down
    PixelRect frame;    // the picture grown by kInsetFramePx on every side
};

// The inset on an overlayW x overlayH back buffer for a srcW x srcH frame: a fifth of the
// overlay's width, the frame's aspect kept (narrower where the height would not fit). Nothing
// when either size is empty or the overlay has no room for it.
std::optional<InsetLayout> insetLayout(uint32_t overlayW, uint32_t overlayH, uint32_t srcW, uint32_t srcH,
                                       InsetCorner corner);

// Where the inset goes for the arrow's tip at `tip` (negative: no arrow), an arrow reaching
// arrowW x arrowH pixels right and down from it, given the top-right frame `home`. It leaves
// home when the arrow comes within the margin of it, and comes back once the arrow is twice the
// margin away, so that an arrow on the border does not make it jump every frame.
InsetCorner nextInsetCorner(InsetCorner current, FloatPair tip, FloatPair arrowSize, const PixelRect& home);

// The rectangle inside `picture` that shows the view uv, clipped to the picture; empty (zero
// width or height) when the view lies wholly outside the frame.
PixelRect viewRectInInset(const PixelRect& picture, const UvRect& uv);

// What the renderer draws for the inset.
struct InsetDraw {
    InsetLayout layout;
    PixelRect view;
};

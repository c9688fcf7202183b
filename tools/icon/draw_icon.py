#!/usr/bin/env python3
"""draw_icon.py OUTPUT.ico: draws Lumenvik's icon, a magnifying glass over enlarged pixels on a
dark tile, in every size the executable, its windows and the tray use.

Each size has its own geometry (SIZES below) rather than a scaled copy of the largest, so that the
ring's edges, the lens's pixel cells and the tile's border fall on whole pixels and stay sharp:
16 to 32 pixels are the small icon at 96 to 192 dpi, 32 to 64 the large one, 256 is for Explorer. Shapes are signed distance functions; a
pixel's coverage is its distance to the edge, which smooths the curves without sampling.

The sizes up to 64 are stored as 32-bit DIBs (every Windows version reads them), 256 as PNG. Only
the standard library is used, and the output depends on nothing but this file.
"""

import math
import struct
import sys
import zlib
from pathlib import Path


def hex_color(text):
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


TILE_TOP = hex_color("#2A3348")
TILE_BOTTOM = hex_color("#151A26")
TILE_EDGE = hex_color("#3C4866")
GOLD = hex_color("#E9B44C")
GOLD_DARK = hex_color("#B98426")
CELL_LIGHT = hex_color("#8FDCEB")
CELL_DARK = hex_color("#3E93B5")

# Per size: tile margin and corner radius; lens centre (both axes), outer radius and ring width;
# handle end (both axes) and thickness; width of the tile's lighter edge (0: none). Pixel units.
SIZES = {
    16: dict(margin=0, corner=3, centre=6, radius=5, ring=2, handle_end=14.0, handle=2.6, edge=0),
    20: dict(margin=0, corner=4, centre=8, radius=6, ring=2, handle_end=17.5, handle=3.0, edge=0),
    24: dict(margin=0, corner=5, centre=9, radius=7, ring=2, handle_end=21.0, handle=3.4, edge=1),
    32: dict(margin=1, corner=6, centre=13, radius=9, ring=3, handle_end=27.5, handle=4.4, edge=1),
    40: dict(margin=2, corner=8, centre=17, radius=11, ring=3, handle_end=34.0, handle=5.2, edge=1),
    48: dict(margin=2, corner=9, centre=20, radius=13, ring=4, handle_end=41.0, handle=6.4, edge=1),
    64: dict(margin=3, corner=12, centre=27, radius=17, ring=5, handle_end=54.5, handle=8.0, edge=1),
    256: dict(margin=10, corner=48, centre=108, radius=70, ring=20, handle_end=218.0, handle=32.0, edge=4),
}


def clamp(value):
    return 0.0 if value < 0.0 else 1.0 if value > 1.0 else value


def coverage(distance):
    """Share of a pixel inside a shape whose signed distance at the pixel's centre is given."""
    return clamp(0.5 - distance)


def rounded_box(x, y, low, high, corner):
    centre = (low + high) / 2.0
    half = (high - low) / 2.0 - corner
    qx = abs(x - centre) - half
    qy = abs(y - centre) - half
    outside = math.sqrt(max(qx, 0.0) ** 2 + max(qy, 0.0) ** 2)
    return outside + min(max(qx, qy), 0.0) - corner


def segment(x, y, ax, ay, bx, by):
    """Distance to the segment from a to b."""
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    t = clamp((px * dx + py * dy) / (dx * dx + dy * dy))
    return math.hypot(px - t * dx, py - t * dy)


def over(dst, color, alpha):
    """Straight-alpha source-over of one colour onto an (r, g, b, a) pixel."""
    if alpha <= 0.0:
        return dst
    r, g, b, a = dst
    out = alpha + a * (1.0 - alpha)
    keep = a * (1.0 - alpha)
    return ((color[0] * alpha + r * keep) / out, (color[1] * alpha + g * keep) / out,
            (color[2] * alpha + b * keep) / out, out)


def mix(low, high, t):
    return tuple(a + (b - a) * t for a, b in zip(low, high))


def draw(size):
    """Rows of (r, g, b, a) bytes, top row first."""
    p = SIZES[size]
    low, high = p["margin"], size - p["margin"]
    c, radius, ring = p["centre"], p["radius"], p["ring"]
    inner = radius - ring
    # The handle starts inside the ring, so that its round end hides under it.
    start = c + (radius - ring / 2.0) / math.sqrt(2.0)
    end = p["handle_end"]
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            x, y = px + 0.5, py + 0.5
            pixel = (0.0, 0.0, 0.0, 0.0)
            tile = rounded_box(x, y, low, high, p["corner"])
            shade = clamp((y - low) / (high - low))
            pixel = over(pixel, mix(TILE_TOP, TILE_BOTTOM, shade), coverage(tile))
            if p["edge"]:
                # A lighter rim keeps the tile apart from a dark taskbar.
                rim = abs(tile + p["edge"] / 2.0) - p["edge"] / 2.0
                pixel = over(pixel, TILE_EDGE, coverage(rim) * coverage(tile))
            handle = segment(x, y, start, start, end, end) - p["handle"] / 2.0
            pixel = over(pixel, GOLD_DARK, coverage(handle))
            # Enlarged pixels behind the glass: a 2 x 2 checker split on the lens centre, which
            # lies on a pixel edge, reaching under the ring so that no seam shows.
            centre_distance = math.hypot(x - c, y - c)
            cell = CELL_LIGHT if (x < c) == (y < c) else CELL_DARK
            pixel = over(pixel, cell, coverage(centre_distance - (inner + 0.5)))
            pixel = over(pixel, GOLD, coverage(abs(centre_distance - (radius - ring / 2.0)) - ring / 2.0))
            row += bytes(int(round(v * 255.0)) for v in pixel)
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(size, rows):
    """BITMAPINFOHEADER, BGRA pixels bottom-up and the AND mask (set where fully transparent)."""
    mask_row = (size + 31) // 32 * 4
    colors = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        for i in range(0, len(row), 4):
            r, g, b, a = row[i:i + 4]
            colors += bytes((b, g, r, a))
        bits = bytearray(mask_row)
        for x in range(size):
            if row[4 * x + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(colors) + len(mask), 0, 0, 0, 0)
    return header + bytes(colors) + bytes(mask)


def icon(images):
    """ICONDIR, one entry per (size, data), then the images in the same order."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = len(head) + 16 * len(images)
    entries = b""
    for size, data in images:
        side = 0 if size == 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return head + entries + b"".join(data for _, data in images)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.splitlines()[0])
    images = []
    for size in sorted(SIZES):
        rows = draw(size)
        images.append((size, png(size, rows) if size == 256 else dib(size, rows)))
    out = Path(sys.argv[1])
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(icon(images))


if __name__ == "__main__":
    main()

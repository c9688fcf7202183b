"""The demo game's position-coded picture, mirrored from tools/demo-game/DemoPattern.h: which
colour each client pixel has and which cell a sampled colour belongs to."""

CELL_SIZE = 16
CODED_CELLS = 128  # per axis; cells repeat after this many
TOLERANCE = 2
DETAIL_SIZE = 128
STRIP_HEIGHT = 16
SQUARE_SIZE = 16
STRIP_COLOUR = (32, 32, 32)
SQUARE_COLOUR = (255, 0, 255)
DETAIL_DARK, DETAIL_LIGHT = 64, 192

_LEVELS = 32
_STEP = 8
_RED_OFFSET, _GREEN_OFFSET, _BLUE_OFFSET = 1, 4, 7


def _snake(low, high):
    return low if high % 2 == 0 else _LEVELS - 1 - low


def _level(value, offset):
    shifted = value - offset + _STEP // 2
    if shifted < 0:
        return None
    k = shifted // _STEP
    if k >= _LEVELS:
        return None
    if abs(value - (_STEP * k + offset)) > TOLERANCE:
        return None
    return k


def encode_cell(col, row):
    """(r, g, b) of cell (col, row)."""
    col %= CODED_CELLS
    row %= CODED_CELLS
    col_high, row_high = col // _LEVELS, row // _LEVELS
    r_level = _snake(col % _LEVELS, col_high)
    g_level = _snake(row % _LEVELS, row_high)
    b_level = 2 * (col_high + 4 * row_high) + (r_level + g_level) % 2
    return (_STEP * r_level + _RED_OFFSET, _STEP * g_level + _GREEN_OFFSET, _STEP * b_level + _BLUE_OFFSET)


def decode_color(rgb):
    """(col, row) of the cell whose colour rgb is, within the tolerance; None for anything else."""
    levels = [_level(v, offset) for v, offset in zip(rgb, (_RED_OFFSET, _GREEN_OFFSET, _BLUE_OFFSET))]
    if None in levels or sum(levels) % 2:
        return None
    r_level, g_level, b_level = levels
    data = b_level // 2
    col_high, row_high = data % 4, data // 4
    return (_LEVELS * col_high + _snake(r_level, col_high), _LEVELS * row_high + _snake(g_level, row_high))


def cell_centre(col, row):
    """Client pixel at the middle of a cell."""
    return (col * CELL_SIZE + CELL_SIZE // 2, row * CELL_SIZE + CELL_SIZE // 2)


def in_detail_block(x, y, width):
    return x >= width - DETAIL_SIZE and y < DETAIL_SIZE


def in_strip(y, height):
    return y >= height - STRIP_HEIGHT


def detail_grey(x, y, width):
    """The grey of client pixel (x, y) inside the detail block: one-pixel vertical stripes in its
    upper half, a one-pixel checkerboard in its lower half."""
    dx = x - (width - DETAIL_SIZE)
    light = dx % 2 == 1 if y < DETAIL_SIZE // 2 else (dx + y) % 2 == 1
    return DETAIL_LIGHT if light else DETAIL_DARK

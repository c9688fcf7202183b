"""The demo game the other end-to-end tests magnify: its picture must land on screen pixel for
pixel where it says, keep changing, and every input it gets must show in its report."""

import subprocess
from fnmatch import fnmatchcase

import pytest

import demo_pattern as pattern
from lumenvik_bench import DemoGame, Screenshot, click, press_key, wait_until, xdotool


def sample_cells(width, height):
    """Cells worth checking: the corners of the coded area, both sides of the 32-cell turns, the
    middle; only those whose centre is coded."""
    last_col = (width - 1) // pattern.CELL_SIZE
    last_row = (height - pattern.STRIP_HEIGHT - 1) // pattern.CELL_SIZE
    candidates = [(0, 0), (1, 0), (0, 1), (31, 5), (32, 5), (4, 31), (4, 32), (63, 33), (64, 33),
                  (last_col, 9), (0, last_row), (last_col, last_row), (last_col // 2, last_row // 2)]
    cells = []
    for col, row in candidates:
        x, y = pattern.cell_centre(col, row)
        if x < width and not pattern.in_strip(y, height) and not pattern.in_detail_block(x, y, width):
            cells.append((col, row))
    return cells


def drawn_shot(game):
    """A screenshot taken once the game's picture is on screen."""
    def shot():
        s = Screenshot()
        return s if pattern.decode_color(s.pixel(*game.screen_point(8, 8))) == (0, 0) else None
    return wait_until(shot, timeout=20, interval=0.3, what="the demo game's picture on screen")


def square_left(shot, game):
    """Client x of the moving square's left edge, read from the strip."""
    width, height = game.client
    y = height - pattern.STRIP_HEIGHT // 2
    xs = [x for x in range(width) if shot.pixel(*game.screen_point(x, y)) == pattern.SQUARE_COLOUR]
    assert xs and xs[-1] - xs[0] == pattern.SQUARE_SIZE - 1, f"no square in the strip: {xs[:3]}...{xs[-3:]}"
    return xs[0]


MODES = [
    ("windowed", ["--windowed", "800x600+150+120"],
     lambda client, origin, screen: client == (800, 600) and origin == (150, 120)),
    ("default", [],
     lambda client, origin, screen: client == (1280, 720) and origin == (100, 100)),
    ("borderless", ["--borderless"],
     lambda client, origin, screen: client == screen and origin == (0, 0)),
    # The caption and frame lie inside the monitor, so the client area is a little smaller.
    ("captioned fullscreen", ["--captioned-fullscreen"],
     lambda client, origin, screen: 0 < origin[0] < 50 and 0 < origin[1] < 100
     and screen[0] - 100 < client[0] < screen[0] and screen[1] - 150 < client[1] < screen[1]),
]


@pytest.mark.parametrize("args,placed", [m[1:] for m in MODES], ids=[m[0] for m in MODES])
def test_picture_lands_where_the_game_says(run_folder, args, placed):
    with DemoGame(run_folder, *args) as game:
        shot = drawn_shot(game)
        width, height = game.client
        assert placed(game.client, game.origin, (shot.width, shot.height)), (game.client, game.origin)

        for col, row in sample_cells(width, height):
            x, y = pattern.cell_centre(col, row)
            # Centre and both extreme corners: the picture is copied without any scaling.
            for px, py in [(x, y), (x - 8, y - 8), (x + 7, y + 7)]:
                rgb = shot.pixel(*game.screen_point(px, py))
                assert pattern.decode_color(rgb) == (col, row), f"client {px},{py} shows {rgb}"

        # Fine detail: neighbouring pixels alternate between the two greys.
        left = width - pattern.DETAIL_SIZE
        dark, light = (pattern.DETAIL_DARK,) * 3, (pattern.DETAIL_LIGHT,) * 3
        def detail_row(y):
            return [shot.pixel(*game.screen_point(left + dx, y)) for dx in range(4)]
        assert detail_row(10) == detail_row(11) == [dark, light] * 2  # stripes
        assert detail_row(100) == [dark, light] * 2  # checkerboard
        assert detail_row(101) == [light, dark] * 2
        assert pattern.decode_color(shot.pixel(*game.screen_point(left, 10))) is None
        assert shot.pixel(*game.screen_point(2, height - 1)) in (pattern.STRIP_COLOUR, pattern.SQUARE_COLOUR)

        # The square moves, so every frame differs from the one before.
        first = square_left(shot, game)

        def moved():
            return square_left(Screenshot(), game) != first
        wait_until(moved, timeout=5, what="the square to move")


@pytest.mark.parametrize("args,title", [([], "Lumenvik Demo Game"),
                                        (["--title", "Detroit: Become Human"], "Detroit: Become Human")])
def test_title_option_names_the_window(run_folder, args, title):
    with DemoGame(run_folder, *args):
        # Wine gives the X window the Windows title.
        def named():
            found = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], capture_output=True,
                                   text=True, stdin=subprocess.DEVNULL)
            return found.returncode == 0 and found.stdout.split()
        assert len(wait_until(named, timeout=10, what=f"a window named {title!r}")) == 1


# (what is done, at client x, y) -> patterns of the report lines it must produce, in order
INPUT_CASES = [
    ("left click", lambda g: click(*g.screen_point(123, 45), button=1),
     ["button left down 123 45", "button left up 123 45"]),
    ("right click", lambda g: click(*g.screen_point(300, 200), button=3),
     ["button right down 300 200", "button right up 300 200"]),
    ("middle click", lambda g: click(*g.screen_point(0, 0), button=2),
     ["button middle down 0 0", "button middle up 0 0"]),
    ("back button", lambda g: click(*g.screen_point(799, 599), button=8),
     ["button x1 down 799 599", "button x1 up 799 599"]),
    ("forward button", lambda g: click(*g.screen_point(1, 2), button=9),
     ["button x2 down 1 2", "button x2 up 1 2"]),
    # Without double-click messages a fast second click is a second down.
    ("double click", lambda g: [click(*g.screen_point(50, 60)) for _ in range(2)],
     ["button left down 50 60", "button left up 50 60"] * 2),
    ("wheel away", lambda g: click(*g.screen_point(400, 300), button=4), ["wheel 120 400 300"]),
    ("wheel towards", lambda g: click(*g.screen_point(401, 302), button=5), ["wheel -120 401 302"]),
    # Wine hands WM_MOUSEHWHEEL client instead of screen coordinates; only the delta is sure.
    ("wheel right", lambda g: click(*g.screen_point(402, 303), button=7), ["hwheel 120 *"]),
    ("key a", lambda g: press_key("a"), ["key down 0x41", "key up 0x41"]),
    ("key Left", lambda g: press_key("Left"), ["key down 0x25", "key up 0x25"]),
    ("key F5", lambda g: press_key("F5"), ["key down 0x74", "key up 0x74"]),
    ("Alt+Q", lambda g: (xdotool("keydown", "alt"), press_key("q"), xdotool("keyup", "alt")),
     ["key down 0x12", "key down 0x51", "key up 0x51", "key up 0x12"]),
    # F10 and Alt would open the window menu of a plain window; the game keeps getting input.
    ("F10 then a click", lambda g: (press_key("F10"), click(*g.screen_point(7, 8))),
     ["key down 0x79", "key up 0x79", "button left down 7 8", "button left up 7 8"]),
]


def test_input_is_reported_with_client_coordinates(run_folder):
    with DemoGame(run_folder, "--windowed", "800x600+150+120") as game:
        drawn_shot(game)
        seen = 0
        for name, act, expected in INPUT_CASES:
            act(game)
            got = game.wait_for_events(seen + len(expected))[seen:]
            assert len(got) == len(expected) and all(map(fnmatchcase, got, expected)), (name, got)
            seen += len(expected)
        # Nothing more than asked for: no double reports, no stray moves.
        assert len(game.events()) == seen, game.events()[seen:]

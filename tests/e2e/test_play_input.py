"""Playing through the zoomed view: X-level mouse and keys from xdotool, the demo game's report
of what reached it, the log, and the real cursor's state read from another process."""

import json
import re

import pytest

from lumenvik_bench import (DemoGame, Screenshot, WinProcess, WINTOOL_EXE, click, mouse_move, press_chord,
                            press_key, wait_until, wintool, xdotool)
from test_magnifier import GAME_CLIENT, SCREEN, expected_uv, start_on_game, write_config

CLICK = re.compile(r"Cursor click visual=(-?\d+),(-?\d+) game=(-?\d+),(-?\d+) events=(\d+) first=(\d+)")
ANCHOR = re.compile(r"Mapped cursor anchor at (-?\d+),(-?\d+)")
BUTTON = re.compile(r"button (\w+) (down|up) (-?\d+) (-?\d+)")
CURSOR_STATE = re.compile(r"pos (-?\d+) (-?\d+) clip (-?\d+) (-?\d+) (-?\d+) (-?\d+) shown (\d)")
ARROW_FILL = (255, 138, 31)


@pytest.fixture
def game(run_folder):
    with DemoGame(run_folder / "game", "--windowed", "800x600+100+100") as running:
        yield running


def cursor_state():
    code, out = wintool("cursor-state")
    assert code == 0, out
    values = [int(v) for v in CURSOR_STATE.search(out).groups()]
    return {"pos": tuple(values[0:2]), "clip": tuple(values[2:6]), "shown": values[6] == 1}


def free(state):
    return state["clip"] == (0, 0, *SCREEN)


def buttons(game):
    """(button, action, x, y) of every button the game received."""
    return [(m.group(1), m.group(2), int(m.group(3)), int(m.group(4)))
            for m in map(BUTTON.fullmatch, game.events()) if m]


def wait_buttons(game, count):
    return wait_until(lambda: len(buttons(game)) >= count and buttons(game), timeout=20,
                      what=f"{count} buttons in the demo game")


def clicks(lumenvik):
    return [CLICK.search(line) for line in lumenvik.log.lines() if CLICK.search(line)]


def click_here(lumenvik, game):
    """A left click wherever the program's cursor is; returns its log line's numbers and the
    point where the game saw it."""
    before_log, before_game = len(clicks(lumenvik)), len(buttons(game))
    xdotool("click", 1)
    line = wait_until(lambda: len(clicks(lumenvik)) > before_log and clicks(lumenvik)[-1], timeout=20,
                      what="the click in the log")
    seen = wait_buttons(game, before_game + 2)[before_game:]
    assert [b[:2] for b in seen] == [("left", "down"), ("left", "up")]
    assert seen[0][2:] == seen[1][2:]
    visual = (int(line.group(1)), int(line.group(2)))
    cursor = (int(line.group(3)), int(line.group(4)))
    return visual, cursor, seen[0][2:]


def stretched_centre(point, zoom):
    """The view centre for a game cursor at a client point: the point, kept far enough from the
    frame's edges."""
    half = (GAME_CLIENT[0] / zoom / 2, GAME_CLIENT[1] / zoom / 2)
    return tuple(min(max(p, h), extent - h) for p, h, extent in zip(point, half, GAME_CLIENT))


def overlay_to_client(visual, uv):
    return ((uv[0] + visual[0] / SCREEN[0] * (uv[2] - uv[0])) * GAME_CLIENT[0],
            (uv[1] + visual[1] / SCREEN[1] * (uv[3] - uv[1])) * GAME_CLIENT[1])


def arrow_drawn_at(shot, visual):
    """Whether the arrow's fill shows just below and right of its tip (scale 1.5)."""
    x, y = visual[0] + 6, visual[1] + 21
    return max(abs(a - b) for a, b in zip(shot.pixel(x, y), ARROW_FILL)) < 40


def test_the_mouse_steers_the_arrow_and_clicks_land_under_it(lumenvik, game):
    # The game cursor starts where the real one is: near the frame's corner, where the view stops
    # at the edge and the arrow sits off the overlay's centre.
    process = start_on_game(lumenvik, game, cursor=(100, 80))
    press_chord("alt", "q")
    lumenvik.log.wait_for("Mapped cursor visual=480,288 game=200,180")
    assert ANCHOR.search(lumenvik.log.wait_for("Mapped cursor anchor at")).groups() == ("200", "180")
    wait_until(lambda: arrow_drawn_at(Screenshot(), (480, 288)), timeout=20, what="the arrow at the game cursor")
    assert not arrow_drawn_at(Screenshot(), (0, 0))

    # Relative motion moves the game cursor and the arrow with it: the stretched view has 2.4 x 1.8
    # overlay pixels per source pixel, and the cursor moves by the counts divided by them. Near the
    # corner the view stays, further in it follows.
    expected = [((116, 96), (557, 346)), ((283, 263), (960, 540))]
    for step, (dx, dy) in enumerate([(40, 30), (400, 300)]):
        xdotool("mousemove_relative", "--", dx, dy)
        lumenvik.log.wait_for("Cursor d=", count=step + 1)
        visual, cursor, seen = click_here(lumenvik, game)
        client = (cursor[0] - game.origin[0], cursor[1] - game.origin[1])
        assert seen == client
        assert (client, visual) == expected[step]
        centre = stretched_centre(client, 2.0)
        uv = expected_uv(2.0, centre)
        shown = overlay_to_client(visual, uv)
        assert abs(shown[0] - seen[0]) <= 2 and abs(shown[1] - seen[1]) <= 2, (visual, uv, seen)
        wait_until(lambda: arrow_drawn_at(Screenshot(), visual), timeout=20, what=f"the arrow at {visual}")

    # A fast double click: four events in order at one point.
    before = len(buttons(game))
    xdotool("click", "--repeat", 2, "--delay", 40, 1)
    seen = wait_buttons(game, before + 4)[before:]
    assert [b[:2] for b in seen] == [("left", "down"), ("left", "up"), ("left", "down"), ("left", "up")]
    assert len({b[2:] for b in seen}) == 1

    # The wheel reaches the game at the cursor and does not zoom.
    xdotool("click", 4)
    wheel = wait_until(lambda: [e for e in game.events() if e.startswith("wheel ")], timeout=20,
                       what="the wheel in the game")
    assert wheel[0] == f"wheel 120 {seen[0][2]} {seen[0][3]}"

    # Switching off leaves the real cursor where the arrow was, visible and free.
    press_chord("alt", "w")
    lumenvik.log.wait_for("Zoom off, remembered 2.0x")
    state = cursor_state()
    assert state["pos"] == game.screen_point(*seen[0][2:])
    assert free(state) and state["shown"]
    assert not any("Zoom in" in line for line in lumenvik.log.lines())
    lumenvik.quit()
    assert process.wait() == 0

"""The overview inset on pixels: Alt+E shows the whole demo game in the overlay's top-right
corner with the zoomed view outlined, and the inset gives way to the arrow."""

import json
import re

import pytest

import demo_pattern as pattern
from lumenvik_bench import DemoGame, Screenshot, press_chord, press_key, wait_until, xdotool
from test_magnifier import GAME_CLIENT, SCREEN, last_rendered, logged_frames, logged_uv, start_on_game

INSET = re.compile(r"Overview inset (\d+),(\d+) (\d+)x(\d+)")
FRAME_RGB = (230, 230, 230)
VIEW_RGB = (255, 210, 31)
# A fifth of the 1920-pixel overlay, 800x600's aspect kept, 16 + 2 pixels from the edges.
HOME = (1518, 18, 384, 288)
AWAY = (18, 18, 384, 288)


@pytest.fixture
def game(run_folder):
    with DemoGame(run_folder / "game", "--windowed", "800x600+100+100") as running:
        yield running


def last_inset(lumenvik):
    places = [tuple(int(v) for v in m.groups()) for m in map(INSET.search, lumenvik.log.lines()) if m]
    return places[-1] if places else None


def view_rect(inset, uv):
    """The outlined part of the inset for a logged view, as the program rounds it."""
    left, top, width, height = inset
    clip = lambda t: min(max(t, 0.0), 1.0)
    return (left + round(clip(uv[0]) * width), top + round(clip(uv[1]) * height),
            left + round(clip(uv[2]) * width), top + round(clip(uv[3]) * height))


def outline_in(shot, inset):
    """The bounding box (right and bottom exclusive) of the view colour inside the inset."""
    left, top, width, height = inset
    xs, ys = [], []
    for y in range(top, top + height):
        for x in range(left, left + width):
            if shot.pixel(x, y) == VIEW_RGB:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def check_inset_picture(shot, inset, view):
    """Inset pixels whose footprint lies inside one cell of the game show that cell: the inset is
    the whole frame scaled down. The frame around it has its colour."""
    left, top, width, height = inset
    scale = GAME_CLIENT[0] / width
    checked = 0
    for y in range(top + 1, top + height, 7):
        for x in range(left + 1, left + width, 5):
            if view[0] - 2 <= x < view[2] + 2 and view[1] - 2 <= y < view[3] + 2:
                continue
            sx0, sy0 = (x - left) * scale, (y - top) * scale
            sx1, sy1 = sx0 + scale, sy0 + scale
            if int(sx0) // 16 != int(sx1 - 1e-6) // 16 or int(sy0) // 16 != int(sy1 - 1e-6) // 16:
                continue
            if pattern.in_detail_block(sx1, sy0, GAME_CLIENT[0]) or pattern.in_strip(sy1, GAME_CLIENT[1]):
                continue
            assert pattern.decode_color(shot.pixel(x, y)) == (int(sx0) // 16, int(sy0) // 16), (x, y, shot.pixel(x, y))
            checked += 1
    assert checked > 300
    for x, y in [(left - 1, top - 1), (left - 2, top + height // 2), (left + width, top + height + 1),
                 (left + width // 2, top - 2)]:
        assert shot.pixel(x, y) == FRAME_RGB, (x, y, shot.pixel(x, y))


def shown_with_logged_view(lumenvik, after, inset):
    """The logged uv of the first frame after frame `after`, once the screen's inset outlines it."""
    def shown():
        match = last_rendered(lumenvik)
        if not match or int(match.group(1)) <= after:
            return None
        uv = logged_uv(match)
        shot = Screenshot()
        box = outline_in(shot, inset)
        want = view_rect(inset, uv)
        if box is None or any(abs(a - b) > 1 for a, b in zip(box, want)):
            return None
        return shot, uv
    return wait_until(shown, timeout=20, interval=0.3, what="the inset outlining the logged view")


def move_arrow_until(lumenvik, step, place, count):
    """Moves the mouse by step until the inset has been logged at place count times."""
    def moved():
        if sum(1 for line in lumenvik.log.lines() if (m := INSET.search(line)) and
               tuple(int(v) for v in m.groups()) == place) >= count:
            return True
        xdotool("mousemove_relative", "--", *step)
        return False
    wait_until(moved, timeout=30, interval=0.2, what=f"the inset at {place}")


def test_the_inset_shows_the_whole_game_outlines_the_view_and_keeps_clear_of_the_arrow(lumenvik, game):
    process = start_on_game(lumenvik, game)
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom on 2.0x")
    press_chord("alt", "e")
    lumenvik.log.wait_for("Overview on")
    assert json.loads(lumenvik.config.read_text(encoding="utf-8"))["overview"] is True
    wait_until(lambda: last_inset(lumenvik) == HOME, what="the inset in the top-right corner")

    # The outline follows the view through a zoom step and a pan.
    shot, uv = shown_with_logged_view(lumenvik, 0, HOME)
    check_inset_picture(shot, HOME, view_rect(HOME, uv))
    before = logged_frames(lumenvik)
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom in -> 2.5x")
    shot, uv = shown_with_logged_view(lumenvik, before, HOME)
    assert uv[2] - uv[0] == pytest.approx(0.4, abs=0.002), uv
    before = logged_frames(lumenvik)
    press_key("Left", hold=0.3)
    shot, panned = shown_with_logged_view(lumenvik, before, HOME)
    assert panned[0] < uv[0] - 0.05, (uv, panned)
    check_inset_picture(shot, HOME, view_rect(HOME, panned))

    # The arrow up into the inset sends it to the top-left corner; back down, it returns.
    move_arrow_until(lumenvik, (60, -40), AWAY, 1)
    shot = wait_until(lambda: (s := Screenshot()).pixel(AWAY[0] - 1, AWAY[1] - 1) == FRAME_RGB and s, timeout=20,
                      interval=0.3, what="the inset's frame on the left")
    check_inset_picture(shot, AWAY, outline_in(shot, AWAY))
    assert shot.pixel(HOME[0] - 1, HOME[1] - 1) != FRAME_RGB
    move_arrow_until(lumenvik, (-60, 40), HOME, 2)

    press_chord("alt", "e")
    lumenvik.log.wait_for("Overview off")
    lumenvik.quit()
    assert process.wait() == 0
    saved = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert saved["overview"] is False and saved["hotkeyOverview"] == "Alt+E"

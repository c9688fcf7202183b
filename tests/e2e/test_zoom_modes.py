"""Pixel-exact zoom with the nearest scaler, and zoom steps eased over a few frames, on the demo
game's pixels and the log's account of each frame."""

import json
import re

import pytest

from lumenvik_bench import DemoGame, Screenshot, wait_until, press_chord
from test_magnifier import expected_uv, start_on_game

SCREEN = (1920, 1080)
EXACT = re.compile(r"Rendered zoom frames=(\d+) .* exact=(\d+) origin=(-?\d+),(-?\d+)$")
VISUAL = re.compile(r"Mapped cursor visual=(-?\d+),(-?\d+)")
STEP_FRAME = re.compile(r"Zoom step frame t=([\d.]+) zoom=([\d.]+) uv=([-\d.]+),([-\d.]+)-([-\d.]+),([-\d.]+) "
                        r"center=([-\d.]+),([-\d.]+) arrow=([-\d.]+),([-\d.]+) game=([-\d.]+),([-\d.]+)")


def last_match(lumenvik, pattern):
    found = None
    for line in lumenvik.log.lines():
        found = pattern.search(line) or found
    return found


def exact_mismatches(shot, game_shot, game, scale, origin):
    """Overlay pixels that differ from the game pixel the whole scale and origin map them to."""
    wrong = []
    for y in range(SCREEN[1]):
        gy = origin[1] + y // scale
        row = bytearray()
        for x in range(0, SCREEN[0], scale):
            sx, sy = game.screen_point(origin[0] + x // scale, gy)
            row += bytes(game_shot.pixel(sx, sy)) * min(scale, SCREEN[0] - x)
        start = 3 * y * shot.width
        shown = shot._pixels[start:start + 3 * SCREEN[0]]
        if shown != row:
            wrong += [(x, y) for x in range(SCREEN[0]) if shown[3 * x:3 * x + 3] != row[3 * x:3 * x + 3]]
    return wrong


def test_nearest_pixel_exact_zoom_draws_every_game_pixel_as_a_whole_block(lumenvik, run_folder):
    with DemoGame(run_folder / "game", "--windowed", "1280x720+100+100", "--still") as game:
        process = start_on_game(lumenvik, game, cursor=(640, 360), scalerMode=3, pixelExactZoom=True,
                                zoomAnimationMs=120, lastZoom=2.0, sharpness=0.6)
        game_shot = Screenshot()
        press_chord("alt", "q")
        # 1280x720 on 1920x1080 fits at 1.5, so zoom 2 is the whole scale 3.
        match = lumenvik.log.wait_for(" exact=3 origin=") and last_match(lumenvik, EXACT)
        origin = (int(match.group(3)), int(match.group(4)))
        assert 0 <= origin[0] <= 1280 - 640 and 0 <= origin[1] <= 720 - 360, origin

        seen = {}

        def only_the_arrow_differs():
            # The zoom notice goes after a second; the arrow stays where the game cursor is.
            shot = Screenshot()
            wrong = exact_mismatches(shot, game_shot, game, 3, origin)
            if not wrong:
                return None
            xs, ys = [x for x, _ in wrong], [y for _, y in wrong]
            seen.update(count=len(wrong), box=(min(xs), min(ys), max(xs), max(ys)),
                        first=[(x, y, shot.pixel(x, y)) for x, y in wrong[:5]])
            return seen["box"] if max(xs) - min(xs) < 90 and max(ys) - min(ys) < 100 else None
        try:
            box = wait_until(only_the_arrow_differs, timeout=20, interval=0.5, what="the blocks of the game pixels")
        except TimeoutError:
            expected = [game_shot.pixel(*game.screen_point(origin[0] + x // 3, origin[1])) for x in range(0, 15, 3)]
            pytest.fail(f"pixels off the whole-scale map at origin {origin}: {seen}, expected {expected}")
        visual = last_match(lumenvik, VISUAL)
        tip = (int(visual.group(1)), int(visual.group(2)))
        assert box[0] - 8 <= tip[0] <= box[2] and box[1] - 8 <= tip[1] <= box[3], (box, tip)

        # A step under pixel-exact zoom moves the whole scale by one, at once.
        press_chord("alt", "q")
        lumenvik.log.wait_for(" exact=4 origin=")
        assert not any("Zoom step frame" in line for line in lumenvik.log.lines())
        lumenvik.quit()
        assert process.wait() == 0


@pytest.fixture
def game(run_folder):
    with DemoGame(run_folder / "game", "--windowed", "800x600+100+100", "--still") as running:
        yield running


def step_frames(lumenvik, after):
    frames = [m for m in map(STEP_FRAME.search, lumenvik.log.lines()) if m]
    return [tuple(float(x) for x in m.groups()) for m in frames[after:]]


def check_step(frames, start, target, duration):
    """Intermediate, monotone zooms over the duration (give or take a frame), each frame's uv the
    view model's at its zoom, and the arrow on the same game point throughout."""
    times = [f[0] for f in frames]
    zooms = [f[1] for f in frames]
    assert zooms[-1] == pytest.approx(target, abs=1e-4), zooms
    between = [z for z in zooms if min(start, target) < z < max(start, target)]
    assert len(between) >= 3, zooms
    assert zooms == sorted(zooms, reverse=target < start), zooms
    gap = max(b - a for a, b in zip(times, times[1:]))
    assert duration - gap <= times[-1] <= duration + gap, (times, gap)
    assert all(t < duration for t, z in zip(times, zooms) if z != pytest.approx(target, abs=1e-4)), times
    for t, zoom, u0, v0, u1, v1, cx, cy, ax, ay, gx, gy in frames:
        assert (u0, v0, u1, v1) == pytest.approx(expected_uv(zoom, (cx, cy)), abs=2e-4), (t, zoom)
        arrow = ((u0 + ax / SCREEN[0] * (u1 - u0)) * 800, (v0 + ay / SCREEN[1] * (v1 - v0)) * 600)
        assert arrow == pytest.approx((gx, gy), abs=1.0), (t, zoom, arrow, gx, gy)


def test_a_zoom_step_eases_through_frames_and_saves_its_target(lumenvik, game):
    process = start_on_game(lumenvik, game, cursor=(120, 90), zoomAnimationMs=250)
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom on 2.0x")
    # Switching on is instant.
    assert not any("Zoom step frame" in line for line in lumenvik.log.lines())

    press_chord("alt", "q")
    wait_until(lambda: any(f[1] == 2.5 for f in step_frames(lumenvik, 0)), timeout=20, what="the step in")
    frames = step_frames(lumenvik, 0)
    check_step(frames, 2.0, 2.5, 250)

    press_chord("alt", "s")
    wait_until(lambda: any(f[1] == 2.0 for f in step_frames(lumenvik, len(frames))), timeout=20,
               what="the step out")
    check_step(step_frames(lumenvik, len(frames)), 2.5, 2.0, 250)

    # Off in the middle of a step: the step's target is what is remembered.
    frames = step_frames(lumenvik, 0)
    press_chord("alt", "q")
    wait_until(lambda: len(step_frames(lumenvik, len(frames))) > 0, timeout=20, what="the second step in")
    press_chord("alt", "w")
    lumenvik.log.wait_for("Zoom off, remembered 2.5x")
    lumenvik.quit()
    assert process.wait() == 0
    assert json.loads(lumenvik.config.read_text(encoding="utf-8"))["lastZoom"] == 2.5

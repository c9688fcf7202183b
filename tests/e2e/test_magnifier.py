"""The game magnified on screen: hotkeys at the X level, screenshots mapped back through the
demo game's pattern, and the log's account of the capture fall-through."""

import json
import re

import pytest

import demo_pattern as pattern
from lumenvik_bench import DemoGame, Screenshot, click, press_chord, wait_until, wintool

SCREEN = (1920, 1080)
GAME_CLIENT = (800, 600)
RENDERED = re.compile(r"Rendered zoom frames=\d+ src=(\d+)x(\d+) zoom=([\d.]+) "
                      r"uv=([-\d.]+),([-\d.]+)-([-\d.]+),([-\d.]+)")


def write_config(lumenvik, **values):
    config = {"gameProcess": "LumenvikDemoGame", "gameWindowTitle": "Lumenvik Demo Game",
              "stretchWindowed": False, "scalerMode": 0}
    config.update(values)
    lumenvik.config.write_text(json.dumps(config), encoding="utf-8")


def expected_uv(zoom, centre, source=GAME_CLIENT):
    """The visible part for a stretched view: each axis shows source/zoom pixels around the centre."""
    half_w, half_h = source[0] / zoom / 2, source[1] / zoom / 2
    return ((centre[0] - half_w) / source[0], (centre[1] - half_h) / source[1],
            (centre[0] + half_w) / source[0], (centre[1] + half_h) / source[1])


def source_point(screen_x, screen_y, uv, source=GAME_CLIENT):
    u = uv[0] + (screen_x + 0.5) / SCREEN[0] * (uv[2] - uv[0])
    v = uv[1] + (screen_y + 0.5) / SCREEN[1] * (uv[3] - uv[1])
    return u * source[0], v * source[1]


def check_magnified(shot, uv, source=GAME_CLIENT):
    """Every sampled screen pixel shows the source cell the view predicts. Samples near a cell's
    border (where filtering blends two cells) and outside the coded area are left out."""
    checked = 0
    for screen_y in range(40, SCREEN[1] - 40, 53):
        for screen_x in range(40, SCREEN[0] - 40, 61):
            sx, sy = source_point(screen_x, screen_y, uv, source)
            if min(sx % 16, 16 - sx % 16, sy % 16, 16 - sy % 16) < 3:
                continue
            if pattern.in_detail_block(sx, sy, source[0]) or pattern.in_strip(sy, source[1]):
                continue
            if not (0 <= sx < source[0] and 0 <= sy < source[1]):
                continue
            cell = pattern.decode_color(shot.pixel(screen_x, screen_y))
            assert cell == (int(sx) // 16, int(sy) // 16), (screen_x, screen_y, sx, sy, shot.pixel(screen_x, screen_y))
            checked += 1
    assert checked > 100


def last_rendered(lumenvik):
    match = None
    for line in lumenvik.log.lines():
        found = RENDERED.search(line)
        match = found or match
    return match


def magnified_shot(uv):
    """A screenshot once the overlay shows the predicted view (the first frames may lag)."""
    def shot():
        s = Screenshot()
        try:
            check_magnified(s, uv)
        except AssertionError:
            return None
        return s
    return wait_until(shot, timeout=20, interval=0.3, what="the magnified picture")


@pytest.fixture
def game(run_folder):
    with DemoGame(run_folder / "game", "--windowed", "800x600+100+100") as running:
        yield running


def focus(game):
    # Hotkeys reach a focused desktop; the game is what the user plays with.
    click(*game.screen_point(400, 580))


def start_on_game(lumenvik, game, run=1, **config):
    """Starts the program magnifying the demo game and waits until it has found the game
    (run counts the starts that share the log); the game then gets the focus."""
    write_config(lumenvik, **config)
    process = lumenvik.start()
    lumenvik.log.wait_for("Найдено окно игры", count=run)
    focus(game)
    return process


def test_hotkeys_magnify_zoom_and_switch_off(lumenvik, game):
    process = start_on_game(lumenvik, game)

    press_chord("alt", "q")
    lumenvik.log.wait_for("Rendered zoom frames=1 ")
    magnified_shot(expected_uv(2.0, (400, 300)))
    uv = tuple(float(x) for x in last_rendered(lumenvik).groups()[3:])
    assert uv == pytest.approx(expected_uv(2.0, (400, 300)), abs=0.001)

    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom in -> 2.5x")
    magnified_shot(expected_uv(2.5, (400, 300)))
    lumenvik.log.wait_for("Notice: 2.5x")

    press_chord("alt", "s")
    lumenvik.log.wait_for("Zoom out -> 2.0x")
    magnified_shot(expected_uv(2.0, (400, 300)))

    press_chord("alt", "w")
    lumenvik.log.wait_for("Zoom off, remembered 2.0x")

    def unmagnified():
        s = Screenshot()
        return all(pattern.decode_color(s.pixel(*game.screen_point(*pattern.cell_centre(c, r)))) == (c, r)
                   for c, r in [(0, 0), (20, 10), (40, 30)])
    wait_until(unmagnified, timeout=20, interval=0.3, what="the game unmagnified again")

    lumenvik.quit()
    assert process.wait() == 0

    texts = [message for _, message in lumenvik.log.messages()]
    expected_order = ["Найдено окно игры", "Windows.Graphics.Capture не поддерживается этой системой",
                      # Wine cannot exclude the overlay from capture, so duplication would show it.
                      "DXGI Desktop Duplication пропускаю: оверлей не исключён из захвата",
                      "Пробую GDI BitBlt: WGC и DXGI недоступны",
                      "GDI BitBlt capture started for HWND=", "First frame 800x600",
                      "Capture ready backend=GDI BitBlt ", "Zoom on 2.0x ", "Rendered zoom frames=1 "]
    positions = [next(i for i, t in enumerate(texts) if t.startswith(e) or e in t) for e in expected_order]
    assert positions == sorted(positions), list(zip(expected_order, positions))


def test_stretched_window_shows_the_whole_game_at_the_lowest_zoom(lumenvik, game):
    write_config(lumenvik, stretchWindowed=True, lastZoom=4.0)
    process = lumenvik.start()
    lumenvik.log.wait_for("Найдено окно игры")
    # A windowed game with the stretched view switches on by itself once found.
    lumenvik.log.wait_for("Zoom on 1.0x")
    magnified_shot((0.0, 0.0, 1.0, 1.0))
    lumenvik.quit()
    assert process.wait() == 0


def test_view_is_remembered_across_runs(lumenvik, game):
    process = start_on_game(lumenvik, game)
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom on 2.0x")
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom in -> 2.5x")
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom in -> 3.0x")
    press_chord("alt", "w")
    lumenvik.log.wait_for("Сохранён вид: zoom=3.0 centerUV=0.500,0.500")
    lumenvik.quit()
    assert process.wait() == 0
    assert '"lastZoom": 3,' in lumenvik.config.read_text(encoding="utf-8")

    second = lumenvik.start()
    lumenvik.log.wait_for("Найдено окно игры", count=2)
    focus(game)
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom on 3.0x")
    # The centre is placed from the remembered one when the first frame gives the size.
    lumenvik.log.wait_for("Source size 800x600, view center 400.0,300.0 zoom 3.0")
    magnified_shot(expected_uv(3.0, (400, 300)))
    lumenvik.quit()
    assert second.wait() == 0


def test_no_game_window_shows_the_not_found_notice(lumenvik, run_folder):
    write_config(lumenvik, gameProcess="SomeOtherGame", gameWindowTitle="Some Other Game")
    process = lumenvik.start()
    lumenvik.wait_for_message_window()
    lumenvik.log.wait_for("Старт Lumenvik")
    # The hotkey arrives like any other WM_HOTKEY.
    assert wintool("post-message", "LumenvikMessage", 0x0312, 1, 0)[0] == 0
    lumenvik.log.wait_for("Notice: Game window not found")
    lumenvik.quit()
    assert process.wait() == 0


def test_minimised_game_is_not_magnified(lumenvik, game):
    write_config(lumenvik)
    process = lumenvik.start()
    lumenvik.log.wait_for("Найдено окно игры")
    assert wintool("show-window", hex(game.hwnd), 6)[0] == 0
    lumenvik.log.wait_for("Окно игры потеряно")
    assert wintool("post-message", "LumenvikMessage", 0x0312, 1, 0)[0] == 0
    lumenvik.log.wait_for("Notice: Game window not found")
    assert not any("Zoom on" in line for line in lumenvik.log.lines())
    lumenvik.quit()
    assert process.wait() == 0


def detail_block(shot, uv):
    """Screen pixels over the game's fine-detail block (its top-right 128 x 128 pixels)."""
    pixels = []
    for screen_y in range(0, SCREEN[1], 3):
        for screen_x in range(0, SCREEN[0], 3):
            sx, sy = source_point(screen_x, screen_y, uv)
            if GAME_CLIENT[0] - 120 <= sx < GAME_CLIENT[0] - 8 and 8 <= sy < 120:
                pixels.append(shot.pixel(screen_x, screen_y))
    return pixels


def test_lanczos_draws_the_fine_detail_differently_from_bilinear(lumenvik, game):
    # At 4x the view (200 x 150 source pixels) pressed into the top-right corner holds the
    # whole detail block.
    centre = (GAME_CLIENT[0] - 100, 75)
    uv = expected_uv(4.0, centre)
    shots = {}
    for run, mode in enumerate((0, 1), start=1):
        process = start_on_game(lumenvik, game, run, scalerMode=mode, lastZoom=4.0,
                                lastCenterU=centre[0] / 800, lastCenterV=centre[1] / 600)
        press_chord("alt", "q")
        lumenvik.log.wait_for("Rendered zoom frames=1 ", count=run)
        rendered = last_rendered(lumenvik)
        shown_uv = tuple(float(x) for x in rendered.groups()[3:])
        assert shown_uv == pytest.approx(uv, abs=0.002)
        wait_until(lambda: len(detail_block(Screenshot(), uv)) > 1000, what="the detail block on screen")
        shots[mode] = detail_block(Screenshot(), uv)
        lumenvik.quit()
        assert process.wait() == 0
    differing = sum(1 for a, b in zip(shots[0], shots[1]) if max(abs(x - y) for x, y in zip(a, b)) > 8)
    assert differing > 0.05 * len(shots[0])

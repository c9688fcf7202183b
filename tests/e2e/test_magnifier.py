"""The game magnified on screen: hotkeys at the X level, screenshots mapped back through the
demo game's pattern, and the log's account of the capture fall-through."""

import json
import math
import re
import time
from fnmatch import fnmatchcase

import pytest

import demo_pattern as pattern
from lumenvik_bench import (DemoGame, Screenshot, click, keyboard_to_pointer_window, mouse_move, press_chord,
                            press_key, wait_until, wintool, xdotool)

SCREEN = (1920, 1080)
GAME_CLIENT = (800, 600)
SW_MINIMIZE, SW_RESTORE = 6, 9
RENDERED = re.compile(r"Rendered zoom frames=(\d+) src=(\d+)x(\d+) zoom=([\d.]+) "
                      r"uv=([-\d.]+),([-\d.]+)-([-\d.]+),([-\d.]+)")


def write_config(lumenvik, **values):
    # The scaler alone, without the sharpening pass.
    config = {"gameProcess": "LumenvikDemoGame", "gameWindowTitle": "Lumenvik Demo Game",
              "stretchWindowed": False, "scalerMode": 0, "sharpness": 0}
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


def check_magnified(shot, uv, source=GAME_CLIENT, arrow=None):
    """Every sampled screen pixel shows the source cell the view predicts. Samples near a cell's
    border (where filtering blends two cells), outside the coded area and under the arrow drawn
    with its tip at arrow (overlay pixels), when given, are left out."""
    checked = 0
    for screen_y in range(40, SCREEN[1] - 40, 53):
        for screen_x in range(40, SCREEN[0] - 40, 61):
            if arrow and arrow[0] - 8 <= screen_x <= arrow[0] + 50 and arrow[1] - 8 <= screen_y <= arrow[1] + 60:
                continue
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


def logged_uv(match):
    return tuple(float(x) for x in match.groups()[4:])


def logged_frames(lumenvik):
    """The number of the last logged frame, 0 before any."""
    match = last_rendered(lumenvik)
    return int(match.group(1)) if match else 0


def magnified_as_logged(lumenvik, after):
    """The uv of the last logged frame, once that frame came after frame number `after` (a zoom
    step or the end of a pan logs the first frame that shows its view) and the screen shows it."""
    def shown():
        match = last_rendered(lumenvik)
        if not match or int(match.group(1)) <= after:
            return None
        try:
            check_magnified(Screenshot(), logged_uv(match))
        except AssertionError:
            return None
        return logged_uv(match)
    return wait_until(shown, timeout=20, interval=0.3, what="the logged view on the screen")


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


def focus(game, cursor=(400, 300)):
    """Clicks the game, as the user does before pressing hotkeys, waits for the game's report of
    the click (hotkeys reach a focused desktop), and puts the real cursor at that client point:
    the magnifier centres its view on the game cursor, which starts where the real one is."""
    seen = len(game.events())
    # Near the bottom edge, clear of the points the tests look at, inside even a small window.
    click(*game.screen_point(game.client[0] // 2, game.client[1] - 20))
    wait_until(lambda: any(fnmatchcase(e, "button left up *") for e in game.events()[seen:]), timeout=20,
               what="the game's report of the focusing click")
    keyboard_to_pointer_window()
    mouse_move(*game.screen_point(*cursor))


def start_on_game(lumenvik, game, run=1, args=(), cursor=(400, 300), switches_on_by_itself=False, **config):
    """Starts the program (with args) magnifying the demo game and waits until it has found the
    game (run counts the starts that share the log); the game then gets the focus, with the cursor
    at that client point. A program that switches on by itself takes the mouse at once, so there
    the game gets the focus first."""
    if switches_on_by_itself:
        focus(game, cursor)
    write_config(lumenvik, **config)
    process = lumenvik.start(*args)
    lumenvik.log.wait_for("Найдено окно игры", count=run)
    lumenvik.hide_settings_window()
    if not switches_on_by_itself:
        focus(game, cursor)
    return process


def texts_after(lumenvik, text, count=1):
    """The log messages after the count-th one that contains text."""
    texts = [message for _, message in lumenvik.log.messages()]
    found = [i for i, t in enumerate(texts) if text in t]
    return texts[found[count - 1] + 1:]


def test_hotkeys_magnify_zoom_and_switch_off(lumenvik, game):
    process = start_on_game(lumenvik, game)

    # Every view change logs the first frame that shows it, and the screen shows that view.
    press_chord("alt", "q")
    uv = magnified_as_logged(lumenvik, 0)
    assert uv == pytest.approx(expected_uv(2.0, (400, 300)), abs=0.001)

    before = logged_frames(lumenvik)
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom in -> 2.5x")
    assert magnified_as_logged(lumenvik, before) == pytest.approx(expected_uv(2.5, (400, 300)), abs=0.001)
    lumenvik.log.wait_for("Notice: 2.5x")

    # Zooming out shows parts the copies of the smaller view left out.
    before = logged_frames(lumenvik)
    press_chord("alt", "s")
    lumenvik.log.wait_for("Zoom out -> 2.0x")
    assert magnified_as_logged(lumenvik, before) == pytest.approx(expected_uv(2.0, (400, 300)), abs=0.001)

    # A pan to the right; the view follows the game cursor and stays inside the frame.
    before = logged_frames(lumenvik)
    press_key("Right", hold=0.3)
    panned = magnified_as_logged(lumenvik, before)
    assert panned[0] > expected_uv(2.0, (400, 300))[0] + 0.05, panned
    assert panned[2] <= 1.0 + 1e-3 and panned[1:4:2] == pytest.approx((0.25, 0.75), abs=0.001), panned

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


def test_stretched_window_shows_the_whole_game_and_alt_w_returns_to_it(lumenvik, game):
    process = start_on_game(lumenvik, game, switches_on_by_itself=True, stretchWindowed=True, lastZoom=4.0)
    # A windowed game with the stretched view switches on by itself once found, at the lowest
    # zoom whatever the last spell ended at.
    lumenvik.log.wait_for("Zoom on 1.0x")
    magnified_shot((0.0, 0.0, 1.0, 1.0))

    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom in -> 1.5x")
    magnified_shot(expected_uv(1.5, (400, 300)))
    # The off hotkey goes back to the whole window instead of switching off.
    press_chord("alt", "w")
    lumenvik.log.wait_for("Alt+W: возврат к 1.0x (окно растянуто)")
    magnified_shot((0.0, 0.0, 1.0, 1.0))
    assert not any("Zoom off" in line for line in lumenvik.log.lines())
    lumenvik.quit()
    assert process.wait() == 0


def test_view_is_remembered_across_runs(lumenvik, game):
    # The zoom is what a spell starts with; the view opens around the real cursor from its first
    # frame on, wherever the remembered centre (near the top-right corner here) lies, and stays.
    process = start_on_game(lumenvik, game, cursor=(150, 500), zoomStep=2.0, lastZoom=2.0, lastCenterU=0.95,
                            lastCenterV=0.05)
    press_chord("alt", "q")
    # At 2x the view (400 x 300 source pixels) keeps inside the frame: its centre is the cursor's
    # point brought in from the edges.
    lumenvik.log.wait_for("Source size 800x600, view center 200.0,450.0 zoom 2.0")
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom in -> 4.0x")
    magnified_shot(expected_uv(4.0, (150, 500)))
    press_chord("alt", "w")
    lumenvik.log.wait_for("Сохранён вид: zoom=4.0 centerUV=")
    lumenvik.quit()
    assert process.wait() == 0
    saved = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert saved["lastZoom"] == 4
    assert (saved["lastCenterU"], saved["lastCenterV"]) == pytest.approx((150 / 800, 500 / 600), abs=1e-3)

    # Far from that centre this time.
    second = lumenvik.start()
    lumenvik.log.wait_for("Найдено окно игры", count=2)
    lumenvik.hide_settings_window()
    focus(game, (600, 150))
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom on 4.0x")
    lumenvik.log.wait_for("Source size 800x600, view center 600.0,150.0 zoom 4.0")
    uv = expected_uv(4.0, (600, 150))
    magnified_shot(uv)
    # Still there once the zoom notice (1 s) has gone.
    time.sleep(1.5)
    check_magnified(Screenshot(), uv)
    # A click lands in the middle of that view.
    seen = len(game.events())
    xdotool("click", 1)
    assert wait_until(lambda: [e for e in game.events()[seen:] if e.startswith("button left")], timeout=20,
                      what="the click in the game")[0] == "button left down 600 150"
    lumenvik.quit()
    assert second.wait() == 0


def test_show_option_switches_on_for_the_first_window_found_only(lumenvik, game):
    process = start_on_game(lumenvik, game, args=("--show",), switches_on_by_itself=True)
    lumenvik.log.wait_for("Zoom on 2.0x")
    magnified_shot(expected_uv(2.0, (400, 300)))
    assert wintool("show-window", hex(game.hwnd), SW_MINIMIZE)[0] == 0
    lumenvik.log.wait_for("Окно игры потеряно")
    assert wintool("show-window", hex(game.hwnd), SW_RESTORE)[0] == 0
    lumenvik.log.wait_for("Найдено окно игры", count=2)
    # A switch-on the finding asked for would start in the same tick, before the quit is read.
    lumenvik.quit()
    assert process.wait() == 0
    later = texts_after(lumenvik, "Найдено окно игры", count=2)
    assert not any(t.startswith("Zoom on") or "capture started" in t for t in later), later


def test_keep_zoom_on_switches_on_whenever_the_game_is_found(lumenvik, game):
    process = start_on_game(lumenvik, game, switches_on_by_itself=True, keepZoomOn=True)
    lumenvik.log.wait_for("Zoom on 2.0x")
    magnified_shot(expected_uv(2.0, (400, 300)))
    # Lost while magnifying: off; found again: on again.
    assert wintool("show-window", hex(game.hwnd), SW_MINIMIZE)[0] == 0
    lumenvik.log.wait_for("Окно игры потеряно")
    assert wintool("show-window", hex(game.hwnd), SW_RESTORE)[0] == 0
    lumenvik.log.wait_for("Найдено окно игры", count=2)
    lumenvik.log.wait_for("Zoom on 2.0x", count=2)
    magnified_shot(expected_uv(2.0, (400, 300)))
    lumenvik.quit()
    assert process.wait() == 0
    texts = [message for _, message in lumenvik.log.messages()]
    spells = [t.split(" center=")[0].split(",")[0] for t in texts if t.startswith(("Zoom on", "Zoom off"))]
    # The last one is the shut-down's.
    assert spells == ["Zoom on 2.0x", "Zoom off", "Zoom on 2.0x", "Zoom off"]


NO_FIRST_FRAME = "Первый кадр не пришёл за 1.5 с, backend=GDI BitBlt mode=borderless"


def test_automatic_switch_on_gives_up_after_four_failures(lumenvik, run_folder):
    with DemoGame(run_folder / "game", "--borderless") as game:
        # Still covering the monitor, so borderless, but wider than any texture can be: the capture
        # starts and never delivers a frame.
        assert wintool("move-window", hex(game.hwnd), -9000, 0, 20000, SCREEN[1])[0] == 0
        process = start_on_game(lumenvik, game, keepZoomOn=True)
        warning = lumenvik.log.wait_for("Автовключение лупы не удалось, жди Alt+Q", timeout=90)
        assert "[WARN]" in warning
        texts = [message for _, message in lumenvik.log.messages()]
        before = texts[:texts.index("Автовключение лупы не удалось, жди Alt+Q")]
        assert sum(t == NO_FIRST_FRAME for t in before) == 4
        assert sum(t.startswith("GDI BitBlt capture started") for t in before) == 4

        # No fifth attempt follows by itself (it would start on the very next tick, the last
        # one being long enough ago) ...
        time.sleep(1.0)
        assert not any(t.startswith("GDI BitBlt capture started") for t in texts_after(lumenvik, "Автовключение"))
        # ... but the hotkey still tries.
        assert wintool("post-message", "LumenvikMessage", 0x0312, 1, 0)[0] == 0
        lumenvik.log.wait_for(NO_FIRST_FRAME, count=5)
        lumenvik.quit()
        assert process.wait() == 0
        assert not any(t.startswith("Zoom on") for _, t in lumenvik.log.messages())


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


def lanczos3(x):
    x = abs(x)
    if x < 1e-4:
        return 1.0
    if x >= 3.0:
        return 0.0
    px = math.pi * x
    return 3.0 * math.sin(px) * math.sin(px / 3.0) / (px * px)


def scaled_grey(texel, sx, sy, scaler):
    """The grey a scaler draws at source point (sx, sy) of a picture of texels (texel(x, y)) for a
    magnified view: bilinear interpolates between the four nearest texel centres, Lanczos-3
    weighs the six by six nearest with its separable kernel, normalised over all of them."""
    def taps(s):
        q = s - 0.5
        base = math.floor(q)
        frac = q - base
        if scaler == 0:
            return [(base, 1.0 - frac), (base + 1, frac)]
        return [(base + i, lanczos3(i - frac)) for i in range(-2, 4)]
    columns, rows = taps(sx), taps(sy)
    total = sum(wx * wy for _, wx in columns for _, wy in rows)
    value = sum(texel(x, y) * wx * wy for x, wx in columns for y, wy in rows) / total
    return min(max(value, 0.0), 255.0)


def detail_texel(x, y):
    return pattern.detail_grey(min(max(x, 0), GAME_CLIENT[0] - 1), y, GAME_CLIENT[0])


# The detail block's two halves, as source rows far enough from their edges that every filter
# tap lies inside: one-pixel vertical stripes, which only the horizontal taps can tell apart,
# and the one-pixel checkerboard, which needs the vertical ones too.
DETAIL_HALVES = {"stripes": (16, 48), "checkerboard": (pattern.DETAIL_SIZE // 2 + 4, pattern.DETAIL_SIZE - 4)}


def detail_samples(shot, uv, rows, cursor):
    """(screen grey, source x, source y) over the given source rows of the detail block, away
    from the arrow drawn with its tip at the game cursor (a source point)."""
    tip = ((cursor[0] / GAME_CLIENT[0] - uv[0]) / (uv[2] - uv[0]) * SCREEN[0],
           (cursor[1] / GAME_CLIENT[1] - uv[1]) / (uv[3] - uv[1]) * SCREEN[1])
    samples = []
    for screen_y in range(0, SCREEN[1], 13):
        _, sy = source_point(0, screen_y, uv)
        if not rows[0] <= sy < rows[1]:
            continue
        for screen_x in range(SCREEN[0]):
            sx, _ = source_point(screen_x, screen_y, uv)
            under_arrow = tip[0] - 8 <= screen_x <= tip[0] + 50 and tip[1] - 8 <= screen_y <= tip[1] + 60
            if GAME_CLIENT[0] - pattern.DETAIL_SIZE + 4 <= sx < GAME_CLIENT[0] - 4 and not under_arrow:
                r, g, b = shot.pixel(screen_x, screen_y)
                samples.append(((r + g + b) / 3.0, sx, sy))
    return samples


# At 4x the view (200 x 150 source pixels) pressed into the top-right corner holds the whole
# detail block, each of its pixels about ten screen pixels wide: bilinear draws straight ramps
# between the greys, Lanczos-3 rounded waves that stay longer near them.
DETAIL_CENTRE = (GAME_CLIENT[0] - 100, 75)
DETAIL_UV = expected_uv(4.0, DETAIL_CENTRE)


def check_scaler(shot, scaler):
    """Every sample of both halves is within 2 levels of what the scaler draws; returns, per
    half, the share of samples further than that from what the other scaler would draw."""
    others = {}
    for half, rows in DETAIL_HALVES.items():
        samples = detail_samples(shot, DETAIL_UV, rows, DETAIL_CENTRE)
        assert len(samples) > 1000, half
        own = [abs(grey - scaled_grey(detail_texel, sx, sy, scaler)) for grey, sx, sy in samples]
        assert max(own) <= 2, (half, scaler, sorted(own)[-20:])
        others[half] = sum(abs(grey - scaled_grey(detail_texel, sx, sy, 1 - scaler)) > 2
                           for grey, sx, sy in samples) / len(samples)
    return others


def start_on_the_detail(lumenvik, game, run=1, **config):
    return start_on_game(lumenvik, game, run, cursor=DETAIL_CENTRE, lastZoom=4.0,
                         lastCenterU=DETAIL_CENTRE[0] / GAME_CLIENT[0], lastCenterV=DETAIL_CENTRE[1] / GAME_CLIENT[1],
                         **config)


def test_each_scaler_draws_the_fine_detail_its_own_way(lumenvik, game):
    for run, scaler in enumerate((0, 1), start=1):
        process = start_on_the_detail(lumenvik, game, run, scalerMode=scaler)
        press_chord("alt", "q")
        lumenvik.log.wait_for("Rendered zoom frames=1 ", count=run)
        others = check_scaler(magnified_shot(DETAIL_UV), scaler)
        # Most samples are further than that from what the other kernel would draw.
        assert all(share > 0.3 for share in others.values()), (scaler, others)
        lumenvik.quit()
        assert process.wait() == 0


def test_fsr_this_wine_cannot_compile_leaves_bilinear_single_pass(lumenvik, game):
    """Wine's HLSL compiler rejects the FSR library (and a build without it has none): the compile
    thread says why, the first frame that wants FSR says once that it stays bilinear, and the
    picture is the bilinear one."""
    process = start_on_the_detail(lumenvik, game, scalerMode=2, sharpness=0.6)
    press_chord("alt", "q")
    lumenvik.log.wait_for("FSR-шейдеры не собрались, остаётся билинейное масштабирование")
    lumenvik.log.wait_for("Rendered zoom frames=1 ")
    # The fine detail as the bilinear model has it, sharpened by nothing.
    check_scaler(magnified_shot(DETAIL_UV), 0)
    lumenvik.quit()
    assert process.wait() == 0

    messages = lumenvik.log.messages()
    texts = [message for _, message in messages]
    stays = texts.index("FSR-шейдеры не собрались, остаётся билинейное масштабирование")
    assert messages[stays][0] == "ERROR"
    assert texts.count("FSR-шейдеры не собрались, остаётся билинейное масштабирование") == 1
    assert not any(t.startswith("FSR 1 (EASU+RCAS)") for t in texts)
    if ("WARN", "FSR 1 library not built in") in messages:
        assert messages.index(("WARN", "FSR 1 library not built in")) < stays
        return
    easu = next(i for i, (level, t) in enumerate(messages)
                if level == "ERROR" and t.startswith("D3DCompile ps_easu failed: "))
    rcas = next(i for i, (level, t) in enumerate(messages)
                if level == "ERROR" and t.startswith("D3DCompile ps_rcas failed: "))
    assert easu < rcas < stays

"""Playing through the zoomed view: X-level mouse and keys from xdotool, the demo game's report
of what reached it, the log, and the real cursor's state read from another process."""

import json
import os
import re
import signal

import pytest

from lumenvik_bench import (DemoGame, Screenshot, WinProcess, WINTOOL_EXE, click, keyboard_to_pointer_window,
                            mouse_move, overlay_visible, press_chord, press_key, wait_until, wintool, xdotool)
from test_magnifier import GAME_CLIENT, SCREEN, expected_uv, start_on_game, write_config

CLICK = re.compile(r"Cursor click visual=(-?\d+),(-?\d+) game=(-?\d+),(-?\d+) events=(\d+) first=(\d+)")
ANCHOR = re.compile(r"Mapped cursor anchor at (-?\d+),(-?\d+)")
BUTTON = re.compile(r"button (\w+) (down|up) (-?\d+) (-?\d+)")
CURSOR_STATE = re.compile(r"pos (-?\d+) (-?\d+) clip (-?\d+) (-?\d+) (-?\d+) (-?\d+) shown (\d) blank (\d)")
ARROW_FILL = (255, 138, 31)


@pytest.fixture
def game(run_folder):
    with DemoGame(run_folder / "game", "--windowed", "800x600+100+100") as running:
        yield running


def cursor_state():
    code, out = wintool("cursor-state")
    assert code == 0, out
    values = [int(v) for v in CURSOR_STATE.search(out).groups()]
    return {"pos": tuple(values[0:2]), "clip": tuple(values[2:6]), "shown": values[6] == 1,
            "blank": values[7] == 1}


def free(state):
    return state["clip"] == (0, 0, *SCREEN)


def button_events(events):
    """(button, action, x, y) of the button lines among report events."""
    return [(m.group(1), m.group(2), int(m.group(3)), int(m.group(4))) for m in map(BUTTON.fullmatch, events) if m]


def buttons(game):
    """(button, action, x, y) of every button the game received."""
    return button_events(game.events())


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


BENCH_CLICK = re.compile(r"Bench click main=[\d.]+ ms longest tick=[\d.]+ ms over (\d+) ticks, (\d+) frames presented")


def test_frames_keep_coming_while_a_click_is_delivered(lumenvik, game):
    # Within the switch-on's boost every tick draws, so a click that let the ticks go on shows
    # frames presented while its events were still on their way.
    start_on_game(lumenvik, game, args=("--bench-log",))
    press_chord("alt", "q")
    lumenvik.log.wait_for("Mapped cursor visual=")
    # The switch-on's anchoring nudge is waited for until the hook saw both of its moves.
    assert "(2 of 2 moves)" in lumenvik.log.wait_for("Bench nudge seen after")
    visual, cursor, seen = click_here(lumenvik, game)
    assert seen == (cursor[0] - game.origin[0], cursor[1] - game.origin[1])
    ticks, frames = map(int, BENCH_CLICK.search(lumenvik.log.wait_for("Bench click")).groups())
    assert ticks > 1 and frames > 0, (ticks, frames)

    # A move right behind a click waits until the click's up went out where its down did.
    before = len(buttons(game))
    xdotool("click", 1, "mousemove_relative", "--", 40, 0)
    landed = wait_buttons(game, before + 2)[before:]
    assert landed == [("left", "down", *seen), ("left", "up", *seen)]
    lumenvik.log.wait_for("Cursor d=")
    _, _, moved = click_here(lumenvik, game)
    assert moved[0] > seen[0] and moved[1] == seen[1]


def key_events(game):
    return [e for e in game.events() if e.startswith("key ")]


@pytest.mark.parametrize("mode", ["swallow", "passthrough"])
def test_pan_keys_move_the_cursor_and_reach_the_game_only_with_passthrough(lumenvik, game, mode):
    process = start_on_game(lumenvik, game, inputMode=mode)
    press_chord("alt", "q")
    lumenvik.log.wait_for("Mapped cursor visual=")
    _, _, start = click_here(lumenvik, game)
    keys_before = len(key_events(game))

    # (X key, modifier or None, virtual key, direction the cursor moves: sign of dx, dy)
    strokes = [("Right", None, 0x27, (1, 0)), ("w", None, 0x57, (0, -1)), ("a", None, 0x41, (-1, 0)),
               ("Down", None, 0x28, (0, 1)), ("d", "ctrl", 0x44, (0, 0)), ("s", "shift", 0x53, (0, 0))]
    point = start
    for name, modifier, _, (sx, sy) in strokes:
        if modifier:
            xdotool("keydown", modifier)
        press_key(name, hold=0.3)
        if modifier:
            xdotool("keyup", modifier)
        _, _, moved = click_here(lumenvik, game)
        dx, dy = moved[0] - point[0], moved[1] - point[1]
        # 0.3 s at 900 per second and zoom 2 is some 135 pixels; a held modifier stops W, A, S, D.
        assert (dx > 40 if sx > 0 else dx < -40 if sx < 0 else dx == 0), (name, modifier, dx)
        assert (dy > 40 if sy > 0 else dy < -40 if sy < 0 else dy == 0), (name, modifier, dy)
        point = moved

    reached = {int(e.split()[2], 16) for e in key_events(game)[keys_before:] if e.startswith("key down")}
    panning = {vk for _, modifier, vk, _ in strokes if modifier is None}
    if mode == "swallow":
        assert not reached & panning, reached
    else:
        assert panning <= reached, reached
    # Keys with a modifier held never pan and always reach the game.
    assert {0x44, 0x53} <= reached
    lumenvik.quit()
    assert process.wait() == 0


def test_speed_hotkeys_change_the_pan_speed_and_save_it(lumenvik, game):
    process = start_on_game(lumenvik, game)
    press_chord("ctrl", "4")
    lumenvik.log.wait_for("Pan speed -> 750 mouse=0.83")
    lumenvik.log.wait_for("Notice: speed 750")
    saved = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert saved["panSpeed"] == 750 and saved["mouseSensitivity"] == pytest.approx(0.8333, abs=1e-3)
    press_chord("ctrl", "5")
    lumenvik.log.wait_for("Pan speed -> 900 mouse=1.00")
    press_chord("ctrl", "5")
    lumenvik.log.wait_for("Pan speed -> 1050 mouse=1.17")
    assert json.loads(lumenvik.config.read_text(encoding="utf-8"))["panSpeed"] == 1050
    # One action per press.
    assert sum("Pan speed ->" in line for line in lumenvik.log.lines()) == 3
    lumenvik.quit()
    assert process.wait() == 0


def test_play_mode_frees_the_mouse_and_comes_back_at_the_real_cursor(lumenvik, game):
    process = start_on_game(lumenvik, game)
    press_chord("alt", "q")
    lumenvik.log.wait_for("Mapped cursor visual=")
    assert overlay_visible()

    press_chord("ctrl", "alt", "q")
    lumenvik.log.wait_for("Play mode on: overlay hidden, cursor released")
    lumenvik.log.wait_for("Notice: Game: mouse and WASD are free")
    wait_until(lambda: not overlay_visible(), timeout=20, what="the overlay hidden")
    assert free(cursor_state())
    before = len(buttons(game))
    click(*game.screen_point(500, 400))
    assert wait_buttons(game, before + 2)[before:] == [("left", "down", 500, 400), ("left", "up", 500, 400)]
    assert not any("Cursor click" in line for line in lumenvik.log.lines())

    mouse_move(*game.screen_point(520, 410))
    press_chord("ctrl", "alt", "q")
    lumenvik.log.wait_for("Play mode off: cursor map on")
    anchors = [ANCHOR.search(line).groups() for line in lumenvik.log.lines() if ANCHOR.search(line)]
    assert anchors[-1] == tuple(str(v) for v in game.screen_point(520, 410))
    wait_until(overlay_visible, timeout=20, what="the overlay shown again")
    _, _, seen = click_here(lumenvik, game)
    assert seen == (520, 410)
    # Alt+Q during play mode was never needed: one switch-on for the whole spell.
    assert sum("Zoom on" in line for line in lumenvik.log.lines()) == 1
    lumenvik.quit()
    assert process.wait() == 0


def test_another_application_in_front_pauses_a_stretched_windowed_game(lumenvik, game, run_folder):
    write_config(lumenvik, stretchWindowed=True)
    process = lumenvik.start()
    # The stretched game switches on by itself while the settings window that start-up opened is
    # in front: the cursor stays the user's, neither clipped nor blanked, until the game is.
    lumenvik.log.wait_for("Zoom on 1.0x")
    lumenvik.log.wait_for("Mapped cursor anchor at")
    assert lumenvik.settings_window()[1]
    state = cursor_state()
    assert free(state) and state["shown"] and not state["blank"], state
    assert not any("Mapped cursor visual=" in line for line in lumenvik.log.lines())
    lumenvik.hide_settings_window()
    click(*game.screen_point(400, 300))
    lumenvik.log.wait_for("Mapped cursor visual=")

    notepad = WinProcess("notepad", output=run_folder / "notepad.txt")
    try:
        lumenvik.log.wait_for("Лупа приостановлена: на переднем плане другое окно")
        wait_until(lambda: not overlay_visible(), timeout=20, what="the overlay hidden")
        assert free(cursor_state())

        # Notepad out of the way, a click on the game brings it back to the front. Moved, not
        # minimised: without a window manager a minimised window stays on the screen for X.
        _, out = wintool("list-windows", "Notepad")
        notepad_window = out.split()[0]
        assert wintool("move-window", notepad_window, 1300, 650, 500, 350)[0] == 0
        click(*game.screen_point(400, 300))
        lumenvik.log.wait_for("Лупа возобновлена: фокус вернулся в игру")
        wait_until(overlay_visible, timeout=20, what="the overlay back")

        # Less than 200 ms in front: no pause.
        code, out = wintool("foreground", notepad_window, 60, hex(game.hwnd))
        assert code == 0 and f"front {notepad_window}" in out, out
        assert f"back 0x{game.hwnd:X}" in out, out
        press_chord("alt", "q")
        lumenvik.log.wait_for("Zoom in -> 1.5x")
        assert sum("Лупа приостановлена" in line for line in lumenvik.log.lines()) == 1
    finally:
        notepad.kill()
    lumenvik.quit()
    assert process.wait() == 0


def test_a_hotkey_held_by_another_program_still_works_through_the_hook(lumenvik, game, run_folder):
    holder = WinProcess(WINTOOL_EXE, ["hold-hotkey", 0x0001, 0x51, 120])
    try:
        wait_until(lambda: "held" in holder.text(), what="the other program holding Alt+Q")
        process = start_on_game(lumenvik, game)
        assert "in=0/1409" in lumenvik.log.wait_for("Hotkeys registered")
        lumenvik.log.wait_for("RegisterHotKey не сработал, остаётся low-level hook.")
        press_chord("alt", "q")
        lumenvik.log.wait_for("Zoom on 2.0x")
        press_chord("alt", "q")
        lumenvik.log.wait_for("Zoom in -> 2.5x")
        press_chord("alt", "s")
        lumenvik.log.wait_for("Zoom out -> 2.0x")
        lines = lumenvik.log.lines()
        assert sum("Zoom on" in line for line in lines) == 1
        assert sum("Zoom in ->" in line for line in lines) == 1
        lumenvik.quit()
        assert process.wait() == 0
    finally:
        holder.kill()
    # The hook took every press: none reached the program that holds the shortcut, so the poll
    # alone cannot have done the work.
    assert "hotkey" not in holder.text(), holder.text()


def assert_cursor_pinned(lumenvik):
    """The program holds the real cursor: moved, it comes back to the game cursor's point. (Wine
    keeps no clip that a process sets while another one's window is in front, so the clip itself
    cannot show it there.)"""
    moves = sum("Cursor d=" in line for line in lumenvik.log.lines())
    xdotool("mousemove_relative", "--", 30, 20)
    line = lumenvik.log.wait_for("Cursor d=", count=moves + 1)
    point = tuple(map(int, re.search(r"game=(-?\d+),(-?\d+)", line).groups()))
    wait_until(lambda: cursor_state()["pos"] == point, timeout=5, what=f"the real cursor pinned at {point}")


def test_after_the_program_was_killed_while_magnifying_a_new_start_frees_the_cursor(lumenvik, game):
    process = start_on_game(lumenvik, game)
    press_chord("alt", "q")
    lumenvik.log.wait_for("Mapped cursor visual=")
    assert_cursor_pinned(lumenvik)
    # The very program this test started, killed as abruptly as a crash ends it.
    os.kill(process.program_pid(), signal.SIGKILL)
    process.wait()
    wait_until(lambda: wintool("find-message", "LumenvikMessage")[0] != 0, what="the killed program's windows gone")

    # Started for the game by its title, the second run opens no settings window that would take
    # the foreground (and with it any clip) first.
    second = lumenvik.start("--title", "Lumenvik Demo Game")
    lumenvik.log.wait_for("Хоткей режима игры:", count=2)
    state = cursor_state()
    assert free(state) and state["shown"] and not state["blank"], state
    lumenvik.quit()
    assert second.wait() == 0


def test_zoom_hotkeys_during_the_first_frame_wait_do_not_switch_on_twice(lumenvik, run_folder):
    # A client area under 200 pixels high never gives a first frame that counts, so the switch-on
    # waits its full time with messages flowing; a windowed game is magnified all the same.
    with DemoGame(run_folder / "small-game", "--windowed", "320x180+100+100") as game:
        zoom_hotkeys_during_the_wait(lumenvik, game)


def zoom_hotkeys_during_the_wait(lumenvik, game):
    process = start_on_game(lumenvik, game, cursor=(160, 90))
    # Three hotkeys waiting together: the first switches on; zoom out and zoom in are dispatched
    # while it waits for the first frame, and must not start a second switch-on inside it.
    assert wintool("post-message", "LumenvikMessage", 0x0312, 1, 0, 0x0312, 2, 0, 0x0312, 1, 0)[0] == 0
    lumenvik.log.wait_for("WM_HOTKEY id=1", count=2)
    lumenvik.log.wait_for("Первый кадр не пришёл за 1.5 с")
    lumenvik.log.wait_for("Rendered zoom frames=1 ")
    press_chord("alt", "s")
    lumenvik.log.wait_for("Zoom out -> 1.5x")
    lines = lumenvik.log.lines()
    assert sum("Zoom on" in line for line in lines) == 1
    assert sum("Capture ready" in line for line in lines) == 1
    assert not any("Zoom in ->" in line for line in lines)
    lumenvik.quit()
    assert process.wait() == 0


def test_the_off_hotkey_leaves_play_mode_of_a_stretched_window(lumenvik, game):
    # The game has the keyboard before the overlay covers it.
    click(*game.screen_point(400, 300))
    keyboard_to_pointer_window()
    write_config(lumenvik, stretchWindowed=True)
    process = lumenvik.start()
    lumenvik.hide_settings_window()
    lumenvik.log.wait_for("Mapped cursor visual=")
    press_chord("ctrl", "alt", "q")
    lumenvik.log.wait_for("Play mode on: overlay hidden, cursor released")
    press_chord("alt", "w")
    lumenvik.log.wait_for("Play mode off: cursor map on")
    wait_until(overlay_visible, timeout=20, what="the overlay back")
    assert not any("Zoom off" in line for line in lumenvik.log.lines())
    lumenvik.quit()
    assert process.wait() == 0

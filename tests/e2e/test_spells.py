"""Where each magnifying spell begins and ends: its first picture, a switch-on cut short, and the
game window moved under the view. The demo game's report, the log, the cursor's state and
screenshots."""

import re
import time

import pytest

from lumenvik_bench import DemoGame, Screenshot, WinProcess, click, mouse_move, overlay_visible, press_chord, \
    wait_until, wintool, xdotool
from test_magnifier import SCREEN, check_magnified, expected_uv, game, logged_frames, magnified_as_logged, \
    magnified_shot, start_on_game, write_config  # noqa: F401 (game)
from test_play_input import arrow_drawn_at, buttons, click_here, cursor_state, free, wait_buttons

HOLD_MS = 1500


def shows(shot, uv):
    try:
        check_magnified(shot, uv)
    except AssertionError:
        return False
    return True


def held_shot(lumenvik, count, not_before, expected):
    """The screenshot taken while the program stands still right after showing the overlay for the
    count-th time: not the view the last spell showed, but the one it comes up for."""
    lumenvik.log.wait_for("Overlay held", count=count)
    shot = Screenshot()
    assert not shows(shot, not_before), "the overlay came up with the last spell's view"
    check_magnified(shot, expected)


def test_each_spell_opens_on_its_own_picture_after_a_switch_on_and_play_mode(lumenvik, game):
    # The program stands still for a moment right after showing the overlay, so that a
    # screenshot catches the picture it came up with.
    process = start_on_game(lumenvik, game, args=("--hold-shown-overlay", HOLD_MS), cursor=(200, 150))
    first = expected_uv(2.0, (200, 150))
    press_chord("alt", "q")
    lumenvik.log.wait_for("Overlay held", count=1)
    magnified_shot(first)
    press_chord("alt", "w")
    lumenvik.log.wait_for("Zoom off")

    # A new switch-on with the mouse elsewhere.
    mouse_move(*game.screen_point(600, 450))
    press_chord("alt", "q")
    second = expected_uv(2.0, (600, 450))
    held_shot(lumenvik, 2, first, second)
    magnified_shot(second)

    # Out of play mode with the mouse moved meanwhile.
    press_chord("ctrl", "alt", "q")
    lumenvik.log.wait_for("Play mode on: overlay hidden, cursor released")
    mouse_move(*game.screen_point(200, 450))
    press_chord("ctrl", "alt", "q")
    held_shot(lumenvik, 3, second, expected_uv(2.0, (200, 450)))
    lumenvik.quit()
    assert process.wait() == 0


def test_a_resumed_spell_opens_on_its_own_picture(lumenvik, game, run_folder):
    write_config(lumenvik, stretchWindowed=True)
    process = lumenvik.start("--hold-shown-overlay", HOLD_MS)
    lumenvik.log.wait_for("Zoom on 1.0x")
    lumenvik.hide_settings_window()
    click(*game.screen_point(200, 150))
    lumenvik.log.wait_for("Mapped cursor visual=")
    frames = logged_frames(lumenvik)
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom in -> 1.5x")
    before = magnified_as_logged(lumenvik, frames)
    # The spell resumes at the far side of the game.
    half = (800 / 1.5 / 2, 600 / 1.5 / 2)
    resume, centre = ((600, 450), (800 - half[0], 600 - half[1])) if before[0] < 0.2 else ((150, 100), half)
    held = sum("Overlay held" in line for line in lumenvik.log.lines())

    notepad = WinProcess("notepad", output=run_folder / "notepad.txt")
    try:
        lumenvik.log.wait_for("Лупа приостановлена: на переднем плане другое окно")
        wait_until(lambda: not overlay_visible(), timeout=20, what="the overlay hidden")
        _, out = wintool("list-windows", "Notepad")
        assert wintool("move-window", out.split()[0], 1300, 650, 500, 350)[0] == 0
        # Back in the game at another point.
        click(*game.screen_point(*resume))
        lumenvik.log.wait_for("Лупа возобновлена: фокус вернулся в игру")
        held_shot(lumenvik, held + 1, before, expected_uv(1.5, centre))
    finally:
        notepad.kill()
    lumenvik.quit()
    assert process.wait() == 0


@pytest.mark.parametrize("client", ["800x600", "320x180"])
def test_alt_w_right_behind_alt_q_leaves_the_magnifier_off(lumenvik, run_folder, client):
    # Alt+W 10 ms after Alt+Q, whatever part of the switch-on it meets. A client area under 200
    # pixels high never gives a first frame that counts, so there the switch-on waits its full
    # time with messages flowing, and Alt+W comes during that wait.
    small = client == "320x180"
    with DemoGame(run_folder / "game", "--windowed", f"{client}+100+100") as game:
        process = start_on_game(lumenvik, game, cursor=(160, 90))
        xdotool("keydown", "alt")
        xdotool("key", "--delay", 10, "q", "w")
        xdotool("keyup", "alt")
        lumenvik.log.wait_for("WM_HOTKEY id=3")
        ended = "Switch-on ended before its first frame"
        wait_until(lambda: any(ended in line or "Zoom off" in line for line in lumenvik.log.lines()), timeout=20,
                   what="the switch-on ended or the magnifier switched off")
        time.sleep(0.5)
        lines = lumenvik.log.lines()
        if small:
            assert any(ended in line for line in lines)
            assert not any("Zoom on" in line or "Первый кадр не пришёл" in line for line in lines)
        assert not overlay_visible()
        state = cursor_state()
        assert free(state) and state["shown"] and not state["blank"], state
        before = len(buttons(game))
        click(*game.screen_point(150, 100))
        assert wait_buttons(game, before + 2)[before:] == [("left", "down", 150, 100), ("left", "up", 150, 100)]

        # The next Alt+Q switches on as ever.
        press_chord("alt", "q")
        lumenvik.log.wait_for("Zoom on 2.0x")
        wait_until(overlay_visible, timeout=20, what="the overlay shown")
        press_chord("alt", "w")
        lumenvik.log.wait_for("Zoom off, remembered 2.0x")
        lumenvik.quit()
        assert process.wait() == 0


SOURCE_SIZE = re.compile(r"Source size (\d+)x(\d+), view center")


def test_a_moved_or_resized_window_keeps_the_game_cursor_on_its_game_point(lumenvik, game):
    process = start_on_game(lumenvik, game)
    press_chord("alt", "q")
    lumenvik.log.wait_for("Mapped cursor visual=")
    visual, _, seen = click_here(lumenvik, game)
    assert seen == (400, 300)
    _, out = wintool("list-windows", "Lumenvik Demo Game")
    left, top, right, bottom = map(int, out.split()[2:6])
    frame = (game.origin[0] - left, game.origin[1] - top)

    # Moved: the arrow stays where it was over the same picture, and a click lands on the same
    # game point, now elsewhere on the screen.
    assert wintool("move-window", hex(game.hwnd), left + 200, top + 100, right - left, bottom - top)[0] == 0
    moved_visual, cursor, moved_seen = click_here(lumenvik, game)
    assert moved_seen == (400, 300)
    assert cursor == (left + 200 + frame[0] + 400, top + 100 + frame[1] + 300)
    assert moved_visual == visual
    wait_until(lambda: cursor_state()["pos"] == cursor, timeout=5, what="the real cursor on the moved point")

    # Resized from its top-left corner (the client area's origin moves too): the same game point,
    # under the arrow of the view made for the new frame size.
    sizes = len([line for line in lumenvik.log.lines() if SOURCE_SIZE.search(line)])
    assert wintool("move-window", hex(game.hwnd), left + 100, top + 50, right - left + 100, bottom - top + 50)[0] == 0
    line = lumenvik.log.wait_for("Source size", count=sizes + 1)
    source = tuple(map(int, SOURCE_SIZE.search(line).groups()))
    assert source == (900, 650)
    resized_visual, cursor, resized_seen = click_here(lumenvik, game)
    assert resized_seen == (400, 300)
    assert cursor == (left + 100 + frame[0] + 400, top + 50 + frame[1] + 300)
    half = (source[0] / 2.0 / 2, source[1] / 2.0 / 2)
    centre = tuple(min(max(p, h), extent - h) for p, h, extent in zip(resized_seen, half, source))
    uv = expected_uv(2.0, centre, source)
    under = ((uv[0] + resized_visual[0] / SCREEN[0] * (uv[2] - uv[0])) * source[0],
             (uv[1] + resized_visual[1] / SCREEN[1] * (uv[3] - uv[1])) * source[1])
    assert abs(under[0] - 400) <= 2 and abs(under[1] - 300) <= 2, (resized_visual, uv)
    wait_until(lambda: arrow_drawn_at(Screenshot(), resized_visual), timeout=20, what="the arrow over that point")
    lumenvik.quit()
    assert process.wait() == 0



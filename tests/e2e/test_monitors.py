"""The game on a display of two monitors (bench/session --monitors): on the second monitor,
moved across while magnified, and on a monitor at negative coordinates. The overlay covers the
game's monitor, shows the game there, draws the arrow where the clicks land."""

import collections
import os
import re
import subprocess

import pytest

from lumenvik_bench import DEFAULT_TIMEOUT, DemoGame, Screenshot, click, keyboard_to_pointer_window, mouse_move, \
    press_chord, wait_until, wintool
from test_magnifier import check_magnified, expected_uv, write_config
from test_play_input import arrow_drawn_at, button_events, click_here, overlay_to_client, stretched_centre

MONITOR = re.compile(r"^(-?\d+) (-?\d+) (-?\d+) (-?\d+) primary ([01])\r?$", re.MULTILINE)

pytestmark = pytest.mark.skipif(os.environ.get("LUMENVIK_MONITORS") != "2",
                                reason="needs the two-monitor display of bench/session --monitors")


def monitors():
    """(left, top, right, bottom, primary) of each monitor Windows programs see."""
    code, out = wintool("monitors")
    assert code == 0, out
    return sorted((int(m[0]), int(m[1]), int(m[2]), int(m[3]), m[4] == "1") for m in MONITOR.findall(out))


def xrandr(*args):
    subprocess.run(["xrandr", *args], check=True, timeout=DEFAULT_TIMEOUT, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL)


def make_primary(output, expected):
    """Makes that X output the primary monitor, which Windows programs see at 0,0, and waits
    until they see the layout expected."""
    xrandr("--output", output, "--primary")
    xrandr()  # the server looks at its outputs again
    wait_until(lambda: monitors() == expected, timeout=20, what=f"the monitors {expected}")


RIGHT_OF_PRIMARY = [(0, 0, 1920, 1080, True), (1920, 0, 3840, 1080, False)]
LEFT_OF_PRIMARY = [(-1920, 0, 0, 1080, False), (0, 0, 1920, 1080, True)]


@pytest.fixture
def second_right():
    make_primary("DUMMY0", RIGHT_OF_PRIMARY)


@pytest.fixture
def second_left():
    """The second monitor left of the primary: its coordinates are negative."""
    make_primary("DUMMY1", LEFT_OF_PRIMARY)
    yield
    make_primary("DUMMY0", RIGHT_OF_PRIMARY)


class Desktop:
    """Screen coordinates, which Windows counts from the primary monitor, as X points, which
    count from the left of the whole display."""

    def __init__(self):
        layout = monitors()
        self.left, self.top = min(m[0] for m in layout), min(m[1] for m in layout)

    def x_point(self, point):
        return (point[0] - self.left, point[1] - self.top)


class MonitorShot:
    """A screenshot read in the pixels of one monitor, as the overlay on it counts them."""

    def __init__(self, desktop, monitor):
        self.shot = Screenshot()
        self.origin = desktop.x_point(monitor[:2])

    def pixel(self, x, y):
        return self.shot.pixel(self.origin[0] + x, self.origin[1] + y)


def overlay_rect():
    code, out = wintool("list-windows", "LumenvikOverlay")
    assert code == 0 and out.strip(), out
    fields = out.split()
    return fields[1] == "1", tuple(int(v) for v in fields[2:6])


def magnify(lumenvik, game, desktop, cursor=(400, 300)):
    """Starts the program on the game with the default view settings, clicks the game as a player
    does, puts the mouse on that client point and switches on."""
    write_config(lumenvik)
    lumenvik.start()
    lumenvik.log.wait_for("Найдено окно игры")
    lumenvik.hide_settings_window()
    seen = len(game.events())
    click(*desktop.x_point(game.screen_point(game.client[0] // 2, game.client[1] - 20)))
    wait_until(lambda: len(game.events()) > seen + 1, timeout=20, what="the game's report of the focusing click")
    keyboard_to_pointer_window()
    mouse_move(*desktop.x_point(game.screen_point(*cursor)))
    press_chord("alt", "q")
    lumenvik.log.wait_for("Mapped cursor visual=")


def check_on_monitor(lumenvik, game, desktop, monitor):
    """The overlay covers that monitor; a click lands in the game where the arrow is drawn, and
    the overlay shows the game's view around it."""
    wait_until(lambda: overlay_rect() == (True, monitor[:4]), timeout=20, what=f"the overlay on {monitor[:4]}")
    visual, cursor, seen = click_here(lumenvik, game)
    assert seen == (cursor[0] - game.origin[0], cursor[1] - game.origin[1])
    uv = expected_uv(2.0, stretched_centre(seen, 2.0))
    shown = overlay_to_client(visual, uv)
    assert abs(shown[0] - seen[0]) <= 2 and abs(shown[1] - seen[1]) <= 2, (visual, uv, seen)

    def drawn():
        shot = MonitorShot(desktop, monitor)
        if not arrow_drawn_at(shot, visual):
            return False
        try:
            check_magnified(shot, uv, arrow=visual)
        except AssertionError:
            return False
        return True
    wait_until(drawn, timeout=20, interval=0.3, what=f"the view around {seen} with the arrow at {visual}")


def test_the_game_on_the_second_monitor_is_magnified_there(lumenvik, run_folder, second_right):
    desktop = Desktop()
    with DemoGame(run_folder / "game", "--windowed", "800x600+2220+200") as game:
        magnify(lumenvik, game, desktop)
        check_on_monitor(lumenvik, game, desktop, RIGHT_OF_PRIMARY[1])
        lumenvik.quit()


def test_the_view_follows_the_game_moved_to_the_other_monitor(lumenvik, run_folder, second_right):
    desktop = Desktop()
    with DemoGame(run_folder / "game", "--windowed", "800x600+300+200") as game:
        magnify(lumenvik, game, desktop)
        check_on_monitor(lumenvik, game, desktop, RIGHT_OF_PRIMARY[0])

        code, out = wintool("list-windows", "Lumenvik Demo Game")
        assert code == 0 and out.strip(), out
        left, top, right, bottom = (int(v) for v in out.split()[2:6])
        assert wintool("move-window", hex(game.hwnd), left + 1920, top, right - left, bottom - top)[0] == 0
        game.origin = (game.origin[0] + 1920, game.origin[1])
        # The game cursor stayed behind, at the left edge of the moved window: the mouse brings it in.
        mouse_move(*desktop.x_point(game.screen_point(400, 300)))
        check_on_monitor(lumenvik, game, desktop, RIGHT_OF_PRIMARY[1])
        lumenvik.quit()


def test_the_game_on_a_monitor_at_negative_coordinates_is_magnified_there(lumenvik, run_folder, second_left):
    desktop = Desktop()
    with DemoGame(run_folder / "game", "--windowed", "800x600-1620+200") as game:
        assert game.origin[0] < 0
        magnify(lumenvik, game, desktop)
        check_on_monitor(lumenvik, game, desktop, LEFT_OF_PRIMARY[0])
        lumenvik.quit()


def button_order(seen, button="left"):
    """Reads one button's downs and ups in the order the game got them: the ups that came without
    a down before them (an up ahead of its down, or a second up), and the downs that came while
    the button was already down (their ups never arrived)."""
    down, stray_ups, lost_ups = False, [], 0
    for i, (name, action, *_point) in enumerate(seen):
        if name != button:
            continue
        if action == "up" and not down:
            stray_ups.append(i)
        lost_ups += action == "down" and down
        down = action == "down"
    return stray_ups, lost_ups, down


def test_fast_clicks_while_the_game_window_moves_between_the_monitors_never_come_up_before_down(
        lumenvik, run_folder, second_right):
    # Clicks in bursts while the window hops between the monitors, the moves landing between a
    # down and its up, and then the view let go. An event injected just as the window moves goes
    # to whatever is under its point when the system routes it, and the game then misses it: a
    # down lost so leaves its up without a down, and an up the game's capture takes lands where
    # the window was (the losses and the points the game got are printed). Losing events cannot
    # reorder them or move the arrow, though: every up the game gets without a down before it is
    # one whose down was lost, every event lands on the game point the arrow stood on (the mouse
    # never moved) or, the one in flight at a move, that point before the move, and once the view
    # has let go no button is left down.
    desktop = Desktop()
    rounds, burst = 16, 10
    with DemoGame(run_folder / "game", "--windowed", "800x600+300+200") as game:
        magnify(lumenvik, game, desktop)
        code, out = wintool("list-windows", "Lumenvik Demo Game")
        assert code == 0 and out.strip(), out
        left, top, right, bottom = (int(v) for v in out.split()[2:6])
        before = len(game.events())
        shifts = [0]
        for i in range(rounds):
            shift = 1920 * ((i + 1) % 2) + 40 * (i % 3)
            shifts.append(shift)
            clicks = subprocess.Popen(["xdotool", "click", "--repeat", str(burst), "--delay", "40", "1"],
                                      stdin=subprocess.DEVNULL)
            assert wintool("move-window", hex(game.hwnd), left + shift, top, right - left, bottom - top)[0] == 0
            assert clicks.wait(timeout=DEFAULT_TIMEOUT) == 0
        press_chord("alt", "w")
        lumenvik.log.wait_for("Zoom off")
        counts = [-1]

        def settled():
            counts.append(len(game.events()))
            return counts[-1] == counts[-2]
        wait_until(settled, timeout=20, interval=0.5, what="the game's report to settle")
        seen = button_events(game.events()[before:])
        stray_ups, lost_ups, left_down = button_order(seen)
        downs = sum(1 for b in seen if b[:2] == ("left", "down"))
        lost_downs = rounds * burst - downs
        print(f"{rounds * burst} clicks sent while the window moved {rounds} times: the game got {downs} downs "
              f"and {len(seen) - downs} ups; {lost_ups} downs lost their up, {lost_downs} clicks "
              f"lost their down; points: {collections.Counter(tuple(b[2:]) for b in seen)}")
        # An up ahead of its own down would show as an up without a down while no down is missing.
        assert len(stray_ups) <= lost_downs, [seen[max(i - 2, 0):i + 1] for i in stray_ups]
        in_flight = collections.Counter((400 + was - now, 300) for was, now in zip(shifts, shifts[1:]))
        elsewhere = collections.Counter(tuple(b[2:]) for b in seen if tuple(b[2:]) != (400, 300))
        assert not elsewhere - in_flight, elsewhere
        assert not left_down, seen[-4:]
        lumenvik.quit()

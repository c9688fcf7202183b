"""Keys and buttons that go down in one state and come up in another, played with xdotool against
the magnified demo game: whatever the game saw go down it must see come up, and once everything
is released the view stands still and no further action follows."""

import time

import pytest

import demo_pattern as pattern
from lumenvik_bench import (DemoGame, Screenshot, WinProcess, click, keyboard_to_pointer_window, mouse_move,
                            overlay_visible, press_chord, wait_until, wintool, xdotool)
from test_magnifier import SCREEN, start_on_game
from test_play_input import assert_cursor_pinned, button_events, click_here, cursor_state

# Slow enough that a pan left running crosses many cells of the picture before the view meets an
# edge of the frame: 150 per second at 2x is 75 source pixels a second.
PAN_SPEED = 150
# Where each row starts the game cursor: the view at 2x follows it from its first tick on.
START = (400, 440)
# A key nothing in the program uses: its release in the game's report closes a row.
MARKER = ("F8", 0x77)


@pytest.fixture
def game(run_folder):
    with DemoGame(run_folder / "game", "--windowed", "800x600+100+100") as running:
        yield running


def key_events(events):
    """(action, virtual key) of the key lines among report events."""
    return [(e.split()[1], int(e.split()[2], 16)) for e in events if e.startswith("key ")]


def keys_left_down(events):
    """Virtual keys whose last report line in events is a down."""
    down = set()
    for action, vk in key_events(events):
        (down.add if action == "down" else down.discard)(vk)
    return down


def view_cells(shot):
    """The picture cell under a grid of screen points, away from the arrow in the middle and from
    the notices at the top."""
    cells = []
    for y in range(300, 820, 73):
        for x in range(160, SCREEN[0] - 160, 97):
            if abs(x - SCREEN[0] // 2) < 120 and abs(y - SCREEN[1] // 2) < 120:
                continue
            cells.append(pattern.decode_color(shot.pixel(x, y)))
    return cells


def view_moved(before, after):
    return any(a != b for a, b in zip(before, after) if a is not None and b is not None)


def let_the_warp_settle():
    """After the program pins the pointer with a warp, and after a click on the overlay, Wine's X11
    driver brings its key state in line with the keymap the X server took at that moment; a key
    pressed before the driver gets to it is released again at once: a Ctrl or Alt the player
    holds, let go by Wine, not by the program."""
    time.sleep(0.5)


class Player:
    """The program and the game in one run; counts what the log and the report held before each
    step, so that every wait is for something new."""

    def __init__(self, lumenvik, game):
        self.lumenvik, self.game = lumenvik, game

    def count(self, text):
        return sum(text in line for line in self.lumenvik.log.lines())

    def hotkeys(self):
        return [line.split("WM_HOTKEY id=")[1] for line in self.lumenvik.log.lines() if "WM_HOTKEY id=" in line]

    def after(self, text, action):
        """Runs action and waits for one more log line containing text."""
        before = self.count(text)
        action()
        self.lumenvik.log.wait_for(text, count=before + 1)

    def game_key_downs(self, vk):
        return sum(1 for action, key in key_events(self.game.events()) if (action, key) == ("down", vk))

    def wait_game_key_downs(self, vk, count, timeout=10.0):
        wait_until(lambda: self.game_key_downs(vk) >= count, timeout=timeout,
                   what=f"{count} downs of 0x{vk:02X} in the game")

    def magnify(self):
        self.after("Zoom on", lambda: press_chord("alt", "q"))

    def switch_off(self):
        self.after("Zoom off", lambda: press_chord("alt", "w"))

    def right_click_closes_row(self):
        """A right click on the game at START, which gives it the keyboard too; returns how many
        report events came before it, once the game has reported its up."""
        marker = len(self.game.events())
        click(*self.game.screen_point(*START), button=3)
        wait_until(lambda: ("right", "up") in [b[:2] for b in button_events(self.game.events()[marker:])],
                   timeout=20, what="the right click in the game")
        return marker

    def close_row(self):
        """Taps the marker and waits for the game to report its release: every key event before
        it has been reported too."""
        before = sum(1 for e in key_events(self.game.events()) if e == ("up", MARKER[1]))
        press_chord(MARKER[0])
        wait_until(lambda: sum(1 for e in key_events(self.game.events()) if e == ("up", MARKER[1])) > before,
                   timeout=10, what="the marker key in the game")


def row_w_down_alt_q_w_up(p):
    xdotool("keydown", "w")
    p.wait_game_key_downs(0x57, p.game_key_downs(0x57) + 1)
    p.magnify()
    xdotool("keyup", "w")


def row_magnify_w_shift_w_up_shift_up(p):
    p.magnify()
    xdotool("keydown", "w")
    time.sleep(0.3)
    xdotool("keydown", "shift")
    time.sleep(0.1)
    xdotool("keyup", "w")
    time.sleep(0.1)
    xdotool("keyup", "shift")


def hold_w_through_alt(p, repeats_reach_game):
    """W down, Alt down, W repeats, W up, Alt up. Where the game gets W, the repeats are waited
    for in its report (a program that swallows them gets a second and a half)."""
    downs = p.game_key_downs(0x57)
    xdotool("keydown", "w")
    if repeats_reach_game:
        p.wait_game_key_downs(0x57, downs + 1)
    time.sleep(0.2)
    xdotool("keydown", "alt")
    if repeats_reach_game:
        downs = p.game_key_downs(0x57)
        try:
            p.wait_game_key_downs(0x57, downs + 3, timeout=1.5)
        except TimeoutError:
            pass
    else:
        time.sleep(1.0)
    xdotool("keyup", "w")
    time.sleep(0.1)
    xdotool("keyup", "alt")


def row_w_alt_repeat_off(p):
    hold_w_through_alt(p, repeats_reach_game=True)


def row_w_alt_repeat_magnified(p):
    p.magnify()
    hold_w_through_alt(p, repeats_reach_game=False)


def row_play_mode_w_down_back_w_up(p):
    p.magnify()
    p.after("Play mode on", lambda: press_chord("ctrl", "alt", "q"))
    xdotool("keydown", "w")
    p.wait_game_key_downs(0x57, p.game_key_downs(0x57) + 1)
    p.after("Play mode off", lambda: press_chord("ctrl", "alt", "q"))
    xdotool("keyup", "w")


def row_alt_q_held_through_repeats(p):
    xdotool("keydown", "alt")
    time.sleep(0.1)
    xdotool("keydown", "q")
    time.sleep(1.2)
    xdotool("keyup", "q")
    time.sleep(0.1)
    xdotool("keyup", "alt")


# (name, strokes, hotkeys the program must have acted on, magnified at the end)
ROWS = [
    ("W down, Alt+Q, W up", row_w_down_alt_q_w_up, ["1"], True),
    ("magnify, W down, Shift down, W up, Shift up", row_magnify_w_shift_w_up_shift_up, ["1"], True),
    ("W down, Alt down, W repeats, W up, Alt up", row_w_alt_repeat_off, [], False),
    ("magnify, W down, Alt down, W repeats, W up, Alt up", row_w_alt_repeat_magnified, ["1"], True),
    ("magnify, Ctrl+Alt+Q, W down, Ctrl+Alt+Q, W up", row_play_mode_w_down_back_w_up, ["1", "6", "6"], True),
    ("Alt+Q held through key repeats", row_alt_q_held_through_repeats, ["1"], True),
]


def test_every_key_the_game_saw_go_down_comes_up(lumenvik, game):
    process = start_on_game(lumenvik, game, cursor=START, panSpeed=PAN_SPEED)
    p = Player(lumenvik, game)
    report = []
    for name, strokes, hotkeys, magnified in ROWS:
        # Each row starts with the magnifier off and the game cursor at START.
        events_before, hotkeys_before, zoom_in_before = len(game.events()), len(p.hotkeys()), p.count("Zoom in")
        strokes(p)
        p.close_row()
        problems = []
        events = game.events()[events_before:]
        left = keys_left_down(events)
        if left:
            problems.append("the game still holds " + ", ".join(f"0x{vk:02X}" for vk in sorted(left)))
        acted = p.hotkeys()[hotkeys_before:]
        if acted != hotkeys:
            problems.append(f"hotkeys handled {acted}, expected {hotkeys}")
        if p.count("Zoom in") != zoom_in_before:
            problems.append("a zoom in followed")
        if magnified:
            # The view may still be catching up with the last key for a frame or two.
            time.sleep(0.25)
            first = view_cells(Screenshot())
            time.sleep(0.6)
            if view_moved(first, view_cells(Screenshot())):
                problems.append("the view kept moving after the last release")
        report.append(f"{name}: {'; '.join(problems) or 'ok'}  [game: {' '.join(a + hex(k) for a, k in key_events(events))}]")
        # Back to the start for the next row; a key the game still holds is let go with the
        # magnifier off, where nothing takes it.
        if p.count("Zoom on") > p.count("Zoom off"):
            p.switch_off()
        for vk in left:
            xdotool("key", {0x57: "w", 0x12: "alt", 0x10: "shift", 0x11: "ctrl", 0x51: "q"}.get(vk, "F8"))
        mouse_move(*game.screen_point(*START))
    print("\n".join(report))
    assert all(line.split(":", 1)[1].strip().startswith("ok") for line in report), "\n".join(report)
    lumenvik.quit()
    assert process.wait() == 0


def ups_without_down(events):
    """(index, virtual key) of each key up in events whose down the game did not hold."""
    down, stray = set(), []
    for i, (action, vk) in enumerate(key_events(events)):
        if action == "down":
            down.add(vk)
        elif vk in down:
            down.discard(vk)
        else:
            stray.append((i, vk))
    return stray


def chords_modifier_first(letter, count):
    """xdotool arguments for count presses of Alt+letter, Alt let go before the letter."""
    return ["keydown", "alt", "keydown", letter, "keyup", "alt", "keyup", letter] * count


def test_hotkeys_let_go_modifier_first_leave_the_game_no_stray_up_and_the_view_still(lumenvik, game):
    process = start_on_game(lumenvik, game, cursor=START)
    p = Player(lumenvik, game)
    before = len(game.events())
    # From off: each Alt+Q switches on or zooms, each Alt+W switches off, as fast as they come.
    for _ in range(50):
        xdotool(*chords_modifier_first("q", 1), *chords_modifier_first("w", 1))
    time.sleep(1.0)
    if p.count("Zoom on") > p.count("Zoom off"):
        p.switch_off()
    p.close_row()
    off_burst = game.events()[before:]

    # Magnifying: Alt+Q and Alt+S undo each other; S still held after Alt must not pan.
    mapped = p.count("Mapped cursor visual=")
    p.magnify()
    lumenvik.log.wait_for("Mapped cursor visual=", count=mapped + 1)
    let_the_warp_settle()
    _, _, start = click_here(lumenvik, game)
    before = len(game.events())
    for _ in range(50):
        xdotool(*chords_modifier_first("q", 1), *chords_modifier_first("s", 1))
    time.sleep(1.0)
    p.close_row()
    zoom_burst = game.events()[before:]
    let_the_warp_settle()
    _, _, end = click_here(lumenvik, game)

    assert ups_without_down(off_burst) == [], key_events(off_burst)
    assert ups_without_down(zoom_burst) == [], key_events(zoom_burst)
    assert abs(end[0] - start[0]) <= 1 and abs(end[1] - start[1]) <= 1, (start, end)
    lumenvik.quit()
    assert process.wait() == 0


TRAY_CALLBACK, WM_LBUTTONUP, WM_CLOSE, WM_COMMAND = 0x8015, 0x0202, 0x0010, 0x0111
# The settings window's Save and Hide buttons.
SAVE_SETTINGS, HIDE = 140, 141


def buttons_left_down(seen):
    down = {}
    for button, action, x, y in seen:
        if action == "down":
            down[button] = (x, y)
        else:
            down.pop(button, None)
    return down


def assert_rows_ok(report):
    """Prints one line per row ("name: ok  [...]" or "name: WRONG  [...]") and fails on any WRONG."""
    print("\n".join(report))
    assert all(": ok" in line for line in report), "\n".join(report)


def let_go_by_switching_off(p):
    p.switch_off()


def let_go_by_play_mode(p):
    p.after("Play mode on", lambda: press_chord("ctrl", "alt", "q"))


def let_go_by_losing_the_focus(p):
    # Another application comes to the front, clear of the point where the button went down.
    p.notepad = WinProcess("notepad", output=p.lumenvik.folder / "notepad.txt")
    window = wait_until(lambda: wintool("list-windows", "Notepad")[1].split()[:1], timeout=30,
                        what="the Notepad window")[0]
    assert wintool("move-window", window, 1300, 650, 500, 350)[0] == 0
    code, out = wintool("foreground", window)
    assert code == 0 and f"front {window}" in out, out


# (what lets the view go while the left button is held, how the next row gets back to the start)
LET_GO = [("Alt+W", let_go_by_switching_off), ("Ctrl+Alt+Q", let_go_by_play_mode),
          ("the game losing the focus", let_go_by_losing_the_focus)]


def test_a_button_held_when_the_view_lets_go_comes_up_where_it_went_down(lumenvik, game):
    process = start_on_game(lumenvik, game, cursor=START)
    p = Player(lumenvik, game)
    report = []
    for name, let_go in LET_GO:
        p.magnify()
        lumenvik.log.wait_for("Mapped cursor visual=", count=p.count("Zoom on"))
        before = len(game.events())
        xdotool("mousedown", 1)
        wait_until(lambda: any(b[:2] == ("left", "down") for b in button_events(game.events()[before:])), timeout=20,
                   what="the left button down in the game")
        # Dragged on through the view: the game cursor moves on, the button stays down.
        moves = p.count("Cursor d=")
        xdotool("mousemove_relative", "--", 60, 40)
        lumenvik.log.wait_for("Cursor d=", count=moves + 1)
        let_the_warp_settle()
        let_go(p)
        xdotool("mouseup", 1)
        # Back to the game with nothing magnified; a right click there, which gives it the keyboard
        # too, closes the row.
        if p.count("Zoom on") > p.count("Zoom off"):
            p.switch_off()
        if getattr(p, "notepad", None):
            p.notepad.kill()
            wait_until(lambda: not wintool("list-windows", "Notepad")[1].strip(), what="Notepad gone")
        marker = p.right_click_closes_row()
        left = [b for b in button_events(game.events()[before:marker]) if b[0] == "left"]
        downs_at = {b[2:] for b in left if b[1] == "down"}
        ups_at = {b[2:] for b in left if b[1] == "up"}
        ok = [b[1] for b in left] == ["down", "up"] and downs_at == ups_at
        report.append(f"released after {name}: {'ok' if ok else 'WRONG'}  [game: {left}]")
    assert_rows_ok(report)
    lumenvik.quit()
    assert process.wait() == 0


def side_button_down_off_up_magnified(p):
    xdotool("mousedown", 8)
    p.wait_side_button("down")
    p.magnify()
    p.lumenvik.log.wait_for("Mapped cursor visual=", count=p.count("Zoom on"))
    xdotool("mouseup", 8)


def side_button_held_through(let_go):
    def row(p):
        p.magnify()
        p.lumenvik.log.wait_for("Mapped cursor visual=", count=p.count("Zoom on"))
        let_the_warp_settle()
        xdotool("mousedown", 8)
        p.wait_side_button("down")
        let_go(p)
        xdotool("mouseup", 8)
        if p.count("Play mode on") > p.count("Play mode off"):
            p.after("Play mode off", lambda: press_chord("ctrl", "alt", "q"))
    return row


# A side button (mouse 4, held for push-to-talk) going down in one state and up in another.
SIDE_BUTTON_ROWS = [("down while off, up while magnifying", side_button_down_off_up_magnified),
                    ("held across Ctrl+Alt+Q", side_button_held_through(let_go_by_play_mode)),
                    ("held across the pause", side_button_held_through(let_go_by_losing_the_focus))]


def test_a_side_button_held_across_a_change_of_state_comes_up_in_the_game(lumenvik, game):
    process = start_on_game(lumenvik, game, cursor=START)
    p = Player(lumenvik, game)
    report = []
    for name, row in SIDE_BUTTON_ROWS:
        mouse_move(*game.screen_point(*START))
        before = len(game.events())
        p.wait_side_button = lambda action, before=before: wait_until(
            lambda: ("x1", action) in [b[:2] for b in button_events(game.events()[before:])], timeout=20,
            what=f"the side button {action} in the game")
        row(p)
        if p.count("Zoom on") > p.count("Zoom off"):
            p.switch_off()
        if getattr(p, "notepad", None):
            p.notepad.kill()
            p.notepad = None
            wait_until(lambda: not wintool("list-windows", "Notepad")[1].strip(), what="Notepad gone")
        marker = p.right_click_closes_row()
        side = [b for b in button_events(game.events()[before:marker]) if b[0] == "x1"]
        ok = [b[1] for b in side] == ["down", "up"] and side[0][2:] == side[1][2:]
        report.append(f"side button {name}: {'ok' if ok else 'WRONG'}  [game: {side}]")
    assert_rows_ok(report)
    lumenvik.quit()
    assert process.wait() == 0


def test_a_button_held_while_the_game_window_moves_comes_up_once_when_the_view_lets_go(lumenvik, game):
    # The window moves away from the point where the button went down; the game, still in front,
    # gets the up the program injects, on the game point of the down, and nothing else.
    process = start_on_game(lumenvik, game, cursor=START)
    p = Player(lumenvik, game)
    _, out = wintool("list-windows", "Lumenvik Demo Game")
    left, top, right, bottom = map(int, out.split()[2:6])
    report = []
    for name, let_go in [("Alt+W", let_go_by_switching_off), ("Ctrl+Alt+Q", let_go_by_play_mode)]:
        p.magnify()
        lumenvik.log.wait_for("Mapped cursor visual=", count=p.count("Zoom on"))
        let_the_warp_settle()
        before = len(game.events())
        xdotool("mousedown", 1)
        wait_until(lambda: any(b[:2] == ("left", "down") for b in button_events(game.events()[before:])), timeout=20,
                   what="the left button down in the game")
        assert wintool("move-window", hex(game.hwnd), left + 700, top + 300, right - left, bottom - top)[0] == 0
        time.sleep(0.3)
        let_go(p)
        xdotool("mouseup", 1)
        if p.count("Play mode on") > p.count("Play mode off"):
            p.after("Play mode off", lambda: press_chord("ctrl", "alt", "q"))
        if p.count("Zoom on") > p.count("Zoom off"):
            p.switch_off()
        assert wintool("move-window", hex(game.hwnd), left, top, right - left, bottom - top)[0] == 0
        marker = p.right_click_closes_row()
        seen = [b for b in button_events(game.events()[before:marker]) if b[0] == "left"]
        # The up comes on the game point where the button went down, wherever the window went.
        ok = [b[1] for b in seen] == ["down", "up"] and seen[0][2:] == seen[1][2:]
        report.append(f"moved, then {name}: {'ok' if ok else 'WRONG'}  [game: {seen}]")
    assert_rows_ok(report)
    lumenvik.quit()
    assert process.wait() == 0


def test_clicks_still_queued_when_the_view_lets_go_leave_no_button_down(lumenvik, game):
    # More clicks than the program injects in one tick, and Alt+W right behind them: the switch-off
    # comes while some of them still wait in the queue. Alt is held from before the clicks, since
    # each of them is a moment Wine may let go of a key that went down just then.
    process = start_on_game(lumenvik, game, cursor=START)
    p = Player(lumenvik, game)
    p.magnify()
    lumenvik.log.wait_for("Mapped cursor visual=")
    let_the_warp_settle()
    before = len(game.events())
    xdotool("keydown", "alt")
    time.sleep(0.2)
    xdotool("click", "--repeat", 20, "--delay", 1, 1)
    press_chord("w")
    xdotool("keyup", "alt")
    lumenvik.log.wait_for("Zoom off")
    marker = p.right_click_closes_row()
    left = [b for b in button_events(game.events()[before:]) if b[0] == "left"]
    assert left and not buttons_left_down(left), left
    assert len({b[2:] for b in left}) == 1, left
    lumenvik.quit()
    assert process.wait() == 0


def test_the_game_closed_while_magnifying_gives_everything_back(lumenvik, run_folder):
    with DemoGame(run_folder / "game", "--windowed", "800x600+100+100") as game:
        process = start_on_game(lumenvik, game, cursor=START)
        Player(lumenvik, game).magnify()
        lumenvik.log.wait_for("Mapped cursor visual=")
        assert_cursor_pinned(lumenvik)
        assert wintool("post-window", "Lumenvik Demo Game", WM_CLOSE, 0, 0)[0] == 0
        assert game.process.wait() == 0
    lumenvik.log.wait_for("Окно игры потеряно")
    wait_until(lambda: not overlay_visible(), timeout=20, what="the overlay hidden")
    state = cursor_state()
    assert state["clip"] == (0, 0, *SCREEN) and state["shown"], state
    # Another window under the pointer, so that the keys reach the desktop; it is no game.
    with DemoGame(run_folder / "other", "--windowed", "400x300+300+300", "--title", "Notes",
                  process_name="Notes") as other:
        click(*other.screen_point(200, 150))
        keyboard_to_pointer_window()
        press_chord("alt", "q")
        lumenvik.log.wait_for("Notice: Game window not found")
    assert sum("Zoom on" in line for line in lumenvik.log.lines()) == 1
    lumenvik.quit()
    assert process.wait() == 0


def test_settings_saved_while_magnifying_leave_the_arrow_steered_and_the_clicks_landing(lumenvik, game):
    process = start_on_game(lumenvik, game, cursor=START)
    Player(lumenvik, game).magnify()
    lumenvik.log.wait_for("Mapped cursor visual=")
    assert wintool("post-message", "LumenvikMessage", TRAY_CALLBACK, 0, WM_LBUTTONUP)[0] == 0
    wait_until(lambda: (lumenvik.settings_window() or (0, False))[1], interval=0.3, what="the settings window")
    # Its buttons as their clicks reach it (the hooks steer the arrow until the tick sees the
    # window in front and pauses the view).
    assert wintool("post-window", "LumenvikSettings", WM_COMMAND, SAVE_SETTINGS, 0)[0] == 0
    lumenvik.log.wait_for("Настройки применены: process='LumenvikDemoGame'")
    assert wintool("post-window", "LumenvikSettings", WM_COMMAND, HIDE, 0)[0] == 0
    wait_until(lambda: lumenvik.settings_window() is None, interval=0.3, what="the settings window to close")
    # The game kept the front all along: the player goes on steering.
    _, before, _ = click_here(lumenvik, game)
    moves = sum("Cursor d=" in line for line in lumenvik.log.lines())
    xdotool("mousemove_relative", "--", 48, 36)
    lumenvik.log.wait_for("Cursor d=", count=moves + 1)
    _, cursor, seen = click_here(lumenvik, game)
    assert seen == (cursor[0] - game.origin[0], cursor[1] - game.origin[1])
    assert seen[0] > before[0] - game.origin[0] and seen[1] > before[1] - game.origin[1], (before, seen)
    lumenvik.quit()
    assert process.wait() == 0

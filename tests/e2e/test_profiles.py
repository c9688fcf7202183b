"""Two games side by side, each with its own profile: the one in front is the active one, its
values apply as soon as it comes to the front, and each keeps its own remembered view."""

import json
import subprocess
import time
from fnmatch import fnmatchcase

import pytest

from lumenvik_bench import DEFAULT_TIMEOUT, DemoGame, click, mouse_move, press_chord, wait_until, wintool, xdotool
from test_input_sequences import key_events, keys_left_down
from test_settings_window import (WM_LBUTTONUP, child_text, click_control, pick_profile, tray_click, type_into,
                                  wait_shown, wait_text)

# The first profile is the file's top level; the second lists only what differs from it, under a
# name in other scripts.
PIXEL = {"profileName": "Pixel", "gameProcess": "PixelGame", "gameWindowTitle": "Pixel Game",
         "scalerMode": 3, "sharpness": 0, "zoomStart": 2.0, "lastZoom": 2.0, "rememberView": True,
         "stretchWindowed": False}
STRATEGY = {"profileName": "Стратегия — 戦略", "gameProcess": "StrategyGame", "gameWindowTitle": "Strategy Game",
            "scalerMode": 0, "zoomStart": 4.0, "lastZoom": 4.0, "inputMode": "passthrough", "wasdPan": False}


def keyboard_to(title):
    """Gives the X keyboard focus to the game's window, as a desktop does on a click. The hidden
    overlay stays mapped above the games without taking input, so the window under the pointer
    cannot be asked for."""
    out = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], capture_output=True, text=True,
                         check=True, timeout=DEFAULT_TIMEOUT, stdin=subprocess.DEVNULL).stdout
    xdotool("windowfocus", out.split()[0])


def focus(game, title):
    """The player clicks the game and it takes the front and the keyboard; the real cursor ends
    over its middle."""
    seen = len(game.events())
    click(*game.screen_point(game.client[0] // 2, game.client[1] - 20))
    wait_until(lambda: any(fnmatchcase(e, "button left up *") for e in game.events()[seen:]), timeout=20,
               what="the game's report of the focusing click")
    keyboard_to(title)
    mouse_move(*game.screen_point(400, 300))


def front(game, title):
    """Another window to the front as Alt+Tab brings it, with the keyboard."""
    code, out = wintool("foreground", hex(game.hwnd))
    assert code == 0, out
    keyboard_to(title)


@pytest.fixture
def games(run_folder):
    with DemoGame(run_folder / "pixel", "--windowed", "800x600+40+100", "--title", "Pixel Game",
                  process_name="PixelGame") as pixel, \
            DemoGame(run_folder / "strategy", "--windowed", "800x600+1040+100", "--title", "Strategy Game",
                     process_name="StrategyGame") as strategy:
        yield pixel, strategy


def start_with_two_profiles(lumenvik):
    lumenvik.config.write_text(json.dumps({**PIXEL, "profiles": [STRATEGY]}), encoding="utf-8")
    process = lumenvik.start()
    lumenvik.log.wait_for("Найдено окно игры")
    lumenvik.hide_settings_window()
    return process


def profile_lines(lumenvik):
    return [line for line in lumenvik.log.lines() if "[INFO] Профиль: " in line]


def wait_active(lumenvik, name, process, scaler, zoom):
    """The profile's line, once the last profile line is that profile's: the game of that profile was
    adopted with that profile's scaler and zoom."""
    def active():
        lines = profile_lines(lumenvik)
        return lines and f"Профиль: {name}, " in lines[-1] and lines[-1]
    line = wait_until(active, timeout=20, what=f"the profile {name}")
    assert f"({process}), scaler={scaler} zoom={zoom:.1f}" in line, line
    return line


def count(lumenvik, text):
    return sum(text in line for line in lumenvik.log.lines())


def hotkey(lumenvik, keys, line):
    """Presses the hotkey and returns the log line it brought, which starts with `line`."""
    before = count(lumenvik, line)
    press_chord(*keys)
    return lumenvik.log.wait_for(line, count=before + 1).split("] ", 1)[1]


def w_reached(game):
    """Presses W, then a marker key the magnifier never keeps, and tells whether the game got the W."""
    seen = len(game.events())
    xdotool("key", "w")
    xdotool("key", "F9")
    wait_until(lambda: ("up", 0x78) in key_events(game.events()[seen:]), timeout=10, what="the marker in the game")
    return ("down", 0x57) in key_events(game.events()[seen:])


def test_each_game_runs_with_its_own_profile_and_keeps_its_own_view(lumenvik, games):
    pixel, strategy = games
    process = start_with_two_profiles(lumenvik)

    focus(pixel, "Pixel Game")
    wait_active(lumenvik, "Pixel", "PixelGame", 3, 2.0)
    assert hotkey(lumenvik, ("alt", "q"), "Zoom on").startswith("Zoom on 2.0x")
    # Its W pans the view and never reaches it.
    assert not w_reached(pixel)
    assert hotkey(lumenvik, ("alt", "q"), "Zoom in").startswith("Zoom in -> 2.5x")
    assert hotkey(lumenvik, ("alt", "w"), "Zoom off").startswith("Zoom off, remembered 2.5x")

    # The other game: its own scaler and its own zoom, not the one just left.
    focus(strategy, "Strategy Game")
    wait_active(lumenvik, STRATEGY["profileName"], "StrategyGame", 0, 4.0)
    assert hotkey(lumenvik, ("alt", "q"), "Zoom on").startswith("Zoom on 4.0x")
    # This profile pans with the arrows only and passes its keys on: the game gets its W.
    assert w_reached(strategy)
    assert hotkey(lumenvik, ("alt", "s"), "Zoom out").startswith("Zoom out -> 3.5x")
    assert hotkey(lumenvik, ("alt", "w"), "Zoom off").startswith("Zoom off, remembered 3.5x")

    # Back to the first: the view it was left with, which the other game's switch-off did not touch.
    focus(pixel, "Pixel Game")
    wait_active(lumenvik, "Pixel", "PixelGame", 3, 2.5)
    assert hotkey(lumenvik, ("alt", "q"), "Zoom on").startswith("Zoom on 2.5x")
    # Still magnifying when the player turns to the other game (a click would go through the view
    # into this one): the view goes into its own profile on the way.
    front(strategy, "Strategy Game")
    wait_active(lumenvik, STRATEGY["profileName"], "StrategyGame", 0, 3.5)
    assert "Zoom off, remembered 2.5x" in lumenvik.log.text()
    assert count(lumenvik, "Zoom on") == count(lumenvik, "Zoom off") == 3

    lumenvik.quit()
    assert process.wait() == 0
    saved = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert (saved["profileName"], saved["scalerMode"], saved["lastZoom"]) == ("Pixel", 3, 2.5)
    assert len(saved["profiles"]) == 1
    other = saved["profiles"][0]
    assert (other["profileName"], other["scalerMode"], other["lastZoom"]) == (STRATEGY["profileName"], 0, 3.5)
    # Changing the game wrote nothing but the views: hotkeys and the other values are where they were.
    assert other["inputMode"] == "passthrough" and other["wasdPan"] is False and saved["inputMode"] == "swallow"


def test_the_window_edits_the_other_games_profile_while_one_runs_and_keeps_an_edit_through_a_change(
        lumenvik, games):
    pixel, strategy = games
    process = start_with_two_profiles(lumenvik)
    focus(pixel, "Pixel Game")
    wait_active(lumenvik, "Pixel", "PixelGame", 3, 2.0)

    # The player opens the window from the tray and gives the other game Lanczos.
    tray_click(WM_LBUTTONUP)
    wait_shown(lumenvik)
    keyboard_to("Lumenvik")
    pick_profile(1)
    wait_text(103, "StrategyGame")
    click_control(91)  # Settings page
    click_control(146)  # Lanczos
    click_control(140)  # Save settings
    lumenvik.log.wait_for("Настройки применены: process='PixelGame'")
    # A step typed but not saved yet, when the other game comes to the front.
    type_into(112, "0.75")
    front(strategy, "Strategy Game")
    wait_active(lumenvik, STRATEGY["profileName"], "StrategyGame", 1, 4.0)
    time.sleep(0.5)
    assert child_text(112) == "0.75"

    # The first game runs with its own scaler still.
    front(pixel, "Pixel Game")
    wait_active(lumenvik, "Pixel", "PixelGame", 3, 2.0)
    lumenvik.quit()
    assert process.wait() == 0
    saved = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert (saved["scalerMode"], saved["zoomStep"]) == (3, 0.5)
    assert saved["profiles"][0]["scalerMode"] == 1
    assert "zoomStep" not in saved["profiles"][0]


# (key, X name): one the game gets while magnifying, and a pan key the magnifier keeps.
HELD_KEYS = [(0x77, "F8"), (0x57, "w")]


@pytest.mark.parametrize("vk,name", HELD_KEYS, ids=[name for _, name in HELD_KEYS])
def test_a_key_held_in_one_game_when_the_other_comes_to_the_front_is_not_left_down(lumenvik, games, vk, name):
    pixel, strategy = games
    process = start_with_two_profiles(lumenvik)
    focus(pixel, "Pixel Game")
    wait_active(lumenvik, "Pixel", "PixelGame", 3, 2.0)
    hotkey(lumenvik, ("alt", "q"), "Zoom on")

    xdotool("keydown", name)
    if vk == 0x77:
        wait_until(lambda: ("down", vk) in key_events(pixel.events()), timeout=10, what="the key in the game")
    else:
        # The magnifier keeps it: nothing to wait for but its repeats.
        time.sleep(0.5)
    front(strategy, "Strategy Game")
    wait_active(lumenvik, STRATEGY["profileName"], "StrategyGame", 0, 4.0)
    xdotool("keyup", name)
    # The game in front reports what reached it; a marker key closes the row.
    xdotool("key", "F9")
    wait_until(lambda: ("up", 0x78) in key_events(strategy.events()), timeout=10, what="the marker in the game")

    assert keys_left_down(pixel.events()) == set(), key_events(pixel.events())
    assert keys_left_down(strategy.events()) == set(), key_events(strategy.events())
    lumenvik.quit()
    assert process.wait() == 0


def test_the_profile_of_the_game_in_front_removed_from_config_json_while_magnifying(lumenvik, games):
    pixel, strategy = games
    process = start_with_two_profiles(lumenvik)
    focus(strategy, "Strategy Game")
    wait_active(lumenvik, STRATEGY["profileName"], "StrategyGame", 0, 4.0)
    hotkey(lumenvik, ("alt", "q"), "Zoom on")

    # The player deletes that profile in an editor; the other game's takes over.
    edited = {**PIXEL, "lastZoom": 1.5}
    lumenvik.config.write_text(json.dumps(edited), encoding="utf-8")
    lumenvik.log.wait_for("config.json изменён вне программы")
    lumenvik.log.wait_for("Zoom off")
    wait_until(lambda: "process='PixelGame'" in [l for l in lumenvik.log.lines() if "Найдено окно игры" in l][-1],
               timeout=20, what="the other game found")
    # Its file is as the player left it: the spell of the profile that is gone saved nothing.
    time.sleep(1.0)
    assert json.loads(lumenvik.config.read_text(encoding="utf-8")) == edited
    focus(pixel, "Pixel Game")
    assert hotkey(lumenvik, ("alt", "q"), "Zoom on").startswith("Zoom on 1.5x")
    lumenvik.quit()
    assert process.wait() == 0
    saved = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert (saved["profileName"], saved["gameProcess"], saved["scalerMode"]) == ("Pixel", "PixelGame", 3)
    assert "profiles" not in saved


def test_a_profile_removed_before_the_active_one_in_config_json_leaves_its_spell_and_view_alone(lumenvik, games):
    pixel, strategy = games
    other = {"profileName": "Shooter", "gameProcess": "ShooterGame", "gameWindowTitle": "Shooter", "lastZoom": 3.0}
    lumenvik.config.write_text(json.dumps({**PIXEL, "profiles": [STRATEGY, other]}), encoding="utf-8")
    process = lumenvik.start()
    lumenvik.log.wait_for("Найдено окно игры")
    lumenvik.hide_settings_window()
    focus(strategy, "Strategy Game")
    wait_active(lumenvik, STRATEGY["profileName"], "StrategyGame", 0, 4.0)
    hotkey(lumenvik, ("alt", "q"), "Zoom on")
    assert hotkey(lumenvik, ("alt", "q"), "Zoom in").startswith("Zoom in -> 4.5x")

    # The first profile deleted in an editor: the one in front moves up to the top level.
    edited = {**PIXEL, **STRATEGY, "profiles": [other]}
    lumenvik.config.write_text(json.dumps(edited), encoding="utf-8")
    lumenvik.log.wait_for("config.json изменён вне программы")
    time.sleep(1.0)
    assert count(lumenvik, "Zoom off") == 0
    assert json.loads(lumenvik.config.read_text(encoding="utf-8")) == edited
    assert hotkey(lumenvik, ("alt", "w"), "Zoom off").startswith("Zoom off, remembered 4.5x")
    lumenvik.quit()
    assert process.wait() == 0
    saved = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert (saved["profileName"], saved["lastZoom"]) == (STRATEGY["profileName"], 4.5)
    assert [(p["profileName"], p.get("lastZoom", saved["lastZoom"])) for p in saved["profiles"]] == [("Shooter", 3.0)]


def test_a_game_whose_profile_keeps_the_zoom_on_switches_on_when_it_comes_to_the_front(lumenvik, games):
    pixel, strategy = games
    lumenvik.config.write_text(json.dumps({**PIXEL, "profiles": [{**STRATEGY, "keepZoomOn": True}]}),
                               encoding="utf-8")
    process = lumenvik.start()
    lumenvik.log.wait_for("Найдено окно игры")
    lumenvik.hide_settings_window()
    # Whatever the system put in front when the settings window went: the game without it.
    front(pixel, "Pixel Game")
    wait_active(lumenvik, "Pixel", "PixelGame", 3, 2.0)
    wait_until(lambda: count(lumenvik, "Zoom on") == count(lumenvik, "Zoom off"), timeout=20,
               what="the magnifier off")
    spells = count(lumenvik, "Zoom on")

    front(strategy, "Strategy Game")
    wait_active(lumenvik, STRATEGY["profileName"], "StrategyGame", 0, 4.0)
    line = lumenvik.log.wait_for("Zoom on", count=spells + 1)
    assert "Zoom on 4.0x" in line
    # Back to the game without it: switched off on the way, and not on again by itself.
    front(pixel, "Pixel Game")
    wait_active(lumenvik, "Pixel", "PixelGame", 3, 2.0)
    lumenvik.log.wait_for("Zoom off", count=spells + 1)
    time.sleep(1.5)
    assert count(lumenvik, "Zoom on") == spells + 1
    lumenvik.quit()
    assert process.wait() == 0

"""The settings window and the tray of the real program, driven with X-level mouse and keys:
Hide, the tray and a second start, Exit, hotkey capture, and edits that apply live."""

import json
import time
from contextlib import contextmanager

import pytest

from lumenvik_bench import (BUILD_DIR, WINTOOL_EXE, DemoGame, Screenshot, WinProcess, click, component_test_at_dpi,
                            mouse_move, overlay_visible, press_chord, press_key, system_dpi, wait_until, wintool,
                            xdotool)

SETTINGS = "LumenvikSettings"
TRAY_CALLBACK = 0x8015
WM_LBUTTONUP, WM_RBUTTONUP = 0x0202, 0x0205
WM_CLOSE, WM_KEYDOWN, VK_ESCAPE = 0x0010, 0x0100, 0x1B
ROW_HEIGHT = 36  # list rows at the bench's 96 dpi


def write_config(lumenvik, **values):
    config = {"gameProcess": "LumenvikDemoGame", "gameWindowTitle": "Lumenvik Demo Game",
              "stretchWindowed": False, "scalerMode": 0}
    config.update(values)
    lumenvik.config.write_text(json.dumps(config), encoding="utf-8")


def wait_shown(lumenvik):
    wait_until(lambda: (lumenvik.settings_window() or (0, False))[1], interval=0.3, what="the settings window")


def wait_gone(lumenvik):
    wait_until(lambda: lumenvik.settings_window() is None, interval=0.3, what="the settings window to close")


def child_rect(control):
    code, out = wintool("child-rect", SETTINGS, control)
    assert code == 0, f"no control {control}"
    return tuple(map(int, out.split()))


def click_control(control):
    left, top, right, bottom = child_rect(control)
    click((left + right) // 2, (top + bottom) // 2)


def child_text(control):
    code, out = wintool("child-text", SETTINGS, control)
    assert code == 0, f"no control {control}"
    return out.rstrip("\r\n")


def wait_text(control, text):
    wait_until(lambda: child_text(control) == text, timeout=20, interval=0.3,
               what=f"control {control} to read {text!r}")


def type_into(control, text):
    """Replaces a field's text the way a user does: click, select the line, type."""
    click_control(control)
    press_key("End")
    press_chord("shift", "Home")
    xdotool("type", "--delay", 80, "--", text)


def capture_shortcut(set_button, field, *keys):
    """Presses Set beside a hotkey field, then the shortcut, and waits for the field to show it."""
    click_control(set_button)
    press_chord(*keys)
    wait_text(field, "+".join(key.capitalize() if len(key) > 1 else key.upper() for key in keys))


@contextmanager
def running_with_the_game(lumenvik, run_folder):
    """Lumenvik set up for the demo game in a window, started and with the game found."""
    write_config(lumenvik)
    with DemoGame(run_folder / "game", "--windowed", "800x600+1000+300") as game:
        process = lumenvik.start()
        lumenvik.log.wait_for("Найдено окно игры")
        yield process, game


def apply_listed_target(process_name):
    """Picks the first row of that process from the refreshed list of running windows and presses
    Apply target."""
    click_control(102)  # Refresh list
    code, out = wintool("list-rows", SETTINGS, 101)
    rows = out.splitlines()
    index = next(i for i, row in enumerate(rows) if row.startswith(process_name))
    left, top, right, _ = child_rect(101)
    click(left + 40, top + index * ROW_HEIGHT + ROW_HEIGHT // 2)
    click_control(105)  # Apply target


def profile_rows():
    code, out = wintool("list-rows", SETTINGS, 106)
    assert code == 0, "no profile list"
    return out.splitlines()


def pick_profile(index):
    """Clicks a row of the Game page's list of profiles."""
    left, top, _, _ = child_rect(106)
    click(left + 40, top + index * ROW_HEIGHT + ROW_HEIGHT // 2)


# The first profile and another game's, for the cases that run with one profile and with two.
OTHER_GAME = {"profileName": "Другая игра", "gameProcess": "Other.exe", "gameWindowTitle": "Other Game",
              "scalerMode": 3}


@pytest.fixture(params=[{}, {"profileName": "First", "profiles": [OTHER_GAME]}], ids=["one profile", "two profiles"])
def profiles(request):
    return request.param


def expect_profiles_listed(profiles):
    """The Game page lists every profile, the first one in use and selected: a new window starts on it."""
    names = [profiles.get("profileName", "No Such Game")] + [p["profileName"] for p in profiles.get("profiles", [])]
    wait_until(lambda: len(profile_rows()) == len(names), interval=0.3, what="the profile list")
    rows = profile_rows()
    assert rows[0].startswith(names[0] + "   ·   ") and rows[1:] == names[1:], rows
    wait_text(103, "NoSuchGame")


def tray_click(mouse_message):
    assert wintool("post-message", "LumenvikMessage", TRAY_CALLBACK, 0, mouse_message)[0] == 0


def tray_menu():
    """(left, top, right, bottom) of the visible tray menu, or None."""
    code, out = wintool("list-windows", "#32768")
    rows = [line.split() for line in out.splitlines() if line.split()[1] == "1"] if code == 0 else []
    return tuple(map(int, rows[0][2:6])) if rows else None


def choose_in_tray_menu(downs):
    """Opens the tray menu and picks its entry `downs` steps down with the keys, as a player may:
    Open settings, Switch on or off, Play mode, Pause, Exit (separators are skipped)."""
    tray_click(WM_RBUTTONUP)
    wait_until(tray_menu, interval=0.3, what="the tray menu")
    for _ in range(downs):
        press_key("Down")
    press_key("Return")
    wait_until(lambda: tray_menu() is None, interval=0.3, what="the tray menu to close")


def test_the_tray_menu_switches_on_holds_a_pause_toggles_play_mode_and_switches_off(lumenvik, run_folder):
    with running_with_the_game(lumenvik, run_folder) as (process, game):
        lumenvik.hide_settings_window()
        mouse_move(*game.screen_point(400, 300))
        choose_in_tray_menu(2)  # Switch on
        lumenvik.log.wait_for("Zoom on 2.0x")
        choose_in_tray_menu(4)  # Pause
        lumenvik.log.wait_for("Лупа на паузе: выбрано в меню трея")
        # The game in front again does not end a pause the player chose.
        click(*game.screen_point(400, 580))
        time.sleep(1.5)
        assert "Лупа возобновлена" not in lumenvik.log.text()
        choose_in_tray_menu(4)  # Pause again: the view is back
        lumenvik.log.wait_for("Лупа возобновлена")
        choose_in_tray_menu(3)  # Play mode, on and off
        lumenvik.log.wait_for("Play mode on: overlay hidden, cursor released")
        choose_in_tray_menu(3)
        lumenvik.log.wait_for("Play mode off: cursor map on")
        choose_in_tray_menu(2)  # Switch off
        lumenvik.log.wait_for("Zoom off")
        lumenvik.quit()
        assert process.wait() == 0


def test_hide_tray_second_start_and_exit(lumenvik, profiles):
    write_config(lumenvik, gameProcess="NoSuchGame", gameWindowTitle="No Such Game", **profiles)
    process = lumenvik.start()
    wait_shown(lumenvik)
    assert child_text(91) == "Settings" or child_text(91) == "Настройки"
    expect_profiles_listed(profiles)
    if len(profile_rows()) > 1:
        pick_profile(1)  # the other game's, left selected when the window is hidden
        wait_text(103, "Other.exe")

    click_control(141)  # Hide
    wait_gone(lumenvik)
    assert process.running()

    tray_click(WM_LBUTTONUP)
    wait_shown(lumenvik)
    expect_profiles_listed(profiles)
    click_control(141)
    wait_gone(lumenvik)

    # A second start hands over to this one, which opens its window, and ends by itself.
    assert lumenvik.start().wait() == 0
    wait_shown(lumenvik)
    expect_profiles_listed(profiles)
    assert process.running()

    click_control(142)  # Exit
    assert process.wait() == 0
    lumenvik.log.wait_for("Shutdown complete, overlay and capture released")


def test_the_tray_icon_is_there_from_start_up_to_shut_down(lumenvik):
    write_config(lumenvik, gameProcess="NoSuchGame", gameWindowTitle="No Such Game")
    process = lumenvik.start()
    wait_shown(lumenvik)
    handle = "0x" + lumenvik.wait_for_message_window()[0]
    assert wintool("tray-icon", handle, 1)[0] == 0
    lumenvik.quit()
    assert process.wait() == 0
    assert wintool("tray-icon", handle, 1)[0] == 1


def test_tray_menu_exit_ends_the_program(lumenvik):
    write_config(lumenvik, gameProcess="NoSuchGame", gameWindowTitle="No Such Game")
    process = lumenvik.start()
    wait_shown(lumenvik)
    click_control(141)
    wait_gone(lumenvik)

    mouse_move(900, 500)
    tray_click(WM_RBUTTONUP)
    left, top, right, bottom = wait_until(tray_menu, interval=0.3, what="the tray menu")
    # Exit is the last entry.
    click((left + right) // 2, bottom - 10)
    assert process.wait() == 0
    lumenvik.log.wait_for("Shutdown complete, overlay and capture released")


def test_exit_while_magnifying_saves_the_view(lumenvik, run_folder):
    with running_with_the_game(lumenvik, run_folder) as (process, game):
        lumenvik.hide_settings_window()
        click(*game.screen_point(400, 580))
        press_chord("alt", "q")
        lumenvik.log.wait_for("Zoom on 2.0x")
        press_chord("alt", "q")
        lumenvik.log.wait_for("Zoom in -> 2.5x")

        # The second start brings the window up over the magnified game, which pauses for it.
        assert lumenvik.start().wait() == 0
        wait_shown(lumenvik)
        lumenvik.log.wait_for("Лупа на паузе: на переднем плане окно настроек")
        assert not overlay_visible()
        click_control(142)
        assert process.wait() == 0
    lumenvik.log.wait_for("Shutdown complete, overlay and capture released")
    assert '"lastZoom": 2.5,' in lumenvik.config.read_text(encoding="utf-8")


def test_hotkey_capture_keeps_alt_q_from_the_magnifier_and_save_registers_the_new_shortcut(lumenvik, run_folder):
    with running_with_the_game(lumenvik, run_folder) as (process, game):
        wait_shown(lumenvik)
        click_control(91)

        # Alt+Q while the play-mode field captures becomes that field's text, nothing else.
        capture_shortcut(135, 125, "alt", "q")
        capture_shortcut(135, 125, "ctrl", "alt", "e")
        capture_shortcut(130, 120, "ctrl", "alt", "p")
        assert not any("WM_HOTKEY" in line or "Zoom on" in line for line in lumenvik.log.lines())

        click_control(140)  # Save settings
        lumenvik.log.wait_for("Настройки применены: process='LumenvikDemoGame'")
        text = lumenvik.config.read_text(encoding="utf-8")
        assert '"hotkeyZoomIn": "Ctrl+Alt+P",' in text
        assert '"hotkeyPlayMode": "Ctrl+Alt+E",' in text

        click_control(141)
        wait_gone(lumenvik)
        click(*game.screen_point(400, 580))
        press_chord("ctrl", "alt", "p")
        lumenvik.log.wait_for("WM_HOTKEY id=1")
        lumenvik.log.wait_for("Zoom on 2.0x")
        lumenvik.quit()
        assert process.wait() == 0


def test_a_capture_left_running_ends_when_the_game_is_clicked_and_exit_during_one_brings_no_hotkey_back(
        lumenvik, run_folder):
    with running_with_the_game(lumenvik, run_folder) as (process, game):
        wait_shown(lumenvik)
        click_control(91)
        # Set, then back to the game without a key: the hotkeys must work there.
        click_control(130)
        click(*game.screen_point(400, 580))
        press_chord("alt", "q")
        lumenvik.log.wait_for("Zoom on 2.0x")
        press_chord("alt", "w")
        lumenvik.log.wait_for("Zoom off")

        # Set, then Exit: the program ends without registering its hotkeys once more.
        tray_click(WM_LBUTTONUP)
        wait_shown(lumenvik)
        registered = sum("Hotkeys registered" in line for line in lumenvik.log.lines())
        click_control(130)
        click_control(142)
        assert process.wait() == 0
        lumenvik.log.wait_for("Shutdown complete, overlay and capture released")
        assert sum("Hotkeys registered" in line for line in lumenvik.log.lines()) == registered


def test_stretch_and_the_pan_speed_bounds_are_set_in_the_window_enter_saves_and_esc_hides(lumenvik):
    # No game to find, so that a stretched windowed game does not come up over the window.
    write_config(lumenvik, gameProcess="NoSuchGame", gameWindowTitle="No Such Game")
    process = lumenvik.start()
    wait_shown(lumenvik)
    click_control(173)  # Game page: a windowed game on the whole monitor
    click_control(91)
    wait_text(174, "150")
    wait_text(175, "3600")
    type_into(174, "300")
    type_into(175, "1000")
    press_key("Return")
    lumenvik.log.wait_for("Настройки применены: process='NoSuchGame'")
    config = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert (config["stretchWindowed"], config["panSpeedMin"], config["panSpeedMax"], config["panSpeed"]) == \
        (True, 300, 1000, 900)

    # What people type: nothing, not a number, below the lower bound.
    for typed, shown_min, shown_max, speed in (("", "300", "1000", "900"), ("nan", "300", "1000", "900"),
                                               ("-5", "300", "300", "300")):
        saves = lumenvik.log.text().count("Настройки применены")
        type_into(175, typed)
        press_key("Return")
        wait_until(lambda: lumenvik.log.text().count("Настройки применены") > saves, what="the save")
        wait_text(174, shown_min)
        wait_text(175, shown_max)
        wait_text(114, speed)

    press_key("Escape")
    wait_gone(lumenvik)
    assert process.running()
    lumenvik.quit()
    assert process.wait() == 0


def test_reset_to_defaults_asks_first_and_keeps_the_game(lumenvik):
    write_config(lumenvik, gameProcess="NoSuchGame", gameWindowTitle="No Such Game", zoomMax=12, panSpeedMin=400,
                 uiLanguage="en")
    process = lumenvik.start()
    wait_shown(lumenvik)
    click_control(91)
    wait_text(111, "12")

    def question():
        code, out = wintool("list-windows", "#32770")
        return [line for line in out.splitlines() if line.split()[1] == "1"] if code == 0 else []

    for answer in ("n", "y"):
        click_control(178)
        wait_until(question, interval=0.3, what="the reset question")
        press_key(answer)
        wait_until(lambda: not question(), interval=0.3, what="the question to close")
        if answer == "n":
            # No: nothing changed, nothing saved.
            time.sleep(0.5)
            assert child_text(111) == "12"
            assert json.loads(lumenvik.config.read_text(encoding="utf-8"))["zoomMax"] == 12
    wait_text(111, "8")
    lumenvik.log.wait_for("Настройки применены: process='NoSuchGame'")
    config = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert (config["gameProcess"], config["gameWindowTitle"], config["zoomMax"], config["panSpeedMin"],
            config["stretchWindowed"], config["uiLanguage"]) == ("NoSuchGame", "No Such Game", 8, 150, True, "en")
    lumenvik.quit()
    assert process.wait() == 0


def test_pan_speed_set_by_hotkey_survives_the_next_save_from_the_open_window(lumenvik, run_folder):
    with running_with_the_game(lumenvik, run_folder) as (process, game):
        wait_shown(lumenvik)
        click_control(91)
        type_into(112, "0.75")  # the user's own edit, not saved yet
        click_control(91)  # away from the field, so that the hotkey types nothing into it
        press_chord("ctrl", "4")
        lumenvik.log.wait_for("Pan speed -> 750 mouse=0.83")
        wait_text(114, "750")
        wait_text(112, "0.75")
        click_control(140)
        lumenvik.log.wait_for("Настройки применены: process='LumenvikDemoGame'")
        text = lumenvik.config.read_text(encoding="utf-8")
        assert '"panSpeed": 750,' in text
        assert '"zoomStep": 0.75,' in text
        lumenvik.quit()
        assert process.wait() == 0


# Another game's profile, as a player writes it by hand: its own scaler, zoom limit and arrow, and
# the zoom step left to the first profile.
SECOND_PROFILE = {"profileName": "Пиксели «2»", "gameProcess": "Pixel.exe", "gameWindowTitle": "Pixel Game",
                  "scalerMode": 3, "pixelExactZoom": True, "zoomMax": 6, "sharpness": 0.1, "cursorColor": "#00FF00"}


def test_a_save_from_the_window_and_exit_keep_the_other_profile(lumenvik):
    write_config(lumenvik, gameProcess="NoSuchGame", gameWindowTitle="No Such Game", zoomMax=12, zoomStep=0.5,
                 profileName="First", profiles=[SECOND_PROFILE])
    process = lumenvik.start()
    wait_shown(lumenvik)
    click_control(91)
    wait_text(111, "12")  # the first profile's values are the ones in use
    type_into(112, "1")
    click_control(140)
    lumenvik.log.wait_for("Настройки применены: process='NoSuchGame'")
    click_control(142)  # Exit, which saves the view too
    assert process.wait() == 0

    saved = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert (saved["profileName"], saved["zoomStep"], saved["zoomMax"]) == ("First", 1, 12)
    assert len(saved["profiles"]) == 1
    second = saved["profiles"][0]
    assert {key: second[key] for key in SECOND_PROFILE} == SECOND_PROFILE
    # The step it took from the first profile is still the one it had.
    assert second.get("zoomStep", saved["zoomStep"]) == 0.5
    assert list(saved)[-1] == "profiles"


def test_the_profile_selected_in_the_window_is_the_one_edited_and_the_first_keeps_running(lumenvik):
    write_config(lumenvik, gameProcess="NoSuchGame", gameWindowTitle="No Such Game", zoomStep=0.5,
                 profileName="First", profiles=[SECOND_PROFILE])
    process = lumenvik.start()
    wait_shown(lumenvik)
    pick_profile(1)
    wait_text(103, "Pixel.exe")
    wait_text(107, SECOND_PROFILE["profileName"])
    click_control(91)
    wait_text(111, "6")  # its own zoom limit
    wait_text(112, "0.50")  # the step it takes from the first profile
    click_control(146)  # Lanczos
    type_into(112, "1,5")
    click_control(140)  # Save settings
    # What the program runs with is still the first profile's.
    lumenvik.log.wait_for("Настройки применены: process='NoSuchGame' title='No Such Game' step=0.50")
    wait_text(112, "1.50")
    click_control(142)  # Exit
    assert process.wait() == 0

    saved = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert (saved["profileName"], saved["scalerMode"], saved["zoomStep"], saved["zoomMax"]) == ("First", 0, 0.5, 8)
    second = saved["profiles"][0]
    assert (second["scalerMode"], second["zoomStep"]) == (1, 1.5)
    assert {key: second[key] for key in SECOND_PROFILE if key != "scalerMode"} == \
        {key: value for key, value in SECOND_PROFILE.items() if key != "scalerMode"}


def open_colour_dialog(lumenvik):
    tray_click(WM_LBUTTONUP)
    wait_shown(lumenvik)
    click_control(95)
    click_control(151)  # Pick...
    return "#32770", (WM_CLOSE, 0), True  # cancelled; opened with the settings window in front


def open_tray_menu(lumenvik):
    tray_click(WM_RBUTTONUP)
    return "#32768", (WM_KEYDOWN, VK_ESCAPE), False


# Each runs a message loop of its own, and opens from a message the main loop hands on (a click on
# a button) or from the tray's own message.
@pytest.mark.parametrize("open_loop", [open_colour_dialog, open_tray_menu], ids=["colour dialog", "tray menu"])
def test_the_magnifier_keeps_drawing_while_a_dialog_or_menu_of_ours_is_open(lumenvik, run_folder, open_loop):
    with running_with_the_game(lumenvik, run_folder) as (process, game):
        lumenvik.hide_settings_window()
        click(*game.screen_point(400, 580))
        press_chord("alt", "q")
        lumenvik.log.wait_for("Rendered zoom frames=1 ")

        window_class, (close_message, close_key), from_settings = open_loop(lumenvik)

        def loop_open():
            code, out = wintool("list-windows", window_class)
            return code == 0 and any(line.split()[1] == "1" for line in out.splitlines())
        wait_until(loop_open, interval=0.3, what=window_class)
        if from_settings:
            # The settings window and its dialog in front pause the view; the game clicked
            # brings it back with the dialog still open.
            lumenvik.log.wait_for("Лупа на паузе: на переднем плане окно настроек")
            assert not overlay_visible()
            click(*game.screen_point(400, 580))
            lumenvik.log.wait_for("Лупа возобновлена: фокус вернулся в игру")
        drawn = sum("Rendered zoom frames=" in line for line in lumenvik.log.lines())
        # Frames are counted in the log every 300: the next count comes from inside that loop.
        lumenvik.log.wait_for("Rendered zoom frames=", count=drawn + 1)
        assert loop_open()
        assert wintool("post-window", window_class, close_message, close_key, 0)[0] == 0
        wait_until(lambda: not loop_open(), interval=0.3, what=f"{window_class} to close")
        lumenvik.quit()
        assert process.wait() == 0


def test_a_saved_shortcut_that_another_program_holds_works_through_the_restarted_hook(lumenvik, run_folder):
    # The hook thread reads its own copy of the settings: only a restart teaches it the new one.
    with running_with_the_game(lumenvik, run_folder) as (process, game):
        wait_shown(lumenvik)
        click_control(91)
        capture_shortcut(130, 120, "ctrl", "alt", "p")
        # Another program takes the shortcut before it is saved.
        holder = WinProcess(WINTOOL_EXE, ["hold-hotkey", 0x0003, 0x50, 120])
        try:
            wait_until(lambda: "held" in holder.text(), what="the other program holding Ctrl+Alt+P")
            click_control(140)  # Save settings
            lumenvik.log.wait_for("RegisterHotKey после смены настроек не сработал, остаётся low-level hook.")
            lumenvik.log.wait_for("Настройки применены: process='LumenvikDemoGame'")

            click_control(141)
            wait_gone(lumenvik)
            click(*game.screen_point(400, 580))
            press_chord("ctrl", "alt", "p")
            lumenvik.log.wait_for("Zoom on 2.0x")
            # The old shortcut is gone from the hook too.
            press_chord("alt", "q")
            press_chord("ctrl", "alt", "p")
            lumenvik.log.wait_for("Zoom in -> 2.5x")
            lines = lumenvik.log.lines()
            assert sum("Zoom on" in line for line in lines) == 1
            assert sum("Zoom in ->" in line for line in lines) == 1
            lumenvik.quit()
            assert process.wait() == 0
        finally:
            holder.kill()


def test_edits_apply_live_and_land_in_config_json(lumenvik, run_folder):
    write_config(lumenvik, gameProcess="NoSuchGame", gameWindowTitle="No Such Game")
    with DemoGame(run_folder / "game", "--windowed", "800x600+1000+300") as game:
        process = lumenvik.start()
        wait_shown(lumenvik)

        # The target is picked from the list of running windows.
        apply_listed_target("LumenvikDemoGame")
        wait_text(103, "LumenvikDemoGame")
        lumenvik.log.wait_for("Настройки применены: process='LumenvikDemoGame' title='Lumenvik Demo Game'")
        lumenvik.log.wait_for("Найдено окно игры")

        click_control(91)
        type_into(112, "1")  # zoom step
        click_control(146)  # Lanczos
        click_control(95)
        click_control(153)  # the green swatch
        wait_text(150, "#39FF14")
        click_control(167)  # Save settings on the Cursor page saves every page
        lumenvik.log.wait_for("step=1.00")
        wait_text(112, "1")
        text = lumenvik.config.read_text(encoding="utf-8")
        for line in ('"gameProcess": "LumenvikDemoGame",', '"zoomStep": 1,', '"scalerMode": 1,',
                     '"cursorColor": "#39FF14",'):
            assert line in text, line

        # The magnifier uses the new step at once.
        click_control(141)
        wait_gone(lumenvik)
        click(*game.screen_point(400, 580))
        press_chord("alt", "q")
        lumenvik.log.wait_for("Zoom on 2.0x")
        press_chord("alt", "q")
        lumenvik.log.wait_for("Zoom in -> 3.0x")
        lumenvik.quit()
        assert process.wait() == 0


@pytest.mark.parametrize("dpi", [120, 144])
def test_every_control_sits_at_the_layout_and_every_caption_fits_at_other_dpis(dpi):
    """The component tests that compare every child's rectangle with the pure layout and measure
    every caption in its control and every status message in the status line, run once more with
    the system at 120 and at 144 dpi. bench/test puts LogPixels back first should a killed run have
    left it changed."""
    component_test_at_dpi("SettingsWindowTest", dpi, f"settings window at {dpi} dpi",
                          "SettingsWindowTest.OpensOnTheGamePage*:SettingsWindowTest.EveryCaption*:"
                          "SettingsWindowTest.EveryStatusMessage*")


def test_started_with_a_title_the_window_stays_closed_until_asked_for(lumenvik, profiles):
    write_config(lumenvik, gameProcess="NoSuchGame", gameWindowTitle="No Such Game", **profiles)
    process = lumenvik.start("--title", "Some Title")
    # The hotkey notice comes after the settings window's set-up.
    lumenvik.log.wait_for("Notice: ")
    assert lumenvik.settings_window() is None
    tray_click(WM_LBUTTONUP)
    wait_shown(lumenvik)
    expect_profiles_listed(profiles)
    lumenvik.quit()
    assert process.wait() == 0


def status_line():
    """The status line as the screen shows it: the band above Hide, as wide as the window's
    messages reach."""
    left, top, _, _ = child_rect(141)  # Hide, below the status line
    shot = Screenshot()
    return bytes(value for y in range(top - 26, top - 4) for x in range(left, left + 700)
                 for value in shot.pixel(x, y))


def test_a_save_that_cannot_be_written_says_so_and_the_next_one_that_can_says_saved(lumenvik):
    write_config(lumenvik, gameProcess="NoSuchGame", gameWindowTitle="No Such Game")
    before = lumenvik.config.read_bytes()
    lumenvik.config.chmod(0o444)
    process = lumenvik.start()
    wait_shown(lumenvik)
    click_control(91)
    shown = status_line()
    type_into(112, "0,75")
    click_control(140)  # Save settings
    lumenvik.log.wait_for("Не удалось сохранить config.json")
    lumenvik.log.wait_for("Настройки применены: process='NoSuchGame'")
    assert lumenvik.config.read_bytes() == before
    failed = wait_until(lambda: status_line() != shown and status_line(), timeout=20,
                        what="the status line after the failed save")

    # The same save once the file can be written: the status line says something else now.
    lumenvik.config.chmod(0o644)
    click_control(140)
    lumenvik.log.wait_for("Настройки применены: process='NoSuchGame'", count=2)
    assert '"zoomStep": 0.75,' in lumenvik.config.read_text(encoding="utf-8")
    wait_until(lambda: status_line() != failed, timeout=20, what="the status line to change after the save")
    assert sum("Не удалось сохранить config.json" in line for line in lumenvik.log.lines()) == 1
    lumenvik.quit()
    assert process.wait() == 0

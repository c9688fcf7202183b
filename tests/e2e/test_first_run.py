"""A new player's first minutes: no config.json beside the program, the game already running, the
target picked in the settings window with every setting at its default."""

from lumenvik_bench import DemoGame, click, overlay_visible, wait_until
from test_play_input import cursor_state, free
from test_settings_window import apply_listed_target, click_control, type_into, wait_shown, wait_text


def test_apply_target_leaves_the_settings_window_in_front_until_the_game_is_clicked(lumenvik, run_folder):
    assert not lumenvik.config.exists()
    with DemoGame(run_folder / "game", "--windowed", "800x600+1000+300") as game:
        process = lumenvik.start()
        wait_shown(lumenvik)
        apply_listed_target("LumenvikDemoGame")
        lumenvik.log.wait_for("Найдено окно игры")
        # A windowed game is shown stretched by default, and that switches the magnifier on at
        # once; the settings window in front pauses it, so the overlay does not cover the window.
        lumenvik.log.wait_for("Zoom on 1.0x")
        lumenvik.log.wait_for("Лупа на паузе: на переднем плане окно настроек")
        assert not overlay_visible()
        assert lumenvik.settings_window()[1]
        state = cursor_state()
        assert free(state) and state["shown"] and not state["blank"], state

        # What the player types lands in the window, W, A, S and D too: they pan no view now.
        click_control(91)
        type_into(112, "0,5")
        wait_text(112, "0,5")
        type_into(115, "1,5 wasd")
        wait_text(115, "1,5 wasd")
        assert not overlay_visible()
        click_control(140)  # Save settings
        lumenvik.log.wait_for("step=0.50")
        text = lumenvik.config.read_text(encoding="utf-8")
        assert '"zoomStep": 0.5,' in text and '"mouseSensitivity": 1.5,' in text

        # A click on the game brings the view back.
        click(*game.screen_point(400, 300))
        lumenvik.log.wait_for("Лупа возобновлена: фокус вернулся в игру")
        wait_until(overlay_visible, timeout=20, what="the overlay back")
        lumenvik.quit()
        assert process.wait() == 0


def test_a_process_name_typed_as_task_manager_shows_it_finds_the_game(lumenvik, run_folder):
    with DemoGame(run_folder / "game", "--windowed", "800x600+1000+300"):
        process = lumenvik.start()
        wait_shown(lumenvik)
        # The title stays the default one, which the game's does not hold: the process decides.
        type_into(103, " LumenvikDemoGame.exe ")
        click_control(105)  # Apply target
        lumenvik.log.wait_for("Настройки применены: process=' LumenvikDemoGame.exe ' title='Detroit: Become Human'")
        lumenvik.log.wait_for("Найдено окно игры: hwnd=")
        # Kept as typed.
        assert '"gameProcess": " LumenvikDemoGame.exe ",' in lumenvik.config.read_text(encoding="utf-8")
        lumenvik.quit()
        assert process.wait() == 0

"""Gamepad 0 through whichever XInput DLL the system has: a clean Windows 10 or 11 has xinput1_4
and xinput9_1_0, only the old DirectX runtime brings xinput1_3, and without any of them the
program still starts, magnifies, and has no gamepad."""

import os

import pytest

from lumenvik_bench import DemoGame, press_chord, wait_until
from test_magnifier import expected_uv, focus, magnified_as_logged, write_config

NO_GAMEPAD_LINE = "Геймпад недоступен: нет xinput1_4.dll, xinput9_1_0.dll и xinput1_3.dll"


def without(dlls):
    """The environment in which those DLLs cannot be loaded, on top of the bench's own overrides."""
    return {"WINEDLLOVERRIDES": os.environ["WINEDLLOVERRIDES"] + ";" + dlls + "=d"}


@pytest.mark.parametrize("unavailable, line", [
    ("", "Геймпад через xinput1_4.dll"),
    ("xinput1_4", "Геймпад через xinput9_1_0.dll"),
    ("xinput1_4,xinput9_1_0", "Геймпад через xinput1_3.dll"),
])
def test_the_first_xinput_that_loads_is_used(lumenvik, unavailable, line):
    process = lumenvik.start(env=without(unavailable) if unavailable else None)
    lumenvik.wait_for_message_window()
    lumenvik.log.wait_for("Хуки ввода на отдельном потоке")
    assert [m for m in lumenvik.log.messages() if "Геймпад" in m[1]] == [("INFO", line)]
    lumenvik.quit()
    assert process.wait() == 0


def test_without_any_xinput_it_starts_magnifies_and_runs_without_a_gamepad(lumenvik, run_folder):
    with DemoGame(run_folder / "game", "--windowed", "800x600+100+100") as game:
        write_config(lumenvik)
        process = lumenvik.start(env=without("xinput1_1,xinput1_2,xinput1_3,xinput1_4,xinput9_1_0"))

        def settings_shown():
            # A loader that refuses the program ends it before anything is logged.
            assert process.running(), (f"the program ended with exit code {process.popen.returncode}, "
                                       f"log: {lumenvik.log.text()!r}")
            return (lumenvik.settings_window() or (0, False))[1]
        wait_until(settings_shown, interval=0.3, what="the settings window")
        lumenvik.log.wait_for("Найдено окно игры")
        assert ("INFO", NO_GAMEPAD_LINE) in lumenvik.log.messages()

        lumenvik.hide_settings_window()
        focus(game)
        press_chord("alt", "q")
        assert magnified_as_logged(lumenvik, 0) == pytest.approx(expected_uv(2.0, (400, 300)), abs=0.001)
        # Magnifying without a gamepad adds no line about it.
        assert [m for m in lumenvik.log.messages() if "Геймпад" in m[1]] == [("INFO", NO_GAMEPAD_LINE)]

        lumenvik.quit()
        assert process.wait() == 0

"""Finding the demo game as another process: adoption, modes, losing and finding it again."""

import json
import re
import time
from datetime import datetime

import pytest

from lumenvik_bench import DemoGame, wintool, wait_until

SW_MINIMIZE, SW_RESTORE = 6, 9
ADOPTED = "Найдено окно игры: "


def target_demo_game(lumenvik, **extra):
    config = {"gameProcess": "LumenvikDemoGame", "gameWindowTitle": "Lumenvik Demo Game",
              "stretchWindowed": False}
    config.update(extra)
    lumenvik.config.write_text(json.dumps(config), encoding="utf-8")


def adoption_lines(lumenvik):
    return [line for line in lumenvik.log.lines() if ADOPTED in line]


@pytest.mark.parametrize("args,mode", [
    (["--windowed", "800x600+150+120"], "windowed"),
    (["--borderless"], "borderless"),
    # A caption means a window, even one covering the whole monitor.
    (["--captioned-fullscreen"], "windowed"),
])
def test_game_started_later_is_found_and_classified(lumenvik, run_folder, args, mode):
    target_demo_game(lumenvik)
    process = lumenvik.start()
    lumenvik.log.wait_for("Старт Lumenvik")
    with DemoGame(run_folder / "game", *args) as game:
        line = lumenvik.log.wait_for(ADOPTED)
        assert int(re.search(r"hwnd=([0-9A-Fa-f]+)", line).group(1), 16) == game.hwnd
        assert "process='LumenvikDemoGame' title='Lumenvik Demo Game'" in line
        assert f"mode={mode} " in line
        if mode == "windowed" and args[0] == "--windowed":
            # The window rectangle holds the 800x600 client area and its frame.
            rect = line.rsplit("rect=", 1)[1]
            left_top, size = rect.split(" ")
            width, height = map(int, size.split("x"))
            assert width > 800 and height > 600
        lumenvik.quit()
        assert process.wait() == 0


def test_minimised_game_is_dropped_and_found_again_after_restore(lumenvik, run_folder):
    target_demo_game(lumenvik)
    with DemoGame(run_folder / "game", "--windowed", "640x480+200+200") as game:
        process = lumenvik.start()
        lumenvik.log.wait_for(ADOPTED)
        assert wintool("show-window", hex(game.hwnd), SW_MINIMIZE)[0] == 0
        lumenvik.log.wait_for("Окно игры потеряно")
        assert wintool("show-window", hex(game.hwnd), SW_RESTORE)[0] == 0
        wait_until(lambda: len(adoption_lines(lumenvik)) == 2, what="the game found again")
        texts = [message for _, message in lumenvik.log.messages()]
        adopted = [i for i, t in enumerate(texts) if t.startswith(ADOPTED)]
        lost = [i for i, t in enumerate(texts) if t == "Окно игры потеряно"]
        assert len(lost) == 1 and adopted[0] < lost[0] < adopted[1]
        lumenvik.quit()
        assert process.wait() == 0


def test_title_override_finds_the_game_by_title_alone(lumenvik, run_folder):
    target_demo_game(lumenvik, gameProcess="SomeOtherGame", gameWindowTitle="Some Other Game")
    with DemoGame(run_folder / "game", "--title", "Чужое окно 7") as game:
        process = lumenvik.start("--title", "Чужое окно 7")
        line = lumenvik.log.wait_for(ADOPTED)
        assert "title='Чужое окно 7'" in line
        lumenvik.quit()
        assert process.wait() == 0
        assert game.process.running()


def test_nothing_matching_is_never_adopted(lumenvik, run_folder):
    target_demo_game(lumenvik, gameProcess="SomeOtherGame", gameWindowTitle="Some Other Game")
    with DemoGame(run_folder / "game") as other:
        process = lumenvik.start()
        lumenvik.log.wait_for("Старт Lumenvik")
        # Searches run every 400 ms while nothing is tracked; let a few of them pass. The log
        # has nothing to wait for here: a search that finds nothing writes no line.
        time.sleep(1.5)
        assert adoption_lines(lumenvik) == []
        # The control: a window that does match, started now, is found by the same searches.
        with DemoGame(run_folder / "matching", "--title", "Some Other Game", "--windowed", "640x480+300+300",
                      process_name="SomeOtherGame") as game:
            line = lumenvik.log.wait_for(ADOPTED)
            assert int(re.search(r"hwnd=([0-9A-Fa-f]+)", line).group(1), 16) == game.hwnd != other.hwnd
            lumenvik.quit()
            assert process.wait() == 0
        assert len(adoption_lines(lumenvik)) == 1


def log_time(line):
    return datetime.strptime(line[:23], "%Y-%m-%d %H:%M:%S.%f")


def test_minimised_game_is_not_adopted_and_the_warning_is_throttled(lumenvik, run_folder):
    target_demo_game(lumenvik)
    with DemoGame(run_folder / "game", "--windowed", "640x480+200+200") as game:
        assert wintool("show-window", hex(game.hwnd), SW_MINIMIZE)[0] == 0
        process = lumenvik.start()
        warnings = wait_until(
            lambda: (w := [l for l in lumenvik.log.lines() if "[WARN] Окно игры свёрнуто" in l])[1:] and w,
            timeout=60, what="two minimised-game warnings")
        assert (log_time(warnings[1]) - log_time(warnings[0])).total_seconds() > 3.0
        assert adoption_lines(lumenvik) == []
        lumenvik.quit()
        assert process.wait() == 0

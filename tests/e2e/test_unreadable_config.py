"""A config.json that another program holds open without sharing, or one in which no key is
recognised: the program runs on its defaults, says why, and writes nothing to that file during
the run, also once it could."""

import re

import pytest

from lumenvik_bench import DemoGame, WinProcess, WINTOOL_EXE, click, press_chord, wait_until, wine_path, wintool

USER_CONFIG = ('{\n  "gameProcess": "LumenvikDemoGame",\n  "gameWindowTitle": "Lumenvik Demo Game",\n'
               '  "zoomStep": 1.25,\n  "lastZoom": 3,\n  "rememberView": true\n}\n').encode("utf-8")
UNREADABLE = "config.json есть, но прочитать его не удалось"


def is_free(path):
    # Host reads ignore Windows sharing; only a program in the prefix sees whether it is held.
    return wintool("hold-file", path, 0, "exclusive")[0] == 0


def magnify_and_quit(lumenvik, game, process):
    """Every save a run makes by itself: a switch-off (the remembered view) and the quit."""
    lumenvik.log.wait_for("Найдено окно игры")
    click(*game.screen_point(960, 540))
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom on ")
    press_chord("alt", "w")
    lumenvik.log.wait_for("Zoom off, remembered")
    lumenvik.quit()
    assert process.wait() == 0


@pytest.mark.parametrize("released", [True, False], ids=["released-after-start", "held-all-along"])
def test_a_config_that_cannot_be_read_is_left_as_it_was(lumenvik, run_folder, released):
    lumenvik.config.write_bytes(USER_CONFIG)
    holder = WinProcess(WINTOOL_EXE, ["hold-file", lumenvik.config, 600, "exclusive"],
                        output=run_folder / "holder.txt")
    try:
        wait_until(lambda: "held" in (run_folder / "holder.txt").read_text(), what="the file holder")
        with DemoGame(run_folder / "game", "--borderless") as game:
            # The defaults look for another game, so the title names the demo game.
            process = lumenvik.start("--title", "Lumenvik Demo Game")
            warning = lumenvik.log.wait_for(UNREADABLE)
            if released:
                # The case that cost the user the file: the lock ends while the program runs.
                holder.kill()
                wait_until(lambda: is_free(lumenvik.config), what="config.json free again")
            magnify_and_quit(lumenvik, game, process)
    finally:
        holder.kill()

    assert lumenvik.config.read_bytes() == USER_CONFIG
    assert "[WARN]" in warning
    assert re.search(r"\(ошибка 32: [^)]+\)", warning), warning
    assert warning.endswith(wine_path(lumenvik.config)), warning
    texts = [message for _, message in lumenvik.log.messages()]
    assert not any("config.json не найден" in t for t in texts)
    # Not even tried: no save attempt failed, no temporary file was made.
    assert not any("Не удалось сохранить config.json" in t for t in texts)
    assert sorted(p.name for p in lumenvik.folder.iterdir() if p.name.startswith("config.json")) == ["config.json"]


NO_KEY = "В config.json нет ни одного известного ключа"


@pytest.mark.parametrize("config", [
    pytest.param(USER_CONFIG.decode("utf-8").encode("utf-16-le"), id="utf-16-without-mark"),
    pytest.param(b"[Settings]\r\ngameProcess=LumenvikDemoGame\r\nzoomStep=1.25\r\n", id="ini"),
    pytest.param(b'{"profiles": {"zoomStep": 1.25}, "zoom": 3}', id="only-unknown-keys"),
])
def test_a_config_in_which_no_key_is_recognised_is_kept_byte_for_byte(lumenvik, run_folder, config):
    lumenvik.config.write_bytes(config)
    with DemoGame(run_folder / "game", "--borderless") as game:
        magnify_and_quit(lumenvik, game, lumenvik.start("--title", "Lumenvik Demo Game"))

    assert lumenvik.config.read_bytes() == config
    messages = lumenvik.log.messages()
    warnings = [(level, m) for level, m in messages if m.startswith(NO_KEY)]
    assert warnings == [("WARN", NO_KEY + ", беру значения по умолчанию и не пишу в него, пока настройки не "
                         "сохранят из окна: " + wine_path(lumenvik.config))], warnings
    texts = [message for _, message in messages]
    assert not any(t.startswith("Конфиг: ") for t in texts)
    assert not any("Не удалось сохранить config.json" in t for t in texts)
    assert sorted(p.name for p in lumenvik.folder.iterdir() if p.name.startswith("config.json")) == ["config.json"]


# Profiles added by hand, the comma between two of them forgotten.
BROKEN_WITH_PROFILES = (
    '{\n  "gameProcess": "LumenvikDemoGame",\n  "gameWindowTitle": "Lumenvik Demo Game",\n  "zoomStep": 1.25,\n'
    '  "profiles": [\n    {"profileName": "A", "gameProcess": "a.exe", "scalerMode": 3}\n'
    '    {"profileName": "B", "gameProcess": "b.exe"}\n  ]\n}\n').encode("utf-8")
UNREAD_PROFILES = "config.json не разобрать как JSON, а профили в нём есть"


@pytest.mark.parametrize("broken", ["at-start", "while-running"])
def test_a_broken_file_with_profiles_is_used_but_never_rewritten(lumenvik, run_folder, broken):
    at_start = broken == "at-start"
    lumenvik.config.write_bytes(BROKEN_WITH_PROFILES if at_start else BROKEN_WITH_PROFILES.replace(b"}\n    {", b"},\n    {"))
    with DemoGame(run_folder / "game", "--borderless") as game:
        # Started with the title, so that the settings window stays closed.
        process = lumenvik.start("--title", "Lumenvik Demo Game")
        lumenvik.log.wait_for("Конфиг: process='LumenvikDemoGame'")
        if not at_start:
            lumenvik.config.write_bytes(BROKEN_WITH_PROFILES)
            lumenvik.log.wait_for("config.json изменён вне программы")
        warning = lumenvik.log.wait_for(UNREAD_PROFILES)
        magnify_and_quit(lumenvik, game, process)

    assert lumenvik.config.read_bytes() == BROKEN_WITH_PROFILES
    assert "[WARN]" in warning
    texts = [message for _, message in lumenvik.log.messages()]
    assert not any("Не удалось сохранить config.json" in t for t in texts)

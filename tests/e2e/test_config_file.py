"""config.json as the real program sees it: a save that cannot complete never damages it, and
what it writes back is JSON whatever the file held."""

import json
import time

import pytest

from lumenvik_bench import WinProcess, WINTOOL_EXE, press_chord, wait_until
# The magnifier's own helpers: the demo game in its window, and a start that finds it.
from test_magnifier import focus, game, start_on_game  # noqa: F401 (game is a fixture)

# The old default hotkeys make the program rewrite config.json while it starts.
LEGACY_CONFIG = (
    '{\n  "gameProcess": "SomeGame",\n  "hotkeyZoomIn": "Ctrl+1",\n  "hotkeyZoomOut": "Ctrl+2",\n'
    '  "hotkeyOff": "Ctrl+3",\n  "hotkeyPlayMode": "Ctrl+Alt+1",\n  "zoomStep": 0.75\n}\n'
).encode("utf-8")


def block_with_directory(lumenvik, run_folder):
    # The temporary file the new text goes to cannot be created.
    (lumenvik.folder / "config.json.tmp").mkdir()
    return None


def block_with_open_handle(lumenvik, run_folder):
    # Another program holds config.json open for reading only, so it can be read but not replaced.
    holder = WinProcess(WINTOOL_EXE, ["hold-file", lumenvik.config, 120], output=run_folder / "holder.txt")
    wait_until(lambda: "held" in (run_folder / "holder.txt").read_text(), what="the file holder")
    return holder


@pytest.mark.parametrize("blocker", [block_with_directory, block_with_open_handle])
def test_failed_save_leaves_the_old_file_intact(lumenvik, run_folder, blocker):
    lumenvik.config.write_bytes(LEGACY_CONFIG)
    holder = blocker(lumenvik, run_folder)
    try:
        process = lumenvik.start()
        lumenvik.wait_for_message_window()
        lumenvik.log.wait_for("Старые стандартные хоткеи заменены")
        warning = lumenvik.log.wait_for("Не удалось сохранить config.json")
        assert "[WARN]" in warning
        lumenvik.quit()
        assert process.wait() == 0
    finally:
        if holder:
            holder.kill()
    assert lumenvik.config.read_bytes() == LEGACY_CONFIG
    leftovers = [p.name for p in lumenvik.folder.iterdir() if p.is_file() and p.name.startswith("config.json.")]
    assert leftovers == []


def test_migration_rewrites_the_file_in_its_layout(lumenvik):
    lumenvik.config.write_bytes(LEGACY_CONFIG)
    process = lumenvik.start()
    lumenvik.wait_for_message_window()
    lumenvik.quit()
    assert process.wait() == 0
    text = lumenvik.config.read_bytes().decode("utf-8")
    lines = text.split("\n")
    assert lines[0] == "{" and lines[-2] == "}" and lines[-1] == ""
    assert len(lines) - 1 == 42
    # The keys added after the layout was first fixed come last, with their defaults; a file
    # without a profile name names its profile after its game.
    assert lines[-7:-2] == ['  "pixelExactZoom": false,', '  "zoomAnimationMs": 120,', '  "overview": false,',
                            '  "hotkeyOverview": "Alt+E",', '  "profileName": ""']
    assert '  "gameProcess": "SomeGame",' in lines
    assert '  "hotkeyZoomIn": "Alt+Q",' in lines
    assert '  "hotkeyPlayMode": "Ctrl+Alt+Q",' in lines
    assert '  "zoomStep": 0.75,' in lines
    assert "\r" not in text


# What an editor, a user or a broken disk may leave in the file: raw control characters in
# strings, bytes that are not UTF-8 where the text is kept as bytes, numbers JSON has no form for.
DAMAGED_CONFIG = (
    b'{\n  "gameProcess": "a\x00b",\n'
    b'  "gameWindowTitle": "tab\tline\ncr\r\x07 \\"q\\" \\\\ \\u0418\\u0433\\u0440\\u0430 \\ud83d\\ude00",\n'
    b'  "cursorColor": "\xe2\x82",\n  "cursorScale": nan,\n  "zoomMax": 1e40,\n  "sharpness": inf\n}\n'
)


def test_a_damaged_file_is_written_back_as_json(lumenvik):
    lumenvik.config.write_bytes(DAMAGED_CONFIG)
    process = lumenvik.start()
    lumenvik.wait_for_message_window()
    lumenvik.log.wait_for("Конфиг: ")
    lumenvik.quit()
    assert process.wait() == 0
    lumenvik.log.wait_for("Сохранён вид: ")

    written = lumenvik.config.read_bytes()
    assert written != DAMAGED_CONFIG
    settings = json.loads(written.decode("utf-8"))  # strict: UTF-8 and JSON, or the test fails
    assert settings["gameProcess"] == "a\x00b"
    assert settings["gameWindowTitle"] == 'tab\tline\ncr\r\x07 "q" \\ Игра \U0001F600'
    assert settings["cursorColor"] == "#FF8A1F"
    assert (settings["cursorScale"], settings["zoomMax"], settings["sharpness"]) == (1.5, 8, 0.6)
    assert len(settings) == 40


READABLE_CONFIG = ('{\n  "gameProcess": "SomeGame",\n  "gameWindowTitle": "Игра «1»",\n  "zoomStep": 0.75\n}\n')


def run_and_quit(lumenvik, env=None):
    process = WinProcess(lumenvik.exe, [], cwd=lumenvik.folder, env=env)
    lumenvik.processes.append(process)
    lumenvik.wait_for_message_window()
    summary = lumenvik.log.wait_for("Конфиг: ")
    lumenvik.quit()
    assert process.wait() == 0
    lumenvik.log.wait_for("Сохранён вид: ")
    return summary


@pytest.mark.parametrize("encoding", ["utf-16-le", "utf-16-be"])
def test_a_utf16_file_with_a_byte_order_mark_is_read_as_text(lumenvik, encoding):
    # As Notepad's "Unicode" and PowerShell 5's ">" save it.
    lumenvik.config.write_bytes("\ufeff".encode(encoding) + READABLE_CONFIG.encode(encoding))
    summary = run_and_quit(lumenvik)
    assert "process='SomeGame' title='Игра «1»'" in summary, summary
    # Written back as the program writes every file: UTF-8 JSON, the values kept.
    settings = json.loads(lumenvik.config.read_bytes().decode("utf-8"))
    assert (settings["gameProcess"], settings["gameWindowTitle"], settings["zoomStep"]) == ("SomeGame", "Игра «1»", 0.75)
    assert [m for level, m in lumenvik.log.messages() if level == "WARN" and "config.json" in m] == []


def test_a_file_saved_as_ansi_keeps_its_cyrillic_title(lumenvik):
    # Saved as cp1251 on a Russian system, where that is the ANSI code page.
    lumenvik.config.write_bytes(READABLE_CONFIG.encode("cp1251"))
    russian = {"LANG": "ru_RU.UTF-8", "LC_ALL": "ru_RU.UTF-8"}
    summary = run_and_quit(lumenvik, env=russian)
    assert "title='Игра «1»'" in summary, summary
    settings = json.loads(lumenvik.config.read_bytes().decode("utf-8"))
    assert settings["gameWindowTitle"] == "Игра «1»"


OUTSIDE_CHANGE = "config.json изменён вне программы: настройки применены, файл не переписываю"
NO_KEY = "В config.json нет ни одного известного ключа"


def test_an_edit_made_while_the_program_runs_is_used_and_kept(lumenvik, game):
    process = start_on_game(lumenvik, game, zoomStep=1.0, zoomMax=8, lastZoom=2.0, rememberView=True)
    # The player edits the file, as an editor saves it: in place, in its own layout.
    edited = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    edited["zoomMax"] = 3
    edited_bytes = json.dumps(edited, indent=4).encode("utf-8")
    lumenvik.config.write_bytes(edited_bytes)
    lumenvik.log.wait_for(OUTSIDE_CHANGE)
    assert lumenvik.config.read_bytes() == edited_bytes, "applying must not write the file back"

    # The new limit holds: the second step in stays at 3x.
    focus(game)
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom on 2.0x")
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom in -> 3.0x")
    press_chord("alt", "q")
    lumenvik.log.wait_for("Zoom in -> 3.0x", count=2)
    # Our own saves (the pan speed, the view at switch-off) are not taken for edits.
    press_chord("ctrl", "5")
    lumenvik.log.wait_for("Pan speed -> ")
    press_chord("alt", "w")
    lumenvik.log.wait_for("Сохранён вид: zoom=3.0")
    time.sleep(1.0)
    lumenvik.quit()
    assert process.wait() == 0

    saved = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert (saved["zoomMax"], saved["lastZoom"], saved["zoomStep"]) == (3, 3, 1)
    texts = [message for _, message in lumenvik.log.messages()]
    assert texts.count(OUTSIDE_CHANGE) == 1, texts
    # The hotkeys did not change, so they were registered once, at start.
    assert sum(t.startswith("Hotkeys registered ") for t in texts) == 1, texts


def test_an_edit_that_leaves_no_known_key_is_kept_and_a_later_edit_is_used(lumenvik):
    lumenvik.config.write_text(json.dumps({"gameProcess": "SomeGame", "zoomStep": 0.75}), encoding="utf-8")
    process = lumenvik.start()
    lumenvik.wait_for_message_window()
    lumenvik.log.wait_for("Конфиг: ")
    # Saved in another form by mistake: from now on the file is the player's own, and quitting
    # leaves it alone.
    foreign = b"[Settings]\r\ngameProcess=OtherGame\r\n"
    lumenvik.config.write_bytes(foreign)
    lumenvik.log.wait_for(NO_KEY)
    lumenvik.quit()
    assert process.wait() == 0
    assert lumenvik.config.read_bytes() == foreign

    # The next start finds it so as well; put right meanwhile, it is used and saved to again.
    process = lumenvik.start()
    lumenvik.log.wait_for(NO_KEY, count=2)
    lumenvik.config.write_text(json.dumps({"gameProcess": "OtherGame", "zoomStep": 0.25}), encoding="utf-8")
    lumenvik.log.wait_for(OUTSIDE_CHANGE)
    lumenvik.quit()
    assert process.wait() == 0
    lumenvik.log.wait_for("Сохранён вид: ", count=2)
    saved = json.loads(lumenvik.config.read_text(encoding="utf-8"))
    assert (saved["gameProcess"], saved["zoomStep"]) == ("OtherGame", 0.25)
    assert len(saved) == 40, "written whole by the program at quit"
    assert [m for _, m in lumenvik.log.messages()].count(OUTSIDE_CHANGE) == 1

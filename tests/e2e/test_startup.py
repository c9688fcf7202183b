"""The real program started as its own Wine process: first start, exit, single instance."""

import json
import re

import pytest

from lumenvik_bench import Screenshot, WinProcess, WINTOOL_EXE, project_version, wait_until, wintool

LINE = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(INFO|WARN|ERROR)\] .*$")


def test_first_start_without_config_logs_and_exits_cleanly(lumenvik):
    process = lumenvik.start()
    lumenvik.wait_for_message_window()
    lumenvik.log.wait_for("Старт Lumenvik: полноэкранный зум")
    assert not lumenvik.config.exists(), "starting must not write config.json"

    lumenvik.quit(0)
    assert process.wait() == 0
    lumenvik.log.wait_for("Shutdown complete, overlay and capture released")

    raw = lumenvik.log.raw()
    assert not raw.startswith(b"\xef\xbb\xbf")
    text = raw.decode("utf-8")
    assert re.match(r"\r\n==== Lumenvik start \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} ====\r\n", text)
    for line in lumenvik.log.lines()[1:]:
        assert LINE.match(line), line
    messages = lumenvik.log.messages()
    # The version that wrote the run comes right after its banner.
    assert messages[0] == ("INFO", f"Lumenvik {project_version()}")
    levels = [level for level, _ in messages]
    texts = [message for _, message in messages]
    start = texts.index("Старт Lumenvik: полноэкранный зум")
    missing = next(i for i, t in enumerate(texts) if "config.json" in t and levels[i] == "WARN")
    assert missing < start
    assert texts[-1] == "Shutdown complete, overlay and capture released"


def test_exit_code_is_the_quit_code(lumenvik):
    process = lumenvik.start()
    lumenvik.wait_for_message_window()
    lumenvik.quit(7)
    assert process.wait() == 7


def test_title_override_is_logged(lumenvik):
    process = lumenvik.start("--title", "Некий заголовок")
    lumenvik.wait_for_message_window()
    lumenvik.log.wait_for("Title override: Некий заголовок")
    lumenvik.quit()
    assert process.wait() == 0


def test_second_start_wakes_the_first_instance_and_exits(lumenvik, run_folder):
    record = run_folder / "first-instance.txt"
    first = WinProcess(WINTOOL_EXE, ["play-first-instance", record, 60])
    try:
        wait_until(lambda: record.exists() and "ready" in record.read_text(), what="the first instance")
        second = lumenvik.start("--show")
        assert second.wait() == 0
        # WM_APP + 0x15 with wParam 0 and lParam WM_LBUTTONUP.
        wait_until(lambda: "0x8015 0 514" in record.read_text(), what="the tray callback message")
        assert not lumenvik.log.path.exists(), "a second instance writes no log"
    finally:
        first.kill()


def test_second_start_without_a_reachable_first_instance_exits_quietly(lumenvik, run_folder):
    # The first instance holds the mutex but has no message window yet (still starting).
    first = WinProcess(WINTOOL_EXE, ["hold-mutex", 60])
    try:
        wait_until(lambda: wintool("mutex-exists")[0] == 0, what="the mutex holder")
        assert lumenvik.start().wait() == 0
        assert not lumenvik.log.path.exists()
    finally:
        first.kill()



def notice_windows():
    code, out = wintool("list-windows", "LumenvikNotice")
    assert code == 0
    return [line.split() for line in out.splitlines()]


HOTKEY_NOTICES = {
    # English: bench/test pins the locale Wine takes its user interface language from, and a first
    # start has no config.json to say otherwise.
    "en": "Magnifier: Alt+Q on/+Alt+S -, Alt+W off, Ctrl+4 slower, Ctrl+5 faster, Ctrl+Alt+Q game/camera, "
          "Alt+E overview",
    "ru": "Лупа: Alt+Q вкл/+Alt+S -, Alt+W выкл, Ctrl+4 медленнее, Ctrl+5 быстрее, Ctrl+Alt+Q игра/камера, "
          "Alt+E обзор",
}


@pytest.mark.parametrize("language", ["en", "ru"])
def test_hotkey_notice_names_every_hotkey_at_the_top_of_the_monitor_and_expires(lumenvik, language):
    if language == "ru":
        lumenvik.config.write_text(json.dumps({"uiLanguage": "ru"}), encoding="utf-8")
    process = lumenvik.start()
    lumenvik.wait_for_message_window()
    line = lumenvik.log.wait_for("[INFO] Notice: ")
    assert line.endswith("Notice: " + HOTKEY_NOTICES[language]), line
    notice = wait_until(lambda: [w for w in notice_windows() if w[1] == "1"], what="a visible notice")
    assert len(notice) == 1
    left, top, right, bottom = map(int, notice[0][2:6])
    # As wide as its text, centred, 36 pixels below the top of the 1920 x 1080 screen.
    assert top == 36 and bottom - top >= 72, notice
    assert 0 <= left and right <= 1920 and abs((left + right) / 2 - 960) <= 1, notice

    def bar_on_screen():
        # The window is visible before its picture reaches the screen.
        shot = Screenshot()
        pixels = [shot.pixel(x, y) for x in range(left + 2, right - 2, 7) for y in range(top + 2, bottom - 2, 5)]
        dark = [p for p in pixels if max(p) < 80]
        bright = [p for p in pixels if max(p) > 160]
        return len(dark) > 0.7 * len(pixels) and bright
    wait_until(bar_on_screen, timeout=3, interval=0.2, what="a dark bar with light text on screen")
    # The hotkey notice lasts 4 s.
    wait_until(lambda: all(w[1] == "0" for w in notice_windows()), timeout=30, what="the notice to expire")
    lumenvik.quit()
    assert process.wait() == 0

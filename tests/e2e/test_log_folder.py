"""A logFile below a folder of the program's folder: a missing folder is made; where it cannot
be made, or the name leads out of the folder or onto the program's own files, the lines stay in
the default log and a warning says why."""

import json

import pytest

from lumenvik_bench import LogFile, project_version, wine_path


def start_with_log_file(lumenvik, log_file):
    lumenvik.config.write_text(json.dumps({"logFile": log_file}), encoding="utf-8")
    process = lumenvik.start()
    lumenvik.wait_for_message_window()
    lumenvik.quit()
    assert process.wait() == 0


@pytest.mark.parametrize("log_file", ["logs\\app.log", "logs\\a\\b\\app.log"])
def test_a_missing_log_folder_is_made(lumenvik, log_file):
    start_with_log_file(lumenvik, log_file)
    custom = LogFile(lumenvik.folder.joinpath(*log_file.split("\\")))
    assert custom.text().startswith("\r\n==== Lumenvik start ")
    texts = [message for _, message in custom.messages()]
    # Its banner too is followed by the version, and start-up goes on there.
    assert texts[:2] == [f"Lumenvik {project_version()}", "Старт Lumenvik: полноэкранный зум"]
    assert texts[-1] == "Shutdown complete, overlay and capture released"
    # The default file has what was logged up to the settings read, and nothing after it.
    default = [message for _, message in lumenvik.log.messages()]
    assert any(t.startswith("Конфиг: ") for t in default)
    assert "Старт Lumenvik: полноэкранный зум" not in default


def test_the_log_stays_in_the_default_file_when_its_folder_cannot_be_made(lumenvik):
    blocker = lumenvik.folder / "logs"
    blocker.write_bytes(b"a file where the folder would go")
    start_with_log_file(lumenvik, "logs\\app.log")
    assert blocker.read_bytes() == b"a file where the folder would go"

    messages = lumenvik.log.messages()
    texts = [message for _, message in messages]
    warning = next(i for i, t in enumerate(texts) if t.startswith("Не удалось создать папку для logFile"))
    assert messages[warning][0] == "WARN"
    assert "(ошибка 183: " in texts[warning], texts[warning]
    assert texts[warning].endswith("лог остаётся в Lumenvik.log: " + wine_path(blocker)), texts[warning]
    assert warning < texts.index("Старт Lumenvik: полноэкранный зум")
    assert texts[-1] == "Shutdown complete, overlay and capture released"


OUTSIDE = "выходит за папку программы"
REFUSED = [
    pytest.param("config.json", "это файл настроек", id="config"),
    pytest.param("Config.JSON", "это файл настроек", id="config-in-capitals"),
    pytest.param("Lumenvik.exe", "это сама программа", id="exe"),
    pytest.param("logs", "это папка", id="folder"),
    pytest.param("..\\outside.log", OUTSIDE, id="up-backslash"),
    pytest.param("../outside.log", OUTSIDE, id="up-slash"),
    pytest.param("logs/../../outside.log", OUTSIDE, id="down-and-up"),
    pytest.param("\\outside.log", OUTSIDE, id="leading-separator"),
    pytest.param("C:outside.log", OUTSIDE, id="drive"),
    pytest.param("\\\\?\\{run}\\outside.log", OUTSIDE, id="long-path-prefix"),
    pytest.param("NUL", "это имя устройства", id="nul"),
    pytest.param("com1.log", "это имя устройства", id="com1"),
]


@pytest.mark.parametrize("log_file,reason", REFUSED)
def test_a_log_file_outside_the_folder_or_on_the_programs_own_files_is_refused(lumenvik, run_folder,
                                                                               log_file, reason):
    log_file = log_file.replace("{run}", wine_path(run_folder))
    (lumenvik.folder / "logs").mkdir()
    exe = lumenvik.exe.read_bytes()
    start_with_log_file(lumenvik, log_file)

    messages = lumenvik.log.messages()
    assert ("WARN", f"logFile не подходит ({reason}), лог остаётся в Lumenvik.log: {log_file}") in messages
    texts = [message for _, message in messages]
    assert "Старт Lumenvik: полноэкранный зум" in texts
    assert texts[-1] == "Shutdown complete, overlay and capture released"
    # Nothing landed where the name pointed, and the setting is kept as written.
    assert json.loads(lumenvik.config.read_bytes().decode("utf-8"))["logFile"] == log_file
    assert lumenvik.exe.read_bytes() == exe
    assert (lumenvik.folder / "logs").is_dir() and not any((lumenvik.folder / "logs").iterdir())
    assert not (run_folder / "outside.log").exists()


@pytest.mark.parametrize("log_file", [
    pytest.param("logs/run<1>.log", id="angle-brackets"),
    pytest.param('logs\\?*|".log', id="wildcards-bar-quote"),
    pytest.param("logs\\" + "x" * 300 + ".log", id="name-too-long"),
])
def test_the_log_stays_in_the_default_file_when_the_file_cannot_be_made(lumenvik, log_file):
    start_with_log_file(lumenvik, log_file)

    messages = lumenvik.log.messages()
    texts = [message for _, message in messages]
    warnings = [i for i, t in enumerate(texts) if t.startswith("Не удалось открыть logFile")]
    assert len(warnings) == 1, texts
    warning = warnings[0]
    assert messages[warning][0] == "WARN"
    assert texts[warning].endswith("лог остаётся в Lumenvik.log: " + log_file), texts[warning]
    # The whole run is there, not only what came before the settings were read.
    assert warning < texts.index("Старт Lumenvik: полноэкранный зум")
    assert texts[-1] == "Shutdown complete, overlay and capture released"

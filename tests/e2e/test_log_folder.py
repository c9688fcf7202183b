"""A logFile below a folder of the program's folder: a missing folder is made; where it cannot
be made, the lines stay in the default log and a warning says why."""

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

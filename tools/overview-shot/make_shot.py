#!/usr/bin/env python3
"""The README's picture of the overview inset, made on the bench's virtual display:

  bench/session -- /usr/bin/python3 tools/overview-shot/make_shot.py [build]

Starts the demo game windowed at 1280x720 and Lumenvik with the overview on, switches the
magnifier on at 2x, waits until the inset has been drawn and writes the screen's top-right
quarter, where the inset is, at full size to docs/screenshots/overview-inset.png."""

import json
import os
import subprocess
import sys
import time
from pathlib import Path

repo = Path(__file__).resolve().parents[2]
build = Path(sys.argv[1] if len(sys.argv) > 1 else repo / "build").resolve()
os.environ["LUMENVIK_BUILD_DIR"] = str(build)
sys.path.insert(0, str(repo / "tests" / "e2e"))

from lumenvik_bench import DemoGame, LumenvikRun, click, mouse_move, press_chord  # noqa: E402

out = repo / "docs" / "screenshots" / "overview-inset.png"
folder = build / "overview-shot"
with DemoGame(folder / "game", "--windowed", "1280x720+320+180") as game:
    run = LumenvikRun(folder / "app")
    try:
        run.config.write_text(json.dumps({"gameProcess": "LumenvikDemoGame", "gameWindowTitle": "Lumenvik Demo Game",
                                          "stretchWindowed": False, "rememberView": False, "overview": True,
                                          "scalerMode": 0, "sharpness": 0}), encoding="utf-8")
        process = run.start()
        run.log.wait_for("Найдено окно игры")
        run.hide_settings_window()
        click(*game.screen_point(game.client[0] // 2, game.client[1] - 20))
        mouse_move(*game.screen_point(440, 260))
        press_chord("alt", "q")
        run.log.wait_for("Overview inset ")
        time.sleep(2)
        shot = folder / "screen.png"
        subprocess.run(["import", "-window", "root", str(shot)], check=True)
        subprocess.run(["convert", str(shot), "-crop", "960x540+960+0", "+repage", str(out)], check=True)
        run.quit()
        process.wait(timeout=30)
    finally:
        run.close()
print(out)

#!/usr/bin/env python3
"""Lumenvik's input figures, measured in one run under Wine on the bench's virtual display:

  bench/session -- /usr/bin/python3 tools/bench/input_bench.py build

With the demo game in an 800 x 600 window magnified at 2x, X-level input from xdotool:
- move to frame: the time from an injected relative mouse move (host clock, just before xdotool
  runs) to the tick that takes it, moves the arrow and draws the frame showing it (its
  "Cursor d=" log line), median of 50 moves, in milliseconds and in frames of the game's 60 Hz
  refresh; beside it the time the injecting xdotool takes to run, start to exit;
- main-thread time per injected click: the same delay for a click (its "Cursor click" line, after
  both events were injected and confirmed) minus the delay for a move, median of 20 clicks;
- CPU of the input hook thread (named "LumenvikInput") while the mouse moves at about 1000 events
  a second, against the same thread over the same time with the mouse still.
It is a benchmark: it prints figures and asserts nothing about them."""

import json
import os
import statistics
import subprocess
import sys
import time
from datetime import datetime
from pathlib import Path

build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
os.environ["LUMENVIK_BUILD_DIR"] = str(build)
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))

from lumenvik_bench import (DemoGame, LumenvikRun, click, keyboard_to_pointer_window, mouse_move,  # noqa: E402
                            press_chord, wait_until, xdotool)

WORK = build / "bench-runs" / "input"
CLK_TCK = os.sysconf("SC_CLK_TCK")
FRAME_MS = 1000 / 60


def log_time(line):
    return datetime.strptime(line[:23], "%Y-%m-%d %H:%M:%S.%f").timestamp()


def lines_with(run, text):
    return [line for line in run.log.lines() if text in line]


def delay_to_next(run, text, action, spent=None):
    """Host time before action to the log stamp of the next line containing text, in ms; the
    time the action itself took goes to spent."""
    before = len(lines_with(run, text))
    start = time.time()
    action()
    if spent is not None:
        spent.append((time.time() - start) * 1000)
    line = wait_until(lambda: len(lines_with(run, text)) > before and lines_with(run, text)[before], timeout=20,
                      interval=0.005, what=text)
    return (log_time(line) - start) * 1000


def hook_thread():
    """(pid, tid) of the host thread that runs Lumenvik's input hooks."""
    for proc in Path("/proc").iterdir():
        if not proc.name.isdigit():
            continue
        try:
            for task in (proc / "task").iterdir():
                if (task / "comm").read_text().strip() == "LumenvikInput":
                    return int(proc.name), int(task.name)
        except (FileNotFoundError, PermissionError, ProcessLookupError):
            continue
    return None


def thread_cpu(thread):
    """CPU seconds so far of one host thread."""
    pid, tid = thread
    fields = Path(f"/proc/{pid}/task/{tid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def describe(values):
    return f"median {statistics.median(values):.1f} ms (min {min(values):.1f}, max {max(values):.1f})"


def main():
    import shutil
    shutil.rmtree(WORK, ignore_errors=True)
    with DemoGame(WORK / "game", "--windowed", "800x600+100+100") as game:
        run = LumenvikRun(WORK / "app")
        try:
            run.config.write_text(json.dumps({"gameProcess": "LumenvikDemoGame", "gameWindowTitle": "Lumenvik Demo Game",
                                              "stretchWindowed": False, "rememberView": False}), encoding="utf-8")
            run.start()
            run.log.wait_for("Найдено окно игры")
            run.hide_settings_window()
            click(*game.screen_point(400, 580))
            keyboard_to_pointer_window()
            mouse_move(*game.screen_point(400, 300))
            press_chord("alt", "q")
            run.log.wait_for("Mapped cursor visual=")

            xdotool_runs = []
            moves = []
            for i in range(50):
                step = 8 if i % 2 == 0 else -8
                # The motion line is written at most every 200 ms.
                time.sleep(0.25)
                moves.append(delay_to_next(run, "Cursor d=", lambda: xdotool("mousemove_relative", "--", step, 0),
                                           xdotool_runs))
            clicks = []
            for _ in range(20):
                time.sleep(0.1)
                clicks.append(delay_to_next(run, "Cursor click", lambda: xdotool("click", 1)))

            thread = hook_thread()
            if thread:
                idle_before = thread_cpu(thread)
                time.sleep(5)
                idle = thread_cpu(thread) - idle_before
                # 5000 one-pixel moves back and forth from one xdotool process, paced near 1000 a second.
                storm = []
                for _ in range(2500):
                    storm += ["mousemove_relative", "--", "1", "0", "sleep", "0.0006",
                              "mousemove_relative", "--", "-1", "0", "sleep", "0.001"]
                busy_before = thread_cpu(thread)
                start = time.time()
                subprocess.run(["xdotool", *storm], check=True, stdin=subprocess.DEVNULL)
                seconds = time.time() - start
                busy = thread_cpu(thread) - busy_before
        finally:
            run.close()

    move = statistics.median(moves)
    floor = statistics.median(xdotool_runs)
    print(f"relative move to the frame showing the moved arrow: {describe(moves)}, "
          f"{move / FRAME_MS:.2f} frames at 60 Hz; the xdotool that injects it runs {floor:.1f} ms "
          f"({move / floor:.2f} x; the tick takes the move before xdotool has exited)")
    print(f"click to its injection done: {describe(clicks)}; main-thread time per click (down and up) "
          f"{statistics.median(clicks) - move:.1f} ms over a move")
    if not thread:
        print("hook thread CPU: no thread named LumenvikInput (this Wine does not pass thread names on)")
    else:
        rate = 5000 / seconds
        print(f"hook thread CPU with the mouse moving at {rate:.0f} events/s for {seconds:.1f} s: "
              f"{busy:.2f} s ({100 * busy / seconds:.1f} % of one core); mouse still for 5 s: {idle:.2f} s")


if __name__ == "__main__":
    main()

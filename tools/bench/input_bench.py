#!/usr/bin/env python3
"""Lumenvik's input figures, measured in one run under Wine on the bench's virtual display:

  bench/session -- /usr/bin/python3 tools/bench/input_bench.py build [--program OTHER/Lumenvik.exe]

With the demo game in an 800 x 600 window magnified at 2x, the settings window hidden, X-level
input from xdotool, and the program started with --bench-log:
- move to present: the time from an injected relative mouse move (host clock, just before xdotool
  runs) to the return of the Present of the first frame drawn after the tick took it (its "Bench
  move presented" line), median of 50 moves; beside it the time the injecting xdotool takes to
  run, start to exit, and the ratio;
- main thread per click: the main thread's own work for each click (down and up), summed over
  the ticks it spans, and the longest tick while it was in flight (its "Bench click" line),
  median of 20 clicks, against a 60 Hz refresh interval;
- extra actions per press: button events the game received beyond the two of each click;
- the CPU of the input hook thread (named "LumenvikInput") while the mouse moves at about 1000
  events a second, beside a bare low-level mouse hook that passes every event on (BareHook.exe,
  installed after the program's so that both see every event) over the same moves.
With --program, that program is measured instead of this build's (the tools and the game stay
this build's). A line that never comes is counted and the benchmark goes on. It prints figures and asserts
nothing about them."""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import time
from datetime import datetime
from pathlib import Path

arguments = argparse.ArgumentParser(description="Lumenvik's input figures")
arguments.add_argument("build", nargs="?", default="build")
arguments.add_argument("--program", help="another Lumenvik.exe to measure, with this build's tools and game")
options = arguments.parse_args()
build = Path(options.build).resolve()
os.environ["LUMENVIK_BUILD_DIR"] = str(build)
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))

from lumenvik_bench import (DemoGame, LumenvikRun, WinProcess, click, keyboard_to_pointer_window,  # noqa: E402
                            mouse_move, press_chord, wait_until, wine_path, xdotool)

WORK = build / "bench-runs" / ("input-other" if options.program else "input")
CLICK_COST = re.compile(r"Bench click main=([\d.]+) ms longest tick=([\d.]+) ms")
FRAME_MS = 1000 / 60


def log_time(line):
    return datetime.strptime(line[:23], "%Y-%m-%d %H:%M:%S.%f").timestamp()


def lines_with(run, text):
    return [line for line in run.log.lines() if text in line]


def delay_to_next(run, text, action, spent=None):
    """Host time before action to the log stamp of the next line containing text, in ms, and that
    line; the time the action itself took goes to spent. None when the line never comes."""
    before = len(lines_with(run, text))
    start = time.time()
    action()
    if spent is not None:
        spent.append((time.time() - start) * 1000)
    try:
        line = wait_until(lambda: len(lines_with(run, text)) > before and lines_with(run, text)[before], timeout=5,
                          interval=0.005, what=text)
    except TimeoutError:
        return None, None
    return (log_time(line) - start) * 1000, line


def named_thread(name, exe):
    """(pid, tid) of the host thread of that name (Wine passes thread descriptions on) in the
    process that runs the Windows program at path exe: other runs on the machine have threads of
    the same name."""
    names = [str(exe).lower(), wine_path(exe).lower()]
    for proc in Path("/proc").iterdir():
        if not proc.name.isdigit():
            continue
        try:
            cmdline = (proc / "cmdline").read_bytes()
            text = cmdline.replace(b"\0", b" ").decode(errors="replace").lower()
            if b"bwrap" in cmdline or not any(n in text for n in names):
                continue
            for task in (proc / "task").iterdir():
                if (task / "comm").read_text().strip() == name:
                    return int(proc.name), int(task.name)
        except (FileNotFoundError, PermissionError, ProcessLookupError, NotADirectoryError):
            continue
    return None


def thread_cpu(thread):
    """CPU seconds so far of one host thread, to the nanosecond (the scheduler's count)."""
    pid, tid = thread
    return int(Path(f"/proc/{pid}/task/{tid}/schedstat").read_text().split()[0]) / 1e9


def describe(values):
    return f"median {statistics.median(values):.1f} ms (min {min(values):.1f}, max {max(values):.1f})"


def button_count(game):
    return sum(1 for event in game.events() if event.startswith("button "))


def hook_figures(run):
    """CPU of the program's hook thread and of a bare hook over the same 5000 moves."""
    ours = named_thread("LumenvikInput", run.exe)
    if not ours:
        return "hook thread: no thread named LumenvikInput (this Wine does not pass thread names on)"
    bare_exe = build / "tools" / "BareHook.exe"
    bare = WinProcess(bare_exe, ["60"])
    try:
        reference = wait_until(lambda: named_thread("BareHook", bare_exe), timeout=20, what="the bare hook's thread")
        time.sleep(1)
        # 5000 one-pixel moves back and forth from one xdotool process, paced near 1000 a second.
        storm = []
        for _ in range(2500):
            storm += ["mousemove_relative", "--", "1", "0", "sleep", "0.0006",
                      "mousemove_relative", "--", "-1", "0", "sleep", "0.001"]
        before = [thread_cpu(ours), thread_cpu(reference)]
        start = time.time()
        subprocess.run(["xdotool", *storm], check=True, stdin=subprocess.DEVNULL)
        seconds = time.time() - start
        busy, floor = (thread_cpu(t) - b for t, b in zip((ours, reference), before))
    finally:
        bare.kill()
    rate = 5000 / seconds
    return (f"hook thread at 1000 events/s: {100 * busy / seconds:.1f} % of one core, bare hook "
            f"{100 * floor / seconds:.1f} %, ratio {busy / floor if floor > 0 else float('inf'):.2f} "
            f"({rate:.0f} events/s for {seconds:.1f} s)")


def main():
    import shutil
    shutil.rmtree(WORK, ignore_errors=True)
    with DemoGame(WORK / "game", "--windowed", "800x600+100+100") as game:
        run = LumenvikRun(WORK / "app", Path(options.program).resolve()) if options.program else \
            LumenvikRun(WORK / "app")
        try:
            run.config.write_text(json.dumps({"gameProcess": "LumenvikDemoGame", "gameWindowTitle": "Lumenvik Demo Game",
                                              "stretchWindowed": False, "rememberView": False}), encoding="utf-8")
            run.start("--bench-log")
            run.log.wait_for("Найдено окно игры")
            run.hide_settings_window()
            click(*game.screen_point(400, 580))
            keyboard_to_pointer_window()
            mouse_move(*game.screen_point(400, 300))
            press_chord("alt", "q")
            run.log.wait_for("Mapped cursor visual=")

            xdotool_runs = []
            presented = []
            missing = 0
            for i in range(50):
                step = 8 if i % 2 == 0 else -8
                # A move is measured at most every 200 ms (its "Cursor d=" line).
                time.sleep(0.25)
                delay, _ = delay_to_next(run, "Bench move presented",
                                         lambda: xdotool("mousemove_relative", "--", step, 0), xdotool_runs)
                if delay is None:
                    missing += 1
                else:
                    presented.append(delay)

            costs = []
            longest = []
            extra = 0
            for _ in range(20):
                time.sleep(0.1)
                before = button_count(game)
                _, line = delay_to_next(run, "Bench click", lambda: xdotool("click", 1))
                if line is None:
                    missing += 1
                    continue
                match = CLICK_COST.search(line)
                costs.append(float(match.group(1)))
                longest.append(float(match.group(2)))
                try:
                    wait_until(lambda: button_count(game) >= before + 2, timeout=5, what="the click in the game")
                except TimeoutError:
                    missing += 1
                time.sleep(0.1)
                extra += max(0, button_count(game) - before - 2)
            hook = hook_figures(run)
        finally:
            run.close()

    if presented:
        move = statistics.median(presented)
        floor = statistics.median(xdotool_runs)
        print(f"move to present: median {move:.1f} ms ({describe(presented)}, {move / FRAME_MS:.2f} refresh "
              f"intervals at 60 Hz; the xdotool that injects it runs {floor:.1f} ms, ratio {move / floor:.2f})")
    if costs:
        print(f"main thread per click: {statistics.median(costs):.2f} ms (median of {len(costs)}, down and up; "
              f"longest tick during a click median {statistics.median(longest):.2f} ms, max {max(longest):.2f}; "
              f"a 60 Hz refresh interval {FRAME_MS:.2f} ms, ratio {statistics.median(costs) / FRAME_MS:.2f})")
    print(f"extra actions per press: {extra / max(len(costs), 1):.2f} ({extra} extra button events over "
          f"{len(costs)} clicks; {missing} lines that never came)")
    print(hook)


if __name__ == "__main__":
    main()

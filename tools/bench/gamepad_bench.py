#!/usr/bin/env python3
"""How often Lumenvik asks XInput for gamepad 0 while magnifying with no pad connected (the bench
has none), measured in one run under Wine on the bench's virtual display:

  bench/session -- /usr/bin/python3 tools/bench/gamepad_bench.py build [--against OTHER/Lumenvik.exe]

The demo game in an 800 x 600 window is magnified at 2x for 10 s, the settings window hidden and
the mouse still; the program runs with Wine's xinput trace on, whose "XInputGetState" lines count
the calls (whichever XInput DLL the program uses, Wine builds them from one source). The
magnifying time runs from the program's "Zoom on" line to its "Zoom off" line. With --against,
that program is measured too, the two in turns, two spells each. It prints figures and asserts
nothing about them."""

import argparse
import os
import shutil
import sys
import time
from datetime import datetime
from pathlib import Path

arguments = argparse.ArgumentParser(description="Lumenvik's gamepad reads while magnifying")
arguments.add_argument("build", nargs="?", default="build")
arguments.add_argument("--against", help="another Lumenvik.exe measured in turns with this build's")
arguments.add_argument("--seconds", type=float, default=10.0, help="magnifying time per spell")
options = arguments.parse_args()
build = Path(options.build).resolve()
os.environ["LUMENVIK_BUILD_DIR"] = str(build)
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))

from lumenvik_bench import LUMENVIK_EXE, DemoGame, LumenvikRun, press_chord  # noqa: E402
from test_magnifier import focus, write_config  # noqa: E402

WORK = build / "bench-runs" / "gamepad"
SPELLS = 2


def log_time(line):
    return datetime.strptime(line[:23], "%Y-%m-%d %H:%M:%S.%f").timestamp()


def spell(game, name, exe, number):
    """(XInputGetState calls, seconds magnifying), or None with the reason printed."""
    run = LumenvikRun(WORK / f"{name}-{number}", exe)
    try:
        write_config(run, rememberView=False)
        process = run.start(env={"WINEDEBUG": "trace+xinput"})
        try:
            run.log.wait_for("Найдено окно игры")
            run.hide_settings_window()
            focus(game)
            press_chord("alt", "q")
            on = run.log.wait_for("Zoom on ")
            time.sleep(options.seconds)
            press_chord("alt", "w")
            off = run.log.wait_for("Zoom off")
            run.quit()
            process.wait()
        except (TimeoutError, AssertionError) as problem:
            print(f"{name} spell {number}: not measured ({problem})")
            return None
        calls = sum(1 for line in process.text().splitlines() if "XInputGetState" in line)
        return calls, log_time(off) - log_time(on)
    finally:
        run.close()


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    programs = [("this build", LUMENVIK_EXE)]
    if options.against:
        programs.append(("against", Path(options.against).resolve()))
    results = {name: [] for name, _ in programs}
    with DemoGame(WORK / "game", "--windowed", "800x600+100+100") as game:
        for number in range(1, SPELLS + 1):
            for name, exe in programs:
                result = spell(game, name.replace(" ", "-"), exe, number)
                if result:
                    results[name].append(result)
    for name, spells in results.items():
        if not spells:
            print(f"{name}: no spell measured")
            continue
        rates = ", ".join(f"{calls / seconds:.1f} ({calls} in {seconds:.1f} s)" for calls, seconds in spells)
        print(f"{name}: XInputGetState calls per second of magnifying with no pad: {rates}")


main()

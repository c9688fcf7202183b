#!/usr/bin/env python3
"""Lumenvik's figures, measured in one run under Wine on the bench's virtual display:

  bench/session -- /usr/bin/python3 tools/bench/run_benchmarks.py build

Prints, for a demo game in an 800 x 600 window:
- the time from the hotkey's WM_HOTKEY line to the first rendered frame (log time stamps),
  median of 10 switch-ons;
- the GDI copy cost of a 1920 x 1080 frame against a plain memcpy of the same bytes;
- the CPU used by Lumenvik.exe over 20 s with the game found and the magnifier off, against a
  Wine program that only waits 16 ms at a time;
- frames presented per second while magnifying the demo game, which animates at 60 fps.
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

from lumenvik_bench import (WINE, DemoGame, LumenvikRun, WinProcess, click, press_chord,  # noqa: E402
                            wait_until)

WORK = build / "bench-runs"
CLK_TCK = os.sysconf("SC_CLK_TCK")


def log_time(line):
    return datetime.strptime(line[:23], "%Y-%m-%d %H:%M:%S.%f")


def cpu_seconds(pid):
    """User and system time of one process so far."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def unix_pid(exe_name):
    """The host process that runs a Windows program (Wine runs each in a process of its own)."""
    out = subprocess.run(["pgrep", "-f", exe_name], capture_output=True, text=True).stdout.split()
    pids = [int(p) for p in out if Path(f"/proc/{p}/cmdline").exists()
            and exe_name.lower() in Path(f"/proc/{p}/cmdline").read_bytes().decode(errors="replace").lower()
            and b"bwrap" not in Path(f"/proc/{p}/cmdline").read_bytes()]
    return max(pids) if pids else None


def cpu_over(pid, seconds):
    before = cpu_seconds(pid)
    time.sleep(seconds)
    return cpu_seconds(pid) - before


def start_lumenvik(folder, game):
    run = LumenvikRun(folder)
    run.config.write_text(json.dumps({"gameProcess": "LumenvikDemoGame", "gameWindowTitle": "Lumenvik Demo Game",
                                      "stretchWindowed": False, "rememberView": False}), encoding="utf-8")
    process = run.start()
    run.log.wait_for("Найдено окно игры")
    click(*game.screen_point(400, 580))
    return run, process


def switch_on_latency(run, rounds=10):
    delays = []
    for i in range(1, rounds + 1):
        press_chord("alt", "q")
        hotkey = run.log.wait_for("WM_HOTKEY id=1", count=i)
        frame = run.log.wait_for("Rendered zoom frames=", count=i)
        delays.append((log_time(frame) - log_time(hotkey)).total_seconds() * 1000)
        press_chord("alt", "w")
        run.log.wait_for("Zoom off", count=i)
    return delays


def presented_fps(run):
    """Frames drawn per second between two of the render step's every-300th-frame lines."""
    press_chord("alt", "q")
    first = run.log.wait_for("Rendered zoom frames=300 ", timeout=120)
    second = run.log.wait_for("Rendered zoom frames=600 ", timeout=120)
    return 300 / (log_time(second) - log_time(first)).total_seconds()


def gdi_copy_figures():
    report = WORK / "gdi-copy.txt"
    process = WinProcess(build / "tools" / "GdiCopyBench.exe", output=report)
    process.wait(timeout=300)
    return report.read_text(errors="replace").strip()


def main():
    WORK.mkdir(parents=True, exist_ok=True)
    print("GDI copy of a 1920x1080 frame (GdiCopyBench):")
    print(gdi_copy_figures())

    with DemoGame(WORK / "game", "--windowed", "800x600+100+100") as game:
        run, process = start_lumenvik(WORK / "app", game)
        try:
            pid = wait_until(lambda: unix_pid("Lumenvik.exe"), what="Lumenvik's process")
            idle = cpu_over(pid, 20)
            reference = WinProcess(build / "tools" / "IdleReference.exe", ["40"])
            ref_pid = wait_until(lambda: unix_pid("IdleReference.exe"), what="the reference process")
            time.sleep(2)
            ref = cpu_over(ref_pid, 20)
            reference.kill()
            print(f"idle CPU over 20 s, game found, magnifier off: Lumenvik {idle:.3f} s, "
                  f"16 ms waiter {ref:.3f} s, ratio {idle / ref if ref > 0 else float('inf'):.2f}")

            delays = switch_on_latency(run)
            print(f"hotkey to first rendered frame, 10 switch-ons: median {statistics.median(delays):.0f} ms "
                  f"(min {min(delays):.0f}, max {max(delays):.0f})")

            print(f"frames presented per second while magnifying a 60 fps game: {presented_fps(run):.1f}")
        finally:
            run.close()
            process.kill()


if __name__ == "__main__":
    main()

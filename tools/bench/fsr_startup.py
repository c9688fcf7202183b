#!/usr/bin/env python3
"""What carrying the FSR 1 text costs Lumenvik under Wine, measured in one run on the bench's
virtual display:

  bench/session -- /usr/bin/python3 tools/bench/fsr_startup.py build

It builds, once, a second Lumenvik.exe without the FSR library (BUILD/bench-nofsr, the same
build type, tests left out), then prints:
- start-up: from the log's start banner to "Overlay renderer ready", median of 20 starts of each
  program, taken in turns;
- how long after "Overlay renderer ready" the FSR compile thread gave up (Wine's HLSL compiler
  rejects the library);
- frames presented per second while magnifying the demo game (animating at 60 fps) with FSR and
  sharpening asked for (scalerMode 2, sharpness 0.6) and with plain bilinear (scalerMode 0,
  sharpness 0), median of 3 runs of each in turns; under Wine both draw one bilinear pass.
It is a benchmark: it prints figures and asserts nothing about them."""

import json
import os
import shutil
import statistics
import subprocess
import sys
from datetime import datetime
from pathlib import Path

build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
os.environ["LUMENVIK_BUILD_DIR"] = str(build)
repo = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(repo / "tests" / "e2e"))

from lumenvik_bench import DemoGame, LumenvikRun, click, press_chord, wintool  # noqa: E402

WORK = build / "bench-runs" / "fsr"
READY = "Overlay renderer ready"
GAVE_UP = "D3DCompile ps_rcas failed"
ROUNDS = 20
FPS_ROUNDS = 3


def log_time(line):
    return datetime.strptime(line[:23], "%Y-%m-%d %H:%M:%S.%f")


def banner_time(log):
    # ==== Lumenvik start 2026-12-30 08:04:54.750 ====
    first = log.lines()[0]
    return datetime.strptime(first.split("start ", 1)[1][:23], "%Y-%m-%d %H:%M:%S.%f")


def build_without_fsr():
    """Lumenvik.exe built from the same sources with no FSR library to be found."""
    folder = build / "bench-nofsr"
    exe = folder / "Lumenvik.exe"
    empty = folder / "no-fsr-library"
    empty.mkdir(parents=True, exist_ok=True)
    cache = (build / "CMakeCache.txt").read_text()
    build_type = next((line.split("=", 1)[1] for line in cache.splitlines()
                       if line.startswith("CMAKE_BUILD_TYPE:")), "Release")
    subprocess.run(["cmake", "-S", str(repo), "-B", str(folder),
                    f"-DCMAKE_TOOLCHAIN_FILE={repo / 'cmake' / 'mingw-w64-x86_64.cmake'}",
                    f"-DCMAKE_BUILD_TYPE={build_type}", "-DLUMENVIK_BUILD_TESTS=OFF",
                    f"-DLUMENVIK_FSR_DIR={empty}"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(folder), "--target", "Lumenvik", "-j", str(os.cpu_count())],
                   check=True, stdout=subprocess.DEVNULL)
    return exe


def prepared_run(folder, exe, **config):
    shutil.rmtree(folder, ignore_errors=True)
    run = LumenvikRun(folder)
    shutil.copy2(exe, run.exe)
    settings = {"gameProcess": "LumenvikDemoGame", "gameWindowTitle": "Lumenvik Demo Game",
                "stretchWindowed": False, "rememberView": False}
    settings.update(config)
    run.config.write_text(json.dumps(settings), encoding="utf-8")
    return run


def quit_run(run, process):
    run.wait_for_message_window()
    run.quit()
    process.wait()
    run.close()


def one_start(folder, exe, wait_for_compile):
    """Milliseconds from the start banner to the renderer's ready line, and from that line to
    the compile thread's last failure line (None when not waited for)."""
    run = prepared_run(folder, exe, gameProcess="NoSuchGame", gameWindowTitle="No Such Game")
    process = run.start("--title", "No Such Game")
    ready = run.log.wait_for(READY)
    startup = (log_time(ready) - banner_time(run.log)).total_seconds() * 1000
    compile_end = None
    if wait_for_compile:
        compile_end = (log_time(run.log.wait_for(GAVE_UP)) - log_time(ready)).total_seconds() * 1000
    quit_run(run, process)
    return startup, compile_end


def presented_fps(game, exe, name, **config):
    """Frames drawn per second between two of the render step's every-300th-frame lines."""
    run = prepared_run(WORK / name, exe, **config)
    process = run.start()
    run.log.wait_for("Найдено окно игры")
    click(*game.screen_point(400, 580))
    press_chord("alt", "q")
    first = run.log.wait_for("Rendered zoom frames=300 ", timeout=120)
    second = run.log.wait_for("Rendered zoom frames=600 ", timeout=120)
    press_chord("alt", "w")
    quit_run(run, process)
    return 300 / (log_time(second) - log_time(first)).total_seconds()


def main():
    WORK.mkdir(parents=True, exist_ok=True)
    with_fsr = build / "Lumenvik.exe"
    without_fsr = build_without_fsr()

    # One start of each first, so that neither pays alone for a cold Wine.
    one_start(WORK / "warm-up-fsr", with_fsr, True)
    one_start(WORK / "warm-up-nofsr", without_fsr, False)
    startups = {"fsr": [], "nofsr": []}
    compiles = []
    for i in range(ROUNDS):
        startup, compile_end = one_start(WORK / f"fsr-{i}", with_fsr, True)
        startups["fsr"].append(startup)
        compiles.append(compile_end)
        startups["nofsr"].append(one_start(WORK / f"nofsr-{i}", without_fsr, False)[0])

    fsr = statistics.median(startups["fsr"])
    nofsr = statistics.median(startups["nofsr"])
    print(f"start banner to \"{READY}\", median of {ROUNDS} starts: with the FSR text {fsr:.0f} ms "
          f"(min {min(startups['fsr']):.0f}, max {max(startups['fsr']):.0f}), without {nofsr:.0f} ms "
          f"(min {min(startups['nofsr']):.0f}, max {max(startups['nofsr']):.0f}), ratio {fsr / nofsr:.2f}")
    print(f"\"{READY}\" to the compile thread's \"{GAVE_UP}\", median: {statistics.median(compiles):.0f} ms "
          f"(min {min(compiles):.0f}, max {max(compiles):.0f})")

    asked, plain = [], []
    with DemoGame(WORK / "game", "--windowed", "800x600+100+100") as game:
        for i in range(FPS_ROUNDS):
            asked.append(presented_fps(game, with_fsr, f"fps-fsr-{i}", scalerMode=2, sharpness=0.6))
            plain.append(presented_fps(game, with_fsr, f"fps-bilinear-{i}", scalerMode=0, sharpness=0.0))
    print(f"frames presented per second magnifying a 60 fps game, median of {FPS_ROUNDS} runs each: "
          f"FSR and sharpening asked for {statistics.median(asked):.1f} ({', '.join(f'{x:.1f}' for x in asked)}), "
          f"bilinear {statistics.median(plain):.1f} ({', '.join(f'{x:.1f}' for x in plain)}), "
          f"ratio {statistics.median(asked) / statistics.median(plain):.2f}")


if __name__ == "__main__":
    main()

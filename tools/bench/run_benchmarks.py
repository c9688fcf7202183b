#!/usr/bin/env python3
"""Lumenvik's figures, measured in one run under Wine on the bench's virtual display:

  bench/session -- /usr/bin/python3 tools/bench/run_benchmarks.py build [--against OTHER_BUILD]
                                                                      [--program OTHER/Lumenvik.exe]

Prints the machine (cores, Wine), then each figure on a line of its own that begins with its name
(main thread per frame, hotkey to first frame, idle CPU ratio, extra actions per press), with its
same-run reference and the ratio beside it:
- the GDI copy cost of a 1920 x 1080 frame on each path, against a plain memcpy (GdiCopyBench);
and for the demo game (animating at 60 fps) borderless at 1920 x 1080 and windowed at 1280 x 720:
- the CPU used by Lumenvik.exe over 20 s with the game found and the magnifier off, beside a
  Wine program that only waits 16 ms at a time and the same program owning one hidden window,
  over the same 20 s, and the ratios: first with the settings window shown (as start-up opens
  it), then hidden (the usual state);
- the time from each switch-on's WM_HOTKEY line to the first frame that switch-on rendered (log
  time stamps), 10 switch-ons: the first (which starts the capture) apart from the later ones
  (which reuse it), each beside the other;
- frames presented per second while magnifying, after the switch-on's 3 s boost window (during
  it every tick draws), and the main thread's time per presented frame (median, p99) over the
  same kind of 300-frame stretch, as the program logs it, against a 60 Hz refresh interval;
and for the demo game borderless at 1920 x 1080 magnified at 1x, where the moving square is
always in view, the same two figures;
and for the demo game borderless at 1920 x 1080 with --still (nothing in it ever changes):
- the frames presented over 10 s without input, from 1 s after the boost: the numbers of the
  frames that a zoom step logs at either end of that stretch, less the second step's own frame.
and for the demo game borderless at 1920 x 1080 at 2x with the overview inset off and on, in
turns (Alt+E between the spells), two spells each:
- frames presented per second and the main thread's time per presented frame, as above.
Every hotkey press of the switch-ons is matched with the actions it gave (WM_HOTKEY lines): one
that gave two, or none, is counted ("extra actions per press") and the run goes on.
With --program, that program is measured instead of this build's (the tools and the game stay
this build's). With --against, the later switch-ons' hotkey to first frame and the main-thread
figures of the animated 1920 x 1080 game come from this build's program and OTHER_BUILD's in
turns, three spells each, so that both see the same load.
With --only games, only the two animated games' figures (idle, hotkey to first frame, magnifying);
with --only against, only the turns with --against's program.
and for the demo game borderless at 1920 x 1080 at 2x, with --bench-log:
- the render steps that could not draw the wanted view from the latest copy (a view stall), and
  the longest run of them, during fast mouse sweeps across the game, beside the same during a
  pan with a key held.
With --only stalls, only those.
With --only idle, only the idle figures of the 1920 x 1080 game; with --against as well, this build's
program and OTHER_BUILD's in turns, two spells each.
With --only profiles, what several profiles cost beside one, against the 1920 x 1080 game: one
discovery tick with 1 and with 20 profiles (DiscoveryBench), and the idle figure with the
settings window hidden of a config.json with 20 profiles and of one with 1, in turns, two spells
each.
Every run writes into a fresh folder under build/bench-runs, so no figure can come from the log
of an earlier run. It is a benchmark: it prints figures and asserts nothing about them."""

import argparse
import json
import os
import shutil
import re
import statistics
import subprocess
import sys
import time
from datetime import datetime, timedelta
from pathlib import Path

arguments = argparse.ArgumentParser(description="Lumenvik's benchmark figures")
arguments.add_argument("build", nargs="?", default="build")
arguments.add_argument("--against", help="another build folder whose program is measured in turns with this one")
arguments.add_argument("--only", choices=["games", "idle", "overview", "features", "against", "stalls", "profiles"],
                       help="only this part of the figures (against: only the turns with --against's program)")
arguments.add_argument("--program", help="another Lumenvik.exe to measure, with this build's tools and game")
options = arguments.parse_args()
build = Path(options.build).resolve()
os.environ["LUMENVIK_BUILD_DIR"] = str(build)
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))

from lumenvik_bench import (WINE, DemoGame, LumenvikRun, WinProcess, click, press_chord,  # noqa: E402
                            press_key, wait_until, wine_path, xdotool)

BOOST = timedelta(milliseconds=3000)  # every tick draws for this long after a switch-on
GAMES = [("borderless 1920x1080", ["--borderless"]),
         ("windowed 1280x720", ["--windowed", "1280x720+100+100"])]
QUIET = timedelta(seconds=10)  # the stretch without input over which a still game is watched
RENDERED = re.compile(r"Rendered zoom frames=(\d+) ")
TIMING = re.compile(r"Main thread per presented frame: median ([\d.]+) ms p99 ([\d.]+) ms over (\d+) frames")


def log_time(line):
    return datetime.strptime(line[:23], "%Y-%m-%d %H:%M:%S.%f")


def cpu_seconds(pid):
    """CPU time of all threads of one process so far, to the nanosecond (the scheduler's count;
    /proc/PID/stat counts only 10 ms ticks, too coarse for an idle process)."""
    tasks = Path(f"/proc/{pid}/task")
    return sum(int((tasks / t / "schedstat").read_text().split()[0]) for t in os.listdir(tasks)) / 1e9


def unix_pid(exe):
    """The host process that runs the Windows program at path exe (Wine runs each in a process of
    its own). Matched by the program's full path, POSIX or Windows form, so that programs of the
    same name started elsewhere on the machine are never taken for it."""
    names = [str(exe).lower(), wine_path(exe).lower()]
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            cmdline = (entry / "cmdline").read_bytes()
        except OSError:
            continue
        text = cmdline.replace(b"\0", b" ").decode(errors="replace").lower()
        if b"bwrap" not in cmdline and any(name in text for name in names):
            found.append(int(entry.name))
    return max(found) if found else None


def cpu_over(pids, seconds):
    """CPU seconds each process used over the same stretch of time."""
    before = [cpu_seconds(pid) for pid in pids]
    time.sleep(seconds)
    return [cpu_seconds(pid) - b for pid, b in zip(pids, before)]


def wine_version():
    out = subprocess.run([WINE, "--version"], capture_output=True, text=True, stdin=subprocess.DEVNULL)
    return out.stdout.strip() or "unknown"


def line_after(log, start, matches, what, timeout=60):
    """The first log line from index start on for which matches(line) holds: (index, line)."""
    def found():
        lines = log.lines()
        for index in range(start, len(lines)):
            if matches(lines[index]):
                return index, lines[index]
        return None
    return wait_until(found, timeout, what=what)


def containing(text):
    return lambda line: text in line


def start_lumenvik(folder, game, exe=None, args=(), **settings):
    run = LumenvikRun(folder)
    exe = exe or options.program
    if exe:
        shutil.copy2(exe, run.exe)
    run.config.write_text(json.dumps({"gameProcess": "LumenvikDemoGame", "gameWindowTitle": "Lumenvik Demo Game",
                                      "stretchWindowed": False, "rememberView": False, **settings}),
                          encoding="utf-8")
    process = run.start(*args)
    run.log.wait_for("Найдено окно игры")
    click(*game.screen_point(game.client[0] // 2, game.client[1] - 20))
    return run, process


class Presses:
    """Hotkey presses against the actions the program took for them (its WM_HOTKEY lines, counted
    after its own repeat filter): a press that gave two, or none, is counted, not fatal."""

    def __init__(self):
        self.presses = 0
        self.extra = 0
        self.missing = 0

    def press(self, run, *chord):
        start = len(run.log.lines())
        press_chord(*chord)
        self.presses += 1
        return start

    def settle(self, run, start, end):
        actions = sum("WM_HOTKEY id=" in line for line in run.log.lines()[start:end])
        self.extra += max(0, actions - 1)
        self.missing += actions == 0


PRESSES = Presses()
FRAME_MS = 1000 / 60


def switch_on_latency(run, rounds=10):
    """Each switch-on paired with the first frame rendered after its own hotkey line: the first
    switch-on's (which starts the capture) and the later ones' (which reuse it)."""
    delays = []
    for _ in range(rounds):
        start = PRESSES.press(run, "alt", "q")
        try:
            at, hotkey = line_after(run.log, start, containing("WM_HOTKEY id=1"), "the switch-on's hotkey line",
                                    timeout=10)
            at, frame = line_after(run.log, at + 1, containing("Rendered zoom frames="),
                                   "the switch-on's first frame", timeout=10)
            delays.append((log_time(frame) - log_time(hotkey)).total_seconds() * 1000)
        except TimeoutError:
            delays.append(None)
        off = PRESSES.press(run, "alt", "w")
        PRESSES.settle(run, start, off)
        try:
            line_after(run.log, off, containing("Zoom off"), "the switch-off", timeout=10)
        except TimeoutError:
            pass
        time.sleep(0.3)  # the switch-off's own repeat filter and its line
        PRESSES.settle(run, off, len(run.log.lines()))
    return delays


def magnifying_figures(run, timeout=180):
    """The first main-thread timing summary after the boost window (it covers only frames after
    it), and the presented frames per second between two every-300th-frame lines after the boost
    (None when they do not come in time). A view that does not change is not drawn, so a game
    whose motion is mostly out of view takes long to present 300 frames: the wait is long, but it
    ends, and the magnifier is switched off whatever came."""
    start = PRESSES.press(run, "alt", "q")
    try:
        at, zoom_on = line_after(run.log, start, containing("Zoom on "), "the switch-on")
        PRESSES.settle(run, start, len(run.log.lines()))
        boost_end = log_time(zoom_on) + BOOST
        _, timing = line_after(run.log, at + 1, lambda line: TIMING.search(line), "a main-thread timing line",
                               timeout=timeout)
        median, p99, _ = TIMING.search(timing).groups()

        def steady_rendered(line):
            match = RENDERED.search(line)
            return match and int(match.group(1)) % 300 == 0 and log_time(line) >= boost_end

        try:
            first_at, first = line_after(run.log, at + 1, steady_rendered, "a 300th frame after the boost",
                                         timeout=timeout)
            frames = int(RENDERED.search(first).group(1))
            _, second = line_after(run.log, first_at + 1, containing(f"Rendered zoom frames={frames + 300} "),
                                   "the next 300th frame", timeout=timeout)
            fps = 300 / (log_time(second) - log_time(first)).total_seconds()
        except TimeoutError:
            fps = None
        backend = next((line.split("backend=")[1].split(" mode=")[0] for line in run.log.lines()
                        if "Capture ready backend=" in line), "unknown")
        return fps, float(median), float(p99), backend
    finally:
        press_chord("alt", "w")


def rate(fps):
    return "not measured (no two 300th-frame lines in time)" if fps is None else f"{fps:.1f}"


def zoom_step_frame(run):
    """Zooms in; the number and log time of the first frame that shows the new view."""
    start = len(run.log.lines())
    press_chord("alt", "q")
    at, _ = line_after(run.log, start, containing("Zoom in -> "), "the zoom step")
    _, line = line_after(run.log, at + 1, containing("Rendered zoom frames="), "the zoom step's frame")
    return int(RENDERED.search(line).group(1)), log_time(line)


def still_figures(run):
    """Frames presented with a still picture and no input over QUIET, from 1 s after the boost."""
    start = len(run.log.lines())
    press_chord("alt", "q")
    _, zoom_on = line_after(run.log, start, containing("Zoom on "), "the switch-on")
    quiet_from = log_time(zoom_on) + BOOST + timedelta(seconds=1)
    time.sleep(max(0.0, (quiet_from - datetime.now()).total_seconds()))
    first, first_at = zoom_step_frame(run)
    time.sleep(QUIET.total_seconds())
    second, second_at = zoom_step_frame(run)
    press_chord("alt", "w")
    return second - first - 1, (second_at - first_at).total_seconds()


def gdi_copy_figures(folder):
    report = folder / "gdi-copy.txt"
    process = WinProcess(build / "tools" / "GdiCopyBench.exe", output=report)
    process.wait(timeout=300)
    return report.read_text(errors="replace").strip()


def idle_cpu(lumenvik_pid, folder):
    """Lumenvik's CPU over 20 s, that of the reference waiter and that of the same waiter owning one
    hidden window (a copy under another name, so that its process is told apart), measured side by
    side so that all three see the same load of the machine."""
    bare = build / "tools" / "IdleReference.exe"
    windowed = folder / "IdleReferenceOneWindow.exe"
    shutil.copy2(bare, windowed)
    references = [WinProcess(bare, ["40"]), WinProcess(windowed, ["40", "window"])]
    try:
        for exe in (bare, windowed):
            wait_until(lambda: unix_pid(exe), what=f"the reference process {exe.name}")
        time.sleep(2)  # past the start, whose launcher processes share the name
        return cpu_over([lumenvik_pid, unix_pid(bare), unix_pid(windowed)], 20)
    finally:
        for reference in references:
            reference.kill()


def stop_lumenvik(run, process):
    # Ended through its own loop: a program killed from outside may still hold the
    # single-instance mutex when the next game's run starts, which would then just exit.
    try:
        run.quit()
        process.wait(timeout=30)
    except (AssertionError, TimeoutError):
        pass
    run.close()
    process.kill()


def reported(what, measure):
    """Runs one measurement; a program that misbehaves (a line that never comes) is reported and
    the benchmark goes on."""
    try:
        measure()
    except (TimeoutError, RuntimeError, AttributeError, ValueError, AssertionError, TypeError, OSError,
            statistics.StatisticsError) as failure:
        print(f"  {what}: not measured, {failure}")


def idle_figure(run, window, size, label=""):
    wait_until(lambda: unix_pid(run.exe), what="Lumenvik's process")
    time.sleep(2)
    busy, reference, windowed = idle_cpu(unix_pid(run.exe), run.folder)

    def ratio(a, b):
        return a / b if b > 0 else float('inf')
    print(f"idle CPU ratio, settings window {window}, {size}: "
          f"{ratio(busy, reference):.2f} ({label}over 20 s, game found, "
          f"magnifier off: Lumenvik {busy:.3f} s, beside it a Wine program that only waits 16 ms "
          f"at a time {reference:.3f} s; the same waiter owning one hidden window {windowed:.3f} s, "
          f"{ratio(windowed, reference):.2f} x the bare one, Lumenvik {ratio(busy, windowed):.2f} x it)")


def measure_idle(run, game, size, label=""):
    """Both idle figures: first with the settings window shown, as start-up opens it, then hidden."""
    def hide():
        run.hide_settings_window()
        # The game in front again, as a player leaves it.
        click(*game.screen_point(game.client[0] // 2, game.client[1] - 20))
        idle_figure(run, "hidden", size, label)
    reported("idle CPU, settings window shown", lambda: idle_figure(run, "shown", size, label))
    reported("idle CPU, settings window hidden", hide)


def in_turns(folder, programs, spells, measure):
    """Each (label, exe) of programs against the same borderless 1920 x 1080 demo game, one after
    the other and spells times over, so that all see the same load: measure(run, game, label, spell)."""
    with DemoGame(folder / "game", "--borderless") as game:
        for spell in range(spells):
            for index, (label, exe) in enumerate(programs):
                run, process = start_lumenvik(folder / f"spell-{spell}-program-{index}", game, exe)
                try:
                    measure(run, game, label, spell)
                finally:
                    stop_lumenvik(run, process)


def measure_idle_alone(folder, other=None):
    """The idle figures of the animated 1920 x 1080 game; with another build, this build's program
    and the other's in turns, two spells each."""
    programs = [("this build", None)] + ([(str(other), other / "Lumenvik.exe")] if other else [])
    print("\nidle CPU, demo game borderless 1920x1080" + (f", this build against {other}:" if other else ":"))
    in_turns(folder, programs, 2 if other else 1,
             lambda run, game, label, spell: measure_idle(run, game, "1920x1080",
                                                          f"{label}, spell {spell + 1}; " if other else ""))


def extra_profiles(count):
    """The settings of a config.json with count profiles: the demo game's and games not running."""
    return {"profiles": [{"profileName": f"Game {i}", "gameProcess": f"OtherGame{i}",
                          "gameWindowTitle": f"Other Game {i}", "zoomStart": 3.0} for i in range(1, count)]}


def measure_profiles(folder):
    print("\nprofiles, demo game borderless 1920x1080:")
    folder.mkdir(parents=True, exist_ok=True)
    with DemoGame(folder / "game", "--borderless") as game:
        def discovery():
            report = folder / "discovery.txt"
            WinProcess(build / "tools" / "DiscoveryBench.exe", ["200"], output=report).wait(timeout=300)
            print(report.read_text(errors="replace").strip())
        reported("discovery tick", discovery)
        for spell in range(2):
            for count in (1, 20):
                run, process = start_lumenvik(folder / f"spell-{spell}-profiles-{count}", game,
                                              **extra_profiles(count))

                def hidden():
                    run.hide_settings_window()
                    click(*game.screen_point(game.client[0] // 2, game.client[1] - 20))
                    idle_figure(run, "hidden", "1920x1080", f"{count} profile{'s' if count > 1 else ''}, "
                                                            f"spell {spell + 1}; ")
                try:
                    reported(f"idle CPU with {count} profiles", hidden)
                finally:
                    stop_lumenvik(run, process)


def measure_game(folder, name, args):
    print(f"\ndemo game {name}:")
    size = name.split()[-1]
    with DemoGame(folder / "game", *args) as game:
        run, process = start_lumenvik(folder / "app", game)
        try:
            def latency():
                delays = switch_on_latency(run)
                first, later = delays[0], [d for d in delays[1:] if d is not None]
                missing = sum(d is None for d in delays)
                if later:
                    reference = f"; the first switch-on {first:.0f} ms, ratio {statistics.median(later) / first:.2f}" \
                        if first else ""
                    print(f"hotkey to first frame, capture running, {size}: median {statistics.median(later):.0f} ms "
                          f"(min {min(later):.0f}, max {max(later):.0f} over {len(later)} switch-ons{reference})")
                if first is not None:
                    reference = f"; later ones' median {statistics.median(later):.0f} ms, ratio " \
                        f"{first / statistics.median(later):.2f}" if later else ""
                    print(f"hotkey to first frame, first switch-on, {size}: {first:.0f} ms (it starts the capture"
                          f"{reference})")
                if missing:
                    print(f"  switch-ons without their hotkey line or first frame: {missing}")

            def magnifying():
                fps, median, p99, backend = magnifying_figures(run)
                print(f"main thread per frame {size}: median {median:.2f} ms, p99 {p99:.2f} ms (a 60 Hz refresh "
                      f"interval {FRAME_MS:.2f} ms; ratio {median / FRAME_MS:.2f} and {p99 / FRAME_MS:.2f})")
                print(f"  capture backend: {backend}")
                print(f"  frames presented per second while magnifying a 60 fps game: {rate(fps)}")

            measure_idle(run, game, size)
            reported("hotkey to first frame", latency)
            reported("magnifying", magnifying)
        finally:
            stop_lumenvik(run, process)


def measure_still_game(folder):
    print("\ndemo game borderless 1920x1080, --still:")
    with DemoGame(folder / "game", "--borderless", "--still") as game:
        # Instant zoom steps: an eased step draws frames of its own, which are not the still
        # picture's.
        run, process = start_lumenvik(folder / "app", game, zoomAnimationMs=0)
        try:
            def still():
                presented, seconds = still_figures(run)
                print(f"  frames presented over {seconds:.1f} s without input, from 1 s after the boost "
                      f"(between two zoom steps, their own frames left out): {presented}")
            reported("still picture", still)
        finally:
            stop_lumenvik(run, process)


def measure_whole_view(folder):
    # At 2x the moving square is out of view about half the time, and a view that does not
    # change is not drawn again: at 1x every frame of the game is a new picture.
    print("\ndemo game borderless 1920x1080, magnified at 1x (the moving square always in view):")
    with DemoGame(folder / "game", "--borderless") as game:
        run, process = start_lumenvik(folder / "app", game, zoomStart=1.0)
        try:
            def whole():
                fps, median, p99, _ = magnifying_figures(run)
                print(f"  frames presented per second: {rate(fps)}; main-thread time per presented frame: "
                      f"median {median:.2f} ms, p99 {p99:.2f} ms")
            reported("whole view", whole)
        finally:
            stop_lumenvik(run, process)


def measure_overview(folder):
    # The inset shows the whole frame, so while it is on every change anywhere in the game is
    # drawn and the whole frame is copied: both the rate and the work per frame may differ.
    print("\ndemo game borderless 1920x1080 at 2x, the overview inset off and on in turns:")
    with DemoGame(folder / "game", "--borderless") as game:
        run, process = start_lumenvik(folder / "app", game, overview=False)
        figures = {False: [], True: []}
        try:
            for spell in range(4):
                shown = spell % 2 == 1
                if spell > 0:
                    start = len(run.log.lines())
                    press_chord("alt", "e")
                    line_after(run.log, start, containing("Overview on" if shown else "Overview off"),
                               "the overview hotkey")

                def one():
                    fps, median, p99, _ = magnifying_figures(run)
                    if fps is not None:
                        figures[shown].append((fps, median, p99))
                    print(f"  overview {'on ' if shown else 'off'}, spell {spell // 2 + 1}: {rate(fps)} frames per second, "
                          f"main thread median {median:.2f} ms, p99 {p99:.2f} ms")
                reported(f"overview {'on' if shown else 'off'}", one)
        finally:
            stop_lumenvik(run, process)
    if figures[False] and figures[True]:
        off, on = ([statistics.median(f[i] for f in figures[k]) for i in range(3)] for k in (False, True))
        print(f"  medians of the spells, off / on: {off[0]:.1f} / {on[0]:.1f} frames per second, main thread "
              f"{off[1]:.2f} / {on[1]:.2f} ms median, {off[2]:.2f} / {on[2]:.2f} ms p99; median ratio on / off "
              f"{on[1] / off[1]:.2f}")


def measure_against(folder, other):
    """The later switch-ons' hotkey to first frame and the main thread per presented frame of the
    animated 1920 x 1080 game, this build's program and the other's in turns."""
    programs = [("this build", build / "Lumenvik.exe"), (str(other), other / "Lumenvik.exe")]
    print(f"\nswitch-ons and main thread per presented frame, demo game borderless 1920x1080, this build against {other}:")
    figures = {label: [] for label, _ in programs}
    switch_ons = {label: [] for label, _ in programs}

    def spell_of(run, game, label, spell):
        def one():
            later = [d for d in switch_on_latency(run)[1:] if d is not None]
            switch_ons[label].extend(later)
            _, median, p99, _ = magnifying_figures(run)
            figures[label].append((median, p99))
            print(f"  {label}, spell {spell + 1}: later switch-ons median "
                  f"{statistics.median(later) if later else float('nan'):.0f} ms; main thread per frame "
                  f"median {median:.2f} ms, p99 {p99:.2f} ms")
        reported(label, one)

    in_turns(folder, programs, 3, spell_of)
    ours, theirs = (figures[label] for label, _ in programs)
    if ours and theirs:
        median_p99 = [statistics.median(p99 for _, p99 in f) for f in (ours, theirs)]
        median_median = [statistics.median(m for m, _ in f) for f in (ours, theirs)]
        print(f"  medians of the spells: this build {median_median[0]:.2f} / {median_p99[0]:.2f} ms, "
              f"{other.name} {median_median[1]:.2f} / {median_p99[1]:.2f} ms (median / p99); "
              f"p99 ratio {median_p99[1] / median_p99[0]:.2f}")
    ours, theirs = (switch_ons[label] for label, _ in programs)
    if ours and theirs:
        print(f"  later switch-ons, hotkey to first frame: this build median {statistics.median(ours):.0f} ms, "
              f"{other.name} {statistics.median(theirs):.0f} ms over {len(ours)} and {len(theirs)}; "
              f"ratio {statistics.median(theirs) / statistics.median(ours):.2f}")


# Each feature on against all of them off, the same game, one after the other in one run.
FEATURES = [
    ("off (bilinear, free zoom, instant steps)", {"scalerMode": 0, "sharpness": 0, "zoomAnimationMs": 0}),
    ("Nearest with pixel-exact zoom", {"scalerMode": 3, "sharpness": 0, "zoomAnimationMs": 0, "pixelExactZoom": True}),
    ("eased zoom steps (120 ms)", {"scalerMode": 0, "sharpness": 0, "zoomAnimationMs": 120}),
]


def measure_features(folder):
    # At 1x the moving square is always in view, and 1x of a frame the size of the monitor is the
    # whole scale 1 under pixel-exact zoom: the same view for each.
    print("\ndemo game borderless 1920x1080, animating, magnified at 1x: each feature on against off")
    with DemoGame(folder / "game", "--borderless") as game:
        for index, (label, settings) in enumerate(FEATURES):
            run, process = start_lumenvik(folder / f"feature-{index}", game, zoomStart=1.0, **settings)
            try:
                def one():
                    fps, median, p99, _ = magnifying_figures(run)
                    print(f"  {label}: {rate(fps)} frames per second, main thread per presented frame "
                          f"median {median:.2f} ms, p99 {p99:.2f} ms")
                reported(label, one)
            finally:
                stop_lumenvik(run, process)


STALL = re.compile(r"Bench view stalled (\d+) ticks over ([\d.]+) ms")
SWEEP_STEPS = 35
SWEEP_STEP_PX = 25  # mouse counts per step, 10 ms apart: 2.5 source pixels a millisecond at 2x


def stalls_during(run, move):
    """The view stalls the program logged while `move` ran, and until the view had settled after
    it: (ticks, longest ms, stalls)."""
    start = len(run.log.lines())
    move()
    time.sleep(0.5)
    found = [STALL.search(line) for line in run.log.lines()[start:]]
    found = [(int(m.group(1)), float(m.group(2))) for m in found if m]
    return sum(t for t, _ in found), max((ms for _, ms in found), default=0.0), len(found)


def sweep(step_px):
    """One fast mouse sweep: SWEEP_STEPS relative moves of step_px counts, 10 ms apart, in one xdotool run."""
    commands = []
    for _ in range(SWEEP_STEPS):
        commands += ["mousemove_relative", "--", step_px, 0, "sleep", 0.01]
    xdotool(*commands)


def measure_stalls(folder):
    print("\ndemo game borderless 1920x1080 at 2x: view stalls (render steps that could not draw the wanted "
          "view from the latest copy)")
    with DemoGame(folder / "game", "--borderless") as game:
        run, process = start_lumenvik(folder / "app", game, args=("--bench-log",))
        try:
            def figures():
                start = PRESSES.press(run, "alt", "q")
                line_after(run.log, start, containing("Mapped cursor visual="), "the switch-on")
                PRESSES.settle(run, start, len(run.log.lines()))
                # The game cursor from the bottom middle to the right, slowly, past the boost.
                for _ in range(22):
                    xdotool("mousemove_relative", "--", 20, 0)
                    time.sleep(0.05)
                time.sleep(3.0)
                # Leftwards and back, the view following all the way (its centre stays between 480
                # and 1440).
                ticks, longest, count = 0, 0.0, 0
                for step in (-SWEEP_STEP_PX, SWEEP_STEP_PX):
                    t, ms, n = stalls_during(run, lambda: sweep(step))
                    ticks, longest, count = ticks + t, max(longest, ms), count + n
                print(f"view stalls during a mouse sweep, 1920x1080 at 2x: {ticks} ticks, longest {longest:.1f} ms "
                      f"({count} stalls over two sweeps of {SWEEP_STEPS} steps of {SWEEP_STEP_PX} counts, 10 ms apart)")
                t, ms, n = stalls_during(run, lambda: press_key("Left", hold=0.5))
                print(f"view stalls during a key pan, 1920x1080 at 2x: {t} ticks, longest {ms:.1f} ms "
                      f"({n} stalls, the Left key held 0.5 s at the default pan speed)")
                press_chord("alt", "w")
            reported("view stalls", figures)
        finally:
            stop_lumenvik(run, process)


def print_presses():
    print(f"\nextra actions per press: {PRESSES.extra / max(PRESSES.presses, 1):.2f} ({PRESSES.extra} extra "
          f"over {PRESSES.presses} hotkey presses; {PRESSES.missing} presses without an action)")


def main():
    folder = build / "bench-runs" / datetime.now().strftime("%Y%m%d-%H%M%S-%f")
    folder.mkdir(parents=True)
    print(f"machine: {os.cpu_count()} cores, {wine_version()}; run folder {folder}")
    if options.only == "overview":
        measure_overview(folder / "overview")
        return
    if options.only == "features":
        measure_features(folder / "features")
        return
    if options.only == "against":
        if options.against:
            measure_against(folder / "against", Path(options.against).resolve())
        else:
            print("--only against needs --against OTHER-BUILD")
        return
    if options.only == "stalls":
        measure_stalls(folder / "stalls")
        return
    if options.only == "profiles":
        measure_profiles(folder / "profiles")
        return
    if options.only == "idle":
        measure_idle_alone(folder / "idle", Path(options.against).resolve() if options.against else None)
        return
    if options.only != "games":
        print("\nGDI copy of a 1920x1080 frame (GdiCopyBench):")
        print(gdi_copy_figures(folder))
    for index, (name, args) in enumerate(GAMES):
        measure_game(folder / f"game-{index}", name, args)
    if options.only == "games":
        print_presses()
        return
    measure_whole_view(folder / "whole-view")
    measure_still_game(folder / "still")
    measure_features(folder / "features")
    measure_overview(folder / "overview")
    measure_stalls(folder / "stalls")
    measure_profiles(folder / "profiles")
    if options.against:
        measure_against(folder / "against", Path(options.against).resolve())
    print_presses()


if __name__ == "__main__":
    main()

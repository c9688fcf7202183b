"""Fixture library for end-to-end tests: runs Windows programs under the bench's Wine, in a
private copy of the program's folder, and looks at what they do from outside (exit codes, the
log file, windows, messages, the screen); drives the X mouse and keyboard; runs the demo game."""

import contextlib
import os
import re
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

BUILD_DIR = Path(os.environ.get("LUMENVIK_BUILD_DIR", Path(__file__).resolve().parents[2] / "build"))
BENCH_DIR = Path(os.environ.get("LUMENVIK_BENCH_DIR", Path(__file__).resolve().parents[2] / "bench"))
WINE = str(BENCH_DIR / "wine")
LUMENVIK_EXE = BUILD_DIR / "Lumenvik.exe"
WINTOOL_EXE = BUILD_DIR / "tests" / "wintool.exe"
DEMO_GAME_EXE = BUILD_DIR / "tools" / "demo-game" / "LumenvikDemoGame.exe"
WINE_REG = "reg"  # Wine's own reg.exe, found on its path inside the prefix


def project_version():
    """The version the build was configured with: project(Lumenvik VERSION ...)."""
    cache = (BUILD_DIR / "CMakeCache.txt").read_text(encoding="utf-8")
    return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", cache, re.MULTILINE).group(1)

# Generous: a cold Wine start on a loaded two-core machine takes several seconds.
DEFAULT_TIMEOUT = 60.0


def wine_command(exe, *args):
    return [WINE, str(exe), *map(str, args)]


class WinProcess:
    """One Windows program started under Wine. Its output goes to a file, never to a pipe:
    Wine's own service processes, started by the first program of a session, inherit the
    program's descriptors and would hold a pipe open long after the program ended."""

    def __init__(self, exe, args=(), cwd=None, env=None, output=None):
        self.exe = Path(exe)
        full_env = dict(os.environ)
        full_env.update(env or {})
        self.output = open(output, "wb") if output else tempfile.TemporaryFile()
        self.popen = subprocess.Popen(
            wine_command(self.exe, *args), cwd=cwd, env=full_env,
            stdin=subprocess.DEVNULL, stdout=self.output, stderr=subprocess.STDOUT)

    def wait(self, timeout=DEFAULT_TIMEOUT):
        """Exit code of the program; raises TimeoutError when it is still running."""
        try:
            return self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired as exc:
            raise TimeoutError(f"{self.exe.name} still running after {timeout} s") from exc

    def text(self):
        """What the program printed so far."""
        self.output.flush()
        self.output.seek(0)
        return self.output.read().decode("utf-8", "replace")

    def running(self):
        return self.popen.poll() is None

    def program_pid(self):
        """The host process that runs the program itself: the launcher's own process or one
        under it (the sandbox and Wine's loader start it as a child), never one found elsewhere."""
        def children(pid):
            try:
                return [int(c) for t in Path(f"/proc/{pid}/task").iterdir()
                        for c in (t / "children").read_text().split()]
            except (FileNotFoundError, ProcessLookupError):
                return []

        def runs_program(pid):
            try:
                first = Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")[0]
            except (FileNotFoundError, ProcessLookupError):
                return False
            return first.decode("utf-8", "replace").replace("\\", "/").endswith(self.exe.name)

        def find():
            pending = [self.popen.pid]
            while pending:
                pid = pending.pop(0)
                if runs_program(pid):
                    return pid
                pending += children(pid)
            return None
        return wait_until(find, what=f"the host process of {self.exe.name}")

    def kill(self):
        if self.running():
            self.popen.kill()
            try:
                self.popen.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass


def wine_path(path):
    """The Windows name of a host path (Wine's Z: drive is the host's root)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def wintool(*args, timeout=DEFAULT_TIMEOUT):
    """Runs the window helper inside the same prefix; returns (exit code, its output)."""
    process = WinProcess(WINTOOL_EXE, args)
    try:
        code = process.wait(timeout)
    finally:
        process.kill()
    return code, process.text()


def overlay_visible():
    """Whether the magnifier's overlay window is shown."""
    code, out = wintool("list-windows", "LumenvikOverlay")
    assert code == 0 and out.strip(), out
    return out.split()[1] == "1"


def wait_until(predicate, timeout=DEFAULT_TIMEOUT, interval=0.1, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class LogFile:
    """The program's log, read as UTF-8 whenever asked."""

    def __init__(self, path):
        self.path = Path(path)

    def raw(self):
        try:
            return self.path.read_bytes()
        except FileNotFoundError:
            return b""

    def text(self):
        return self.raw().decode("utf-8")

    def lines(self):
        return [line for line in self.text().split("\r\n") if line]

    def messages(self):
        """(level, message) of every log line, banners left out."""
        out = []
        for line in self.lines():
            if line.startswith("===="):
                continue
            # 2025-03-07 14:05:09.042 [WARN] message
            level_end = line.find("] ", 24)
            out.append((line[25:level_end], line[level_end + 2:]))
        return out

    def wait_for(self, text, timeout=DEFAULT_TIMEOUT, count=1):
        """Waits until count lines contain text (a later run appends to the same log); returns
        the last of them."""
        def found():
            lines = [line for line in self.lines() if text in line]
            return lines[count - 1] if len(lines) >= count else None
        return wait_until(found, timeout, what=f"log line {text!r} (x{count}) in {self.path}")


class LumenvikRun:
    """A private copy of the program's folder: its own exe, config.json and log. Without a source
    the folder already holds the exe (unpacked from the zip)."""

    def __init__(self, folder, source=LUMENVIK_EXE):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.exe = self.folder / "Lumenvik.exe"
        if source:
            shutil.copy2(source, self.exe)
        self.log = LogFile(self.folder / "Lumenvik.log")
        self.config = self.folder / "config.json"
        self.processes = []

    def start(self, *args, env=None):
        """The program with args; env adds to (or replaces) variables of this environment."""
        process = WinProcess(self.exe, args, cwd=self.folder, env=env)
        self.processes.append(process)
        return process

    def wait_for_message_window(self, timeout=DEFAULT_TIMEOUT):
        """Handle and process id of the running instance's message-only window."""
        def found():
            code, out = wintool("find-message", "LumenvikMessage")
            return out.split() if code == 0 else None
        return wait_until(found, timeout, interval=0.3, what="the LumenvikMessage window")

    def settings_window(self):
        """(handle, visible, left, top, right, bottom) of the settings window, or None."""
        code, out = wintool("list-windows", "LumenvikSettings")
        rows = [line.split() for line in out.splitlines()] if code == 0 else []
        return (int(rows[0][0], 16), rows[0][1] == "1", *map(int, rows[0][2:6])) if rows else None

    def hide_settings_window(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the settings window that start-up opens and closes it as Hide does, so that
        it does not cover the game."""
        wait_until(lambda: (self.settings_window() or (0, False))[1], timeout, interval=0.3,
                   what="the settings window")
        assert wintool("post-window", "LumenvikSettings", 0x0010, 0, 0)[0] == 0  # WM_CLOSE
        wait_until(lambda: self.settings_window() is None, timeout, interval=0.3,
                   what="the settings window to close")

    def quit(self, code=0):
        """Ends the main loop the way requestExit does: WM_QUIT on the window's thread."""
        status, _ = wintool("post-thread-quit", "LumenvikMessage", code)
        assert status == 0, "no LumenvikMessage window to post WM_QUIT to"

    def close(self):
        for process in self.processes:
            process.kill()


@contextlib.contextmanager
def system_dpi(dpi):
    """The system's DPI for the programs started meanwhile (Wine reads LogPixels when a program
    starts); the earlier value is put back afterwards."""
    key = r"HKCU\Control Panel\Desktop"
    before = WinProcess(WINE_REG, ["query", key, "/v", "LogPixels"])
    had_value = before.wait() == 0
    old = next((line.split()[-1] for line in before.text().splitlines() if "LogPixels" in line), None)
    assert WinProcess(WINE_REG, ["add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"]).wait() == 0
    try:
        yield
    finally:
        if had_value and old is not None:
            WinProcess(WINE_REG, ["add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(int(old, 0)), "/f"]).wait()
        else:
            WinProcess(WINE_REG, ["delete", key, "/v", "LogPixels", "/f"]).wait()


def component_test_at_dpi(name, dpi, marker, gtest_filter=None):
    """Runs the component test executable `name` with the system at `dpi`; it must print
    `marker` (proof that it saw that DPI) and pass."""
    with system_dpi(dpi):
        test = WinProcess(BUILD_DIR / "tests" / f"{name}.exe", [f"--gtest_filter={gtest_filter}"] if gtest_filter else [])
        code = test.wait()
        assert marker in test.text(), test.text()
        assert code == 0, test.text()


# Binary PPM: "P6", width, height and maximum value, separated by white space or comments,
# then one white-space byte before the pixels.
_PPM_GAP = rb"(?:\s|#[^\n]*\n)+"
PPM_HEADER = re.compile(rb"P6" + _PPM_GAP + rb"(\d+)" + _PPM_GAP + rb"(\d+)" + _PPM_GAP + rb"(\d+)\s")


class Screenshot:
    """The whole X screen at one moment, as RGB triples (ImageMagick's import of the root window)."""

    def __init__(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True,
                              check=True, timeout=DEFAULT_TIMEOUT, stdin=subprocess.DEVNULL).stdout
        header = PPM_HEADER.match(data)
        assert header and header.group(3) == b"255", data[:40]
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self._pixels = data[header.end():]
        assert len(self._pixels) == 3 * self.width * self.height, "short screenshot"

    def pixel(self, x, y):
        assert 0 <= x < self.width and 0 <= y < self.height, (x, y)
        i = 3 * (y * self.width + x)
        return tuple(self._pixels[i:i + 3])


# Input through the X server, the way a user's mouse and keyboard arrive; the short pauses let
# Wine see a press and its release as separate events.
def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, timeout=DEFAULT_TIMEOUT,
                   stdin=subprocess.DEVNULL)


def mouse_move(x, y):
    xdotool("mousemove", x, y)
    time.sleep(0.05)


def click(x, y, button=1, hold=0.05):
    """X button numbers: 1 left, 2 middle, 3 right, 4/5 wheel up/down, 6/7 wheel left/right,
    8/9 back/forward."""
    mouse_move(x, y)
    xdotool("mousedown", button)
    time.sleep(hold)
    xdotool("mouseup", button)
    time.sleep(0.05)


def keyboard_to_pointer_window():
    """Gives the X keyboard focus to the window under the pointer, as a desktop gives it to the
    window the user clicked. The bench's X server has no window manager, so keys would otherwise
    go to whatever window lies under the pointer, the overlay included."""
    out = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True, check=True,
                         timeout=DEFAULT_TIMEOUT, stdin=subprocess.DEVNULL).stdout
    window = re.search(r"^WINDOW=(\d+)$", out, re.MULTILINE).group(1)
    assert window != "0", "no window under the pointer to give the keyboard to"
    xdotool("windowfocus", window)


def press_key(name, hold=0.1):
    """An X key name such as a, Left or F5."""
    xdotool("keydown", name)
    time.sleep(hold)
    xdotool("keyup", name)
    time.sleep(0.05)


READY_LINE = re.compile(r"^ready hwnd=0x([0-9A-F]+) client=(\d+)x(\d+) origin=(-?\d+),(-?\d+)$")


class DemoGame:
    """LumenvikDemoGame under Wine with its report file in folder; waits for the ready line.
    With process_name, a copy of it in folder under that name runs instead. Use as a context
    manager so the game ends with the test."""

    def __init__(self, folder, *args, timeout=DEFAULT_TIMEOUT, process_name=None):
        folder = Path(folder)
        folder.mkdir(parents=True, exist_ok=True)
        exe = DEMO_GAME_EXE
        if process_name:
            exe = folder / f"{process_name}.exe"
            shutil.copy2(DEMO_GAME_EXE, exe)
        self.report = folder / "demo-game-report.txt"
        self.report.unlink(missing_ok=True)
        self.process = WinProcess(exe, [*args, "--report", wine_path(self.report)], cwd=folder)
        try:
            match = wait_until(self._ready, timeout, what="the demo game's ready line")
        except BaseException:
            self.close()
            raise
        self.hwnd = int(match.group(1), 16)
        self.client = (int(match.group(2)), int(match.group(3)))
        self.origin = (int(match.group(4)), int(match.group(5)))

    def _ready(self):
        lines = self.lines()
        if lines:
            match = READY_LINE.match(lines[0])
            assert match, f"first report line is not a ready line: {lines[0]!r}"
            return match
        if not self.process.running():
            raise RuntimeError(f"the demo game ended with {self.process.popen.returncode} before it was ready")
        return None

    def lines(self):
        try:
            text = self.report.read_text()
        except FileNotFoundError:
            return []
        # Only whole lines: the game may be writing the last one right now.
        return text.split("\n")[:-1]

    def events(self):
        """Every report line after the ready line."""
        return self.lines()[1:]

    def wait_for_events(self, count, timeout=10.0):
        """The first count events, once there are that many."""
        return wait_until(lambda: len(self.events()) >= count and self.events()[:count], timeout,
                          what=f"{count} demo game events")

    def screen_point(self, x, y):
        """Screen position of client pixel (x, y)."""
        return (self.origin[0] + x, self.origin[1] + y)

    def close(self):
        self.process.kill()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def press_chord(*names, hold=0.1):
    """Keys pressed one after another and released in reverse order, e.g. press_chord("alt", "q")."""
    for name in names:
        xdotool("keydown", name)
        time.sleep(hold)
    for name in reversed(names):
        xdotool("keyup", name)
        time.sleep(hold)
    time.sleep(0.05)

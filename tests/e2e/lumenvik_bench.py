"""Fixture library for end-to-end tests: runs Windows programs under the bench's Wine, in a
private copy of the program's folder, and looks at what they do from outside (exit codes, the
log file, windows, messages)."""

import os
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

    def kill(self):
        if self.running():
            self.popen.kill()
            try:
                self.popen.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass


def wintool(*args, timeout=DEFAULT_TIMEOUT):
    """Runs the window helper inside the same prefix; returns (exit code, its output)."""
    process = WinProcess(WINTOOL_EXE, args)
    try:
        code = process.wait(timeout)
    finally:
        process.kill()
    return code, process.text()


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

    def wait_for(self, text, timeout=DEFAULT_TIMEOUT):
        """Waits for a line containing text; returns that line."""
        def found():
            return next((line for line in self.lines() if text in line), None)
        return wait_until(found, timeout, what=f"log line {text!r} in {self.path}")


class LumenvikRun:
    """A private copy of the program's folder: its own exe, config.json and log."""

    def __init__(self, folder):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.exe = self.folder / "Lumenvik.exe"
        shutil.copy2(LUMENVIK_EXE, self.exe)
        self.log = LogFile(self.folder / "Lumenvik.log")
        self.config = self.folder / "config.json"
        self.processes = []

    def start(self, *args):
        process = WinProcess(self.exe, args, cwd=self.folder)
        self.processes.append(process)
        return process

    def wait_for_message_window(self, timeout=DEFAULT_TIMEOUT):
        """Handle and process id of the running instance's message-only window."""
        def found():
            code, out = wintool("find-message", "LumenvikMessage")
            return out.split() if code == 0 else None
        return wait_until(found, timeout, interval=0.3, what="the LumenvikMessage window")

    def quit(self, code=0):
        """Ends the main loop the way requestExit does: WM_QUIT on the window's thread."""
        status, _ = wintool("post-thread-quit", "LumenvikMessage", code)
        assert status == 0, "no LumenvikMessage window to post WM_QUIT to"

    def close(self):
        for process in self.processes:
            process.kill()

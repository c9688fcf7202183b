"""The bench's session as the test runner sees it: a program's output is a pipe the runner
reads to its end, so nothing the program leaves behind may keep that pipe open. Runs in a
session of its own (tests/CMakeLists.txt), where it is the first program that makes a window."""

import subprocess

from lumenvik_bench import DEFAULT_TIMEOUT, WINE, WINTOOL_EXE, wine_command


def test_the_output_of_the_first_program_with_a_window_ends_with_it():
    # Another program of the prefix running meanwhile, as the parallel tests are; it makes no window.
    other = subprocess.Popen([WINE, "cmd", "/c", "set /p x="], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        done = subprocess.run(wine_command(WINTOOL_EXE, "monitors"), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=DEFAULT_TIMEOUT)
        assert done.returncode == 0, done.stdout + done.stderr
    finally:
        other.kill()
        other.wait()

import re
import shutil

import pytest

from lumenvik_bench import BUILD_DIR, LumenvikRun


@pytest.fixture
def run_folder(request):
    """A fresh folder under the build tree, named after the test."""
    name = re.sub(r"[^A-Za-z0-9_.-]", "_", request.node.nodeid.split("::", 1)[-1])
    folder = BUILD_DIR / "e2e-runs" / request.node.module.__name__ / name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


@pytest.fixture
def lumenvik(run_folder):
    run = LumenvikRun(run_folder / "app")
    yield run
    run.close()

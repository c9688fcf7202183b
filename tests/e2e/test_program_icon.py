"""The program's icon in the settings window (and so in the tray) at the system's icon sizes of
every usual DPI: the component test run with the system at 96, 120, 144 and 192 dpi."""

import pytest

from lumenvik_bench import BUILD_DIR, WinProcess, system_dpi


@pytest.mark.parametrize("dpi", [96, 120, 144, 192])
def test_each_dpi_gets_the_image_drawn_for_its_icon_sizes(dpi):
    with system_dpi(dpi):
        test = WinProcess(BUILD_DIR / "tests" / "ProgramIconTest.exe")
        code = test.wait()
        assert f"icons at {dpi} dpi" in test.text(), test.text()
        assert code == 0, test.text()

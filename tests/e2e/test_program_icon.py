"""The program's icon in the settings window (and so in the tray) at the system's icon sizes of
every usual DPI: the component test run with the system at 96, 120, 144 and 192 dpi."""

import pytest

from lumenvik_bench import component_test_at_dpi


@pytest.mark.parametrize("dpi", [96, 120, 144, 192])
def test_each_dpi_gets_the_image_drawn_for_its_icon_sizes(dpi):
    component_test_at_dpi("ProgramIconTest", dpi, f"icons at {dpi} dpi")

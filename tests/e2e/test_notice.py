"""The notice bar laid out from its text at the usual DPIs: the component test run once more with
the system at 120 and at 144 dpi (the plain run has 96)."""

import pytest

from lumenvik_bench import component_test_at_dpi


@pytest.mark.parametrize("dpi", [120, 144])
def test_each_notice_fits_its_bar_at_other_dpis(dpi):
    component_test_at_dpi("NoticeWindowTest", dpi, f"notice at {dpi} dpi")

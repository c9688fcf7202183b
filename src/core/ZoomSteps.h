#pragma once

// One zoom step up (+1) or down (-1): below zoomMin lands on zoomMin, above zoomMax on zoomMax.
float steppedZoom(float zoom, int direction, float zoomStep, float zoomMin, float zoomMax);

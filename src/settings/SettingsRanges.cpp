#include "settings/SettingsRanges.h"

#include <cfloat>
#include <cmath>
#include <iterator>

namespace {

using S = MagnifierSettings;

// A bound that names another field follows that field's row.
constexpr NumberRange kRanges[] = {
    {"zoomMin", &S::zoomMin, 1.0f, 16.0f},
    {"zoomMax", &S::zoomMax, 1.0f, 16.0f, &S::zoomMin},
    {"zoomStep", &S::zoomStep, 0.1f, 2.0f},
    {"zoomStart", &S::zoomStart, 1.0f, 16.0f, &S::zoomMin, &S::zoomMax},
    {"panSpeedMin", &S::panSpeedMin, 50.0f, 2000.0f},
    {"panSpeedMax", &S::panSpeedMax, 50.0f, 8000.0f, &S::panSpeedMin},
    {"panSpeedStep", &S::panSpeedStep, 25.0f, 600.0f},
    {"panSpeed", &S::panSpeed, 50.0f, 8000.0f, &S::panSpeedMin, &S::panSpeedMax},
    {"mouseSensitivity", &S::mouseSensitivity, 0.2f, 4.0f},
    {"sharpness", &S::sharpness, 0.0f, 1.0f},
    {"cursorScale", &S::cursorScale, 0.6f, 4.0f},
    {"cursorOutlinePx", &S::cursorOutlinePx, 0.5f, 8.0f},
    {"lastZoom", &S::lastZoom, 1.0f, 16.0f, &S::zoomMin, &S::zoomMax},
    {"lastCenterU", &S::lastCenterU, 0.0f, 1.0f},
    {"lastCenterV", &S::lastCenterV, 0.0f, 1.0f},
    {"zoomAnimationMs", &S::zoomAnimationMs, 0.0f, 500.0f},
};

}  // namespace

std::span<const NumberRange> numberRanges() { return kRanges; }

const NumberRange& numberRange(NumberSetting field) {
    for (const NumberRange& row : kRanges)
        if (row.field == field) return row;
    // Every float of the record has a row (the table test checks), so this is never reached.
    return kRanges[0];
}

std::optional<float> finiteSetting(double value) {
    // Tested before the conversion, which is undefined for a double beyond the float range.
    if (!(std::fabs(value) <= FLT_MAX)) return std::nullopt;
    // Adding +0 turns -0 into 0, which the fields show as "0.00" rather than "-0.00".
    return static_cast<float>(value) + 0.0f;
}

float clampIntoRange(float value, float low, float high) {
    // Written so that a NaN fails the first test.
    if (!(value >= low)) return low;
    if (value > high) return high;
    return value;
}

namespace {

float clampRow(const NumberRange& row, float value, const MagnifierSettings& settings) {
    const float low = row.lowField ? settings.*row.lowField : row.low;
    const float high = row.highField ? settings.*row.highField : row.high;
    return clampIntoRange(value, low, high);
}

}  // namespace

float clampSetting(NumberSetting field, float value, const MagnifierSettings& settings) {
    return clampRow(numberRange(field), value, settings);
}

float clampSetting(NumberSetting field, float value) {
    const NumberRange& row = numberRange(field);
    return clampIntoRange(value, row.low, row.high);
}

void clampNumberSettings(MagnifierSettings& settings) {
    for (const NumberRange& row : kRanges) settings.*row.field = clampRow(row, settings.*row.field, settings);
}

float clampZoomFactor(float zoom, const MagnifierSettings& settings) {
    return clampIntoRange(zoom, settings.zoomMin, settings.zoomMax);
}

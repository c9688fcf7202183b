#pragma once

#include "settings/MagnifierSettings.h"

#include <optional>
#include <span>

using NumberSetting = float MagnifierSettings::*;

// The range of one number setting, shared by the reader, the settings window and applying.
// A bound may be the value of another setting, whose row comes earlier, so that it is already
// in range when this row is clamped.
struct NumberRange {
    const char* key;  // as in config.json
    NumberSetting field;
    float low;  // the bounds where no field names them
    float high;
    NumberSetting lowField = nullptr;  // when set, the low bound is this field's value
    NumberSetting highField = nullptr;
};

// Every float setting, in clamping order.
std::span<const NumberRange> numberRanges();
const NumberRange& numberRange(NumberSetting field);

// The one rule for a number typed or read: a finite float, -0 taken as 0. NaN, an infinity and
// a value beyond the float range (1e40) are no setting; the caller keeps the previous value.
std::optional<float> finiteSetting(double value);

// value brought into [low, high]: below low (or NaN) gives low, otherwise at most high. When
// low lies above high, low wins.
float clampIntoRange(float value, float low, float high);

// value brought into the field's range, with the bounds that name other fields read from
// `settings`.
float clampSetting(NumberSetting field, float value, const MagnifierSettings& settings);

// value brought into the field's own bounds, for a setting whose range names no other field.
float clampSetting(NumberSetting field, float value);

// Every row, in order.
void clampNumberSettings(MagnifierSettings& settings);

// A zoom factor inside [zoomMin, zoomMax] of clamped settings.
float clampZoomFactor(float zoom, const MagnifierSettings& settings);

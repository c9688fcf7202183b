/*
 * Turns polled input into zoom steps and a pan distance, and changes the pan speed on request.
 * While cursor steering is on, the distance moves the game cursor; otherwise it moves the view
 * centre directly and marks the view dirty. A speed change is stored in the same settings that the
 * pan reads, so the next pan already uses it.
 */
#include "app/MagnifierApp.h"

#include "core/CursorMotion.h"
#include "core/PanSpeed.h"
#include "core/Ticks.h"
#include "settings/SettingsWriter.h"
#include "text/Log.h"
#include "text/UiText.h"

#include <cwchar>
#include <string>

namespace {

constexpr uint32_t kMotionLogIntervalMs = 200;
constexpr uint32_t kSpeedNoticeMs = 1000;

// The speed notice: the UI text's "%.0f" replaced by the speed.
std::wstring speedNoticeText(float panSpeed) {
    wchar_t number[48];
    // The longest finite float prints as 39 digits and a sign, so 48 characters hold it.
    std::swprintf(number, 48, L"%.0f", static_cast<double>(panSpeed));
    std::wstring text = uiText(83);
    const size_t at = text.find(L"%.0f");
    if (at != std::wstring::npos) text.replace(at, 4, number);
    return text.substr(0, 47);
}

}  // namespace

void MagnifierApp::pan(float dt) {
    if (!zoomOn || !view.sourceSize.known()) {
        inputHooks.pollPanInput();
        return;
    }
    const PanInput input = inputHooks.pollPanInput();
    // The steps are applied before the motion, since the distances below are divided by the zoom
    // they leave.
    for (int32_t i = 0; i < input.zoomSteps; ++i) zoomIn();
    for (int32_t i = 0; i > input.zoomSteps; --i) zoomOut();

    const FloatPair d = panMotion(input, settings.panSpeed, settings.mouseSensitivity, dt);
    const bool moving = d.x != 0.0f || d.y != 0.0f;
    // Where a pan leaves the view is logged with the frame that shows it.
    if (panMoving && !moving) {
        logNextFrame = true;
        viewDirty = true;
    }
    panMoving = moving;
    const bool stretch = settings.stretchToMonitor;
    if (cursorSteering.steersGameCursor()) {
        // The view follows the game cursor in this tick's cursor step.
        if (d.x != 0.0f || d.y != 0.0f) {
            const FloatPair frame = frameOnScreen(view).size;
            // Dividing by the zoom gives source pixels, and the frame's screen size over its
            // source size turns those into screen pixels: a distance of 30 at zoom 3 is 10 source
            // pixels, or 5 on the screen where 1600 are shown across 800.
            cursorSteering.moveGameCursor(view, frame.x / static_cast<float>(view.sourceSize.width) * d.x / view.zoom,
                           frame.y / static_cast<float>(view.sourceSize.height) * d.y / view.zoom);
        }
        return;
    }
    if (d.x == 0.0f && d.y == 0.0f) {
        // The allowed range depends on the zoom and the frame size, so the centre is clamped even
        // without motion.
        clampViewCenter(view, view.sourceSize.width, view.sourceSize.height, stretch);
        return;
    }
    view.viewCenter.x += d.x / view.zoom;
    view.viewCenter.y += d.y / view.zoom;
    clampViewCenter(view, view.sourceSize.width, view.sourceSize.height, stretch);
    viewDirty = true;
    const uint32_t now = GetTickCount();
    if (ticksSince(now, lastMotionLogTick) > kMotionLogIntervalMs) {
        lastMotionLogTick = now;
        Log::info(L"Pan center=%.1f,%.1f zoom=%.1f d=%.1f,%.1f", view.viewCenter.x, view.viewCenter.y, view.zoom, d.x,
                  d.y);
    }
}

void MagnifierApp::changePanSpeed(int direction) {
    if (direction == 0) return;
    const PanSpeedChange change = changedPanSpeed(settings.panSpeed, settings.mouseSensitivity, direction,
                                                  settings.panSpeedStep, settings.panSpeedMin, settings.panSpeedMax);
    settings.panSpeed = change.panSpeed;
    settings.mouseSensitivity = change.mouseSensitivity;
    if (!configPath.empty()) writeSettings(configPath, settings);
    // An open settings window would otherwise save the old speed back with its next apply.
    settingsWindow.followSettings();
    notice.show(game.monitor, speedNoticeText(settings.panSpeed), kSpeedNoticeMs);
    Log::info(L"Pan speed -> %.0f mouse=%.2f", settings.panSpeed, settings.mouseSensitivity);
}

/*
 * Carries out the zoom, overview, pan and speed commands: the zoom object computes the result, and
 * the methods here save, log, show notices and refresh the settings window around it. Zoom steps
 * arrive as hotkey commands or inside the polled pan input, and both ways end in zoomIn and
 * zoomOut, so the same off and pause checks hold for both.
 */
#include "app/MagnifierApp.h"

#include "text/Log.h"
#include "text/UiText.h"

#include <cwchar>
#include <string>

namespace {

constexpr uint32_t kSpeedNoticeMs = 1000;

// The speed notice: the UI text's "%.0f" replaced by the speed.
std::wstring speedNoticeText(float panSpeed) {
    wchar_t number[48];
    std::swprintf(number, 48, L"%.0f", static_cast<double>(panSpeed));
    std::wstring text = uiText(kUiTextPanSpeedNotice);
    // A speed of 250 puts "250" in place of the four characters "%.0f"; a text without them stays
    // as it is.
    const size_t at = text.find(L"%.0f");
    if (at != std::wstring::npos) text.replace(at, 4, number);
    return text.substr(0, 47);
}

}  // namespace

void MagnifierApp::zoomIn() {
    // The first zoom in while off only switches on and takes no step; zoomOut does nothing then.
    if (!zoomOn) {
        switchOn();
        return;
    }
    if (paused) return;
    zoom.stepZoom(+1, nowMs());
    logNextFrame = true;
    showZoomNotice();
    Log::info(L"Zoom in -> %.1fx", zoom.rememberedZoom());
}

void MagnifierApp::zoomOut() {
    if (!zoomOn || paused) return;
    zoom.stepZoom(-1, nowMs());
    logNextFrame = true;
    showZoomNotice();
    Log::info(L"Zoom out -> %.1fx", zoom.rememberedZoom());
}

void MagnifierApp::advanceZoomAnimation() { zoom.advanceZoomAnimation(nowMs()); }

double MagnifierApp::nowMs() const {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    // 25000 ticks at a frequency of 10000000 give 2.5 ms; a frequency of 0 gives 0 instead of a
    // division by zero.
    return qpcFrequency > 0 ? static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(qpcFrequency) : 0.0;
}

void MagnifierApp::toggleOverview() {
    const bool changed = zoom.toggleOverview();
    settingsWindow.followSettings();
    if (changed) saveSettings();
}

void MagnifierApp::pan(float dt) {
    const PanInput input = inputHooks.pollPanInput();
    if (!zoomOn || !zoom.view().sourceSize.known()) return;
    // The sign picks the loop: 2 zooms in twice, -1 zooms out once, 0 runs neither. The steps come
    // first, so the pan below works on the new zoom state.
    for (int32_t i = 0; i < input.zoomSteps; ++i) zoomIn();
    for (int32_t i = 0; i > input.zoomSteps; --i) zoomOut();

    const PanStep step = zoom.pan(input, dt, cursorSteering.steersGameCursor());
    if (step.settled) logNextFrame = true;
    if (step.cursorMove.x != 0.0f || step.cursorMove.y != 0.0f)
        cursorSteering.moveGameCursor(zoom.view(), step.cursorMove.x, step.cursorMove.y);
}

void MagnifierApp::changePanSpeed(int direction) {
    if (!zoom.changePanSpeed(direction)) return;
    saveSettings();
    // An open settings window would otherwise save the old speed back with its next apply.
    settingsWindow.followSettings();
    notice.show(game.monitor, speedNoticeText(settings.panSpeed), kSpeedNoticeMs);
    Log::info(L"Pan speed -> %.0f mouse=%.2f", settings.panSpeed, settings.mouseSensitivity);
}

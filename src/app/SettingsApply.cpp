#include "app/MagnifierApp.h"

#include "settings/SettingsWriter.h"
#include "text/Log.h"
#include "text/UiText.h"

#include <initializer_list>
#include <string>

namespace {

// Puts the numbers into the %d / %ld places of a table text, in order, so that no text from the
// table is ever used as a format string.
std::wstring withNumbers(const std::wstring& pattern, std::initializer_list<long> numbers) {
    std::wstring text;
    auto next = numbers.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == L'%' && next != numbers.end()) {
            size_t end = i + 1;
            while (end < pattern.size() && pattern[end] == L'l') ++end;
            if (end < pattern.size() && pattern[end] == L'd') {
                text += std::to_wstring(*next++);
                i = end;
                continue;
            }
        }
        text += pattern[i];
    }
    return text;
}

}  // namespace

// A small first form of applying settings: the record is taken over (keeping the view memory),
// re-targeted, saved and its hotkeys registered again.
void MagnifierApp::applySettings(const MagnifierSettings& newSettings) {
    const bool targetChanged =
        newSettings.gameProcess != settings.gameProcess || newSettings.gameWindowTitle != settings.gameWindowTitle;
    const float lastZoom = settings.lastZoom;
    const float lastCenterU = settings.lastCenterU;
    const float lastCenterV = settings.lastCenterV;
    settings = newSettings;
    settings.lastZoom = lastZoom;
    settings.lastCenterU = lastCenterU;
    settings.lastCenterV = lastCenterV;
    setUiLanguage(uiLanguageFromSetting(settings.uiLanguage));
    applyCursorStyle();

    if (targetChanged) {
        if (zoomOn) switchOff();
        gameTarget.processName = settings.gameProcess;
        gameTarget.windowTitle = settings.gameWindowTitle;
        if (game.window) dropGame();
        lastDiscoveryTick = 0;
    }
    if (!configPath.empty()) writeSettings(configPath, settings);

    unregisterHotkeys();
    if (!registerHotkeys()) Log::warn(L"RegisterHotKey после смены настроек не сработал, остаётся low-level hook.");

    settingsWindow.refreshFromSettings();
    settingsWindow.setStatus(statusText());
    Log::info(L"Настройки применены: process='%s' title='%s' step=%.2f", settings.gameProcess.c_str(),
              settings.gameWindowTitle.c_str(), settings.zoomStep);
}

void MagnifierApp::setHotkeyCaptureActive(bool active) {
    if (active) {
        unregisterHotkeys();
    } else {
        registerHotkeys();
    }
}

std::wstring MagnifierApp::statusText() const {
    std::wstring text;
    RECT client{};
    if (game.window && GetClientRect(game.window, &client) && client.right > 0 && client.bottom > 0) {
        text += withNumbers(uiText(63), {client.right, client.bottom, game.monitorRect.right - game.monitorRect.left,
                                         game.monitorRect.bottom - game.monitorRect.top});
    }
    text += uiText(64) + settings.gameProcess + L" / " + settings.gameWindowTitle;
    if (game.window) {
        text += uiText(65) + game.processName + L" / " + game.title;
        if (game.mode == WindowMode::ExclusiveSuspected) text += uiText(66);
    } else {
        text += uiText(67);
    }
    return text;
}

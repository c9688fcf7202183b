#include "app/MagnifierApp.h"
#include "app/StatusText.h"

#include "settings/SettingsChange.h"
#include "settings/SettingsRanges.h"
#include "settings/SettingsWriter.h"
#include "text/Log.h"
#include "text/UiText.h"

#include <utility>

bool MagnifierApp::applySettings(const MagnifierSettings& incoming) {
    adoptSettings(incoming);
    const bool saved = saveAppliedSettings();

    reregisterHotkeys();
    restartInputHooks();

    refreshViewAfterSettings();
    settingsWindow.refreshFromSettings();
    Log::info(L"Настройки применены: process='%s' title='%s' step=%.2f", settings.gameProcess.c_str(),
              settings.gameWindowTitle.c_str(), static_cast<double>(settings.zoomStep));
    return saved;
}

// What every new set of settings takes, from the window or from the file: the record clamped, the
// language, the cursor, the zoom inside its new bounds and a changed target looked for.
void MagnifierApp::adoptSettings(const MagnifierSettings& incoming) {
    SettingsChange change = settingsChange(settings, incoming);
    settings = std::move(change.settings);
    setUiLanguage(uiLanguageFromSetting(settings.uiLanguage));
    applyCursorStyle();
    view.zoom = clampZoomFactor(view.zoom, settings);
    rememberedZoom = clampZoomFactor(rememberedZoom, settings);
    if (change.targetChanged) retarget();
}

void MagnifierApp::reregisterHotkeys() {
    unregisterHotkeys();
    if (!registerHotkeys()) Log::warn(L"RegisterHotKey после смены настроек не сработал, остаётся low-level hook.");
}

void MagnifierApp::retarget() {
    if (zoomOn || switchingOn) switchOff();
    gameTarget.processName = settings.gameProcess;
    gameTarget.windowTitle = settings.gameWindowTitle;
    if (game.window) dropGame();
    // The next tick looks for the new target at once.
    lastDiscoveryTick = 0;
}

bool MagnifierApp::saveAppliedSettings() {
    if (!configPath.empty()) return writeSettings(configPath, settings);
    // The user saves on purpose: from now on the file holds what they chose.
    if (unreadConfigPath.empty() || !writeSettings(unreadConfigPath, settings)) return false;
    configPath = std::exchange(unreadConfigPath, std::wstring());
    return true;
}

// The hook thread reads its own copy of the settings, so new hotkeys and pan keys need a new thread;
// the switches then say again what the magnifier is doing.
void MagnifierApp::restartInputHooks() {
    inputHooks.stop();
    if (!inputHooks.start(messageWindow, settings)) Log::warn(L"Не удалось перезапустить хуки ввода.");
    inputHooks.setGameWindow(game.window);
    inputHooks.setActive(zoomOn);
    inputHooks.setSteering(steersView(mode));
    // Captured only while the view is steered: play mode and a pause have released the cursor.
    inputHooks.setMouseCaptured(zoomOn && steersView(mode));
}

void MagnifierApp::refreshViewAfterSettings() {
    if (zoomOn) {
        const bool stretch = settings.stretchToMonitor;
        endZoomAnimation();
        syncExactScale(true);
        clampViewCenter(view, view.sourceSize.width, view.sourceSize.height, stretch);
        updateUvRect(view, stretch);
        centerOnGameCursor(view, gameCursor, cursorAnchored, stretch);
        viewDirty = true;
    } else if (game.window && wantsAutoSwitchOn(false, settings.keepZoomOn, settings.stretchWindowed, game.mode)) {
        requestAutoSwitchOn();
    }
}

void MagnifierApp::setHotkeyCaptureActive(bool active) {
    if (active) {
        unregisterHotkeys();
        inputHooks.setHotkeysSuspended(true);
    } else {
        inputHooks.setHotkeysSuspended(false);
        registerHotkeys();
    }
}

TrayFacts MagnifierApp::trayFacts() const {
    TrayFacts facts;
    facts.gameFound = game.window != nullptr;
    facts.magnifierOn = zoomOn;
    facts.playMode = playMode;
    facts.paused = paused;
    facts.zoom = view.zoom;
    if (facts.gameFound) facts.gameTitle = game.title;
    facts.language = currentUiLanguage();
    return facts;
}

void MagnifierApp::trayAction(TrayAction action) { recordCommand({AppCommand::Kind::Tray, static_cast<int>(action)}); }

void MagnifierApp::applyTrayAction(TrayAction action) {
    switch (action) {
    case TrayAction::SwitchOnOrOff:
        if (zoomOn) {
            switchOff();
        } else if (!switchingOn) {
            switchOn();
        }
        break;
    case TrayAction::PlayMode: togglePlayMode(); break;
    case TrayAction::Pause: togglePause(); break;
    }
}

std::wstring MagnifierApp::statusText() const {
    StatusFacts facts;
    facts.targetProcess = settings.gameProcess;
    facts.targetTitle = settings.gameWindowTitle;
    facts.gameTracked = game.window != nullptr;
    if (facts.gameTracked) {
        facts.gameProcess = game.processName;
        facts.gameTitle = game.title;
        facts.exclusiveSuspected = game.mode == WindowMode::ExclusiveSuspected;
        RECT client{};
        if (GetClientRect(game.window, &client)) {
            facts.clientWidth = client.right - client.left;
            facts.clientHeight = client.bottom - client.top;
        }
        facts.monitorWidth = game.monitorRect.right - game.monitorRect.left;
        facts.monitorHeight = game.monitorRect.bottom - game.monitorRect.top;
    }
    return composeStatusText(facts);
}

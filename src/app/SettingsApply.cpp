#include "app/MagnifierApp.h"
#include "app/StatusText.h"

#include "settings/GameProfiles.h"
#include "settings/SettingsChange.h"
#include "settings/SettingsRanges.h"
#include "settings/SettingsWriter.h"
#include "text/Log.h"
#include "text/UiText.h"

#include <utility>

bool MagnifierApp::applySettings(const MagnifierSettings& incoming) { return applyProfiles(incoming, activeProfile_); }

bool MagnifierApp::applyProfiles(const MagnifierSettings& incoming, size_t active) {
    adoptSettings(incoming, active);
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
void MagnifierApp::adoptSettings(const MagnifierSettings& incoming, size_t active) {
    const bool sameProfile = active < profileCount(incoming);
    profileRecord = incoming;
    for (MagnifierSettings& profile : profileRecord.profiles) clampNumberSettings(profile);
    activeProfile_ = sameProfile ? active : 0;
    SettingsChange change = settingsChange(settings, profileSettings(profileRecord, activeProfile_));
    if (!sameProfile) {
        // Another game's values: its view is its own, not the one of the profile that is gone.
        // That profile's spell ends keeping its view nowhere: saved, it would take the first
        // profile's place in the new record and in config.json.
        if (zoomOn || switchingOn) {
            settings.rememberView = false;
            switchOff();
        }
        change.settings.lastZoom = profileRecord.lastZoom;
        change.settings.lastCenterU = profileRecord.lastCenterU;
        change.settings.lastCenterV = profileRecord.lastCenterV;
        change.targetChanged = true;
    }
    settings = std::move(change.settings);
    storeProfileSettings(profileRecord, activeProfile_, settings);
    if (!sameProfile) zoom.applyViewMemory();
    setUiLanguage(uiLanguageFromSetting(settings.uiLanguage));
    applyCursorStyle();
    zoom.adoptZoomLimits();
    // Profiles added or removed, or their targets changed: the games running choose again.
    if (change.targetChanged) {
        retarget();
    } else {
        gameTracker.setTargets(gameTargets(), activeProfile_);
    }
}

void MagnifierApp::reregisterHotkeys() {
    unregisterHotkeys();
    if (!registerHotkeys()) Log::warn(L"RegisterHotKey после смены настроек не сработал, остаётся low-level hook.");
}

void MagnifierApp::retarget() {
    if (zoomOn || switchingOn) switchOff();
    gameTracker.setTargets(gameTargets(), activeProfile_);
    if (game.window) dropGame();
}

std::vector<GameTarget> MagnifierApp::gameTargets() const {
    if (!titleOverride.empty()) return {GameTarget{settings.gameProcess, settings.gameWindowTitle, titleOverride}};
    std::vector<GameTarget> targets;
    targets.reserve(profileCount(profileRecord));
    for (size_t i = 0; i < profileCount(profileRecord); ++i) {
        // The active profile's target may be newer than its place in the record.
        const MagnifierSettings& profile = i == activeProfile_ ? settings : storedProfile(profileRecord, i);
        targets.push_back(GameTarget{profile.gameProcess, profile.gameWindowTitle, L""});
    }
    return targets;
}

bool MagnifierApp::saveAppliedSettings() {
    if (!configPath.empty() || unreadConfigPath.empty()) return saveSettings();
    // The user saves on purpose: from now on the file holds what they chose.
    configPath = std::exchange(unreadConfigPath, std::wstring());
    if (saveSettings()) return true;
    unreadConfigPath = std::exchange(configPath, std::wstring());
    return false;
}

bool MagnifierApp::saveSettings() {
    storeProfileSettings(profileRecord, activeProfile_, settings);
    return !configPath.empty() && writeSettings(configPath, profileRecord);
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
        zoom.refreshAfterSettings();
        cursorSteering.centerViewOnGameCursor(zoom.view(), settings.stretchToMonitor);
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
    facts.zoom = zoom.view().zoom;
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

#include "app/MagnifierApp.h"

#include "core/Ticks.h"
#include "settings/GameProfiles.h"
#include "settings/ConfigText.h"
#include "settings/SettingsReader.h"
#include "text/ErrorText.h"
#include "text/Log.h"
#include "text/UiText.h"

#include <utility>

namespace {

// The log's lines set the folder's notification off too; the file is looked at no more often.
constexpr uint32_t kConfigCheckMs = 250;

bool sameHotkeys(const MagnifierSettings& a, const MagnifierSettings& b) {
    for (const auto field : kHotkeyFields)
        if (a.*field != b.*field) return false;
    return true;
}

}  // namespace

void MagnifierApp::startConfigWatch() {
    const std::wstring& path = configPath.empty() ? unreadConfigPath : configPath;
    unsigned error = 0;
    if (!configWatch.start(path, error))
        Log::warn(L"Не слежу за config.json (ошибка %u: %s): правки в нём вступят в силу при следующем старте",
                  error, errorText(static_cast<HRESULT>(error)).c_str());
}

DueTick MagnifierApp::configCheckDue() const { return lastConfigCheckTick + kConfigCheckMs; }

void MagnifierApp::watchConfigFile() {
    const uint32_t now = GetTickCount();
    if (ticksSince(now, lastConfigCheckTick) < kConfigCheckMs) return;
    lastConfigCheckTick = now;
    const std::optional<ConfigFileText> file = configWatch.changedFile();
    // A save of ours is the record in memory, as written.
    if (!file || file->text == formatConfigText(currentSettings(), uiLanguageCode(systemUiLanguage()))) return;

    const bool kept = configPath.empty();
    const std::wstring path = kept ? unreadConfigPath : configPath;
    ConfigFileStatus status = ConfigFileStatus::Read;
    const MagnifierSettings read = settingsFromConfigFile(path, *file, &status);
    if (status == ConfigFileStatus::Unrecognised) {
        // The reader has warned; from now on the file is the user's own, as at start.
        if (!kept) unreadConfigPath = std::exchange(configPath, std::wstring());
        return;
    }
    if (status == ConfigFileStatus::UnreadProfiles) {
        // Its values are used, but only a save from the window may replace its profiles.
        if (!kept) unreadConfigPath = std::exchange(configPath, std::wstring());
    } else if (kept) {
        // A settings file again: saves may go to it.
        configPath = std::exchange(unreadConfigPath, std::wstring());
    }
    Log::info(L"config.json изменён вне программы: настройки применены, файл не переписываю");
    applyOutsideSettings(read);
}

// As applying from the window, without the save: the file already holds these settings.
void MagnifierApp::applyOutsideSettings(const MagnifierSettings& incoming) {
    const bool hotkeysChanged = !sameHotkeys(settings, incoming);
    // Profiles added or removed before it move the active one in the list.
    adoptSettings(incoming, findProfile(incoming, settings));
    if (hotkeysChanged) reregisterHotkeys();
    restartInputHooks();
    refreshViewAfterSettings();
    settingsWindow.refreshFromSettings();
}

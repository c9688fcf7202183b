/*
 * Compares the configuration file's text with the text last seen once its folder has signalled a
 * change. The pending_ flag keeps a signal, or a first read that failed, alive from one poll to
 * the next until the file can be read. A poll tests the notification with a zero timeout, so it
 * does not wait for a signal.
 */
#include "settings/ConfigFileWatch.h"

#include "text/FilePaths.h"

#include <utility>

ConfigFileWatch::~ConfigFileWatch() { stop(); }

bool ConfigFileWatch::start(const std::wstring& path, unsigned& error) {
    stop();
    // A rename over the file (how the program saves) and a write in place (how editors save).
    notification_ = FindFirstChangeNotificationW(directoryOfPath(path).c_str(), FALSE,
                                                 FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                                     FILE_NOTIFY_CHANGE_SIZE);
    if (notification_ == INVALID_HANDLE_VALUE) {
        error = static_cast<unsigned>(GetLastError());
        return false;
    }
    path_ = path;
    // The notification is already armed here, so a save that lands during this read still signals
    // and is compared at a later poll.
    ConfigFileText file = loadConfigFile(path);
    if (file.status == ConfigFileStatus::Unreadable) {
        seen_.reset();
        pending_ = true;
    } else {
        seen_ = std::move(file.text);
        pending_ = false;
    }
    error = 0;
    return true;
}

void ConfigFileWatch::stop() {
    if (notification_ != INVALID_HANDLE_VALUE) FindCloseChangeNotification(notification_);
    notification_ = INVALID_HANDLE_VALUE;
}

std::optional<ConfigFileText> ConfigFileWatch::changedFile() {
    if (notification_ == INVALID_HANDLE_VALUE) return std::nullopt;
    if (WaitForSingleObject(notification_, 0) == WAIT_OBJECT_0) {
        pending_ = true;
        // Re-armed before the file is read, so that a save during the read signals again instead
        // of being missed.
        FindNextChangeNotification(notification_);
    }
    if (!pending_) return std::nullopt;
    ConfigFileText file = loadConfigFile(path_);
    if (file.status == ConfigFileStatus::Unreadable) return std::nullopt;
    pending_ = false;
    if (!seen_) {
        seen_ = std::move(file.text);
        return std::nullopt;
    }
    if (file.status != ConfigFileStatus::Read || file.text.empty() || file.text == *seen_) return std::nullopt;
    seen_ = file.text;
    return file;
}

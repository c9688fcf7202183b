#pragma once

#include "settings/SettingsReader.h"

#include <windows.h>

#include <optional>
#include <string>

// Notices config.json changing while the program runs: a change notification on its folder (which
// the log's lines set off too), then the file's text compared with the text last seen. Main
// thread only.
class ConfigFileWatch {
public:
    ConfigFileWatch() = default;
    ~ConfigFileWatch();
    ConfigFileWatch(const ConfigFileWatch&) = delete;
    ConfigFileWatch& operator=(const ConfigFileWatch&) = delete;

    // Watches the folder of path, taking the file's text now as seen; when it cannot be read now,
    // the text it has once it can is taken as seen, not as a change. False, with the Win32 error,
    // when the folder cannot be watched.
    bool start(const std::wstring& path, unsigned& error);
    void stop();

    // The file as read, when the folder reported a change and its text is not the text last
    // seen; that text is then the one seen. A file that cannot be read now (an editor holding
    // it while it saves) is tried again at the next call; a missing or empty one is no change.
    std::optional<ConfigFileText> changedFile();

private:
    HANDLE notification_ = INVALID_HANDLE_VALUE;
    std::wstring path_;
    std::optional<std::string> seen_;
    bool pending_ = false;
};

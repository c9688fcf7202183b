#include "settings/SettingsWriter.h"

#include "settings/ConfigText.h"
#include "text/Log.h"
#include "text/UiText.h"

#include <windows.h>

#include <algorithm>

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

    // Closing can report a failed write of cached data, so its result counts.
    bool close() {
        if (!valid()) return true;
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

bool writeAll(HANDLE file, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// The target only ever holds the old text or the complete new one: the bytes are written and
// flushed to a temporary file in the same folder, which is then renamed over the target.
bool replaceFileContents(const std::wstring& path, const std::string& bytes) {
    const std::wstring temporary = path + L".tmp";
    FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    const bool saved = writeAll(file.get(), bytes) && FlushFileBuffers(file.get()) && file.close() &&
                       MoveFileExW(temporary.c_str(), path.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!saved) {
        file.close();
        DeleteFileW(temporary.c_str());
    }
    return saved;
}

}  // namespace

bool writeSettings(const std::wstring& path, const MagnifierSettings& settings) {
    const std::string text = formatConfigText(settings, uiLanguageCode(systemUiLanguage()));
    if (replaceFileContents(path, text)) return true;
    Log::warn(L"Не удалось сохранить config.json: %s", path.c_str());
    return false;
}

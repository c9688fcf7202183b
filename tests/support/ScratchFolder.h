/*
 * Gives each ScratchFolder object a directory that lives exactly as long as the object, which
 * hands out paths inside it. The free functions take any path, go straight to Win32 and tell of a
 * failed open by their return value.
 */
#pragma once

// A fresh folder under the user's temp directory for tests that need real files, removed with
// everything in it when the fixture ends; plus byte-exact file helpers.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<unsigned> counter{0};
        // The process id keeps test programs running side by side apart, the counter the folders
        // within one: process 812 gets lumenvik-test-812-0, then lumenvik-test-812-1.
        const std::wstring name = L"lumenvik-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(counter++);
        path_ = std::filesystem::temp_directory_path() / name;
        std::error_code ignored;
        // Process ids are reused, so an earlier run may have left a folder of this name.
        std::filesystem::remove_all(path_, ignored);
        // Without an error code this throws, so no object exists without its folder.
        std::filesystem::create_directories(path_);
    }

    ~ScratchFolder() {
        std::error_code ignored;
        // Read-only files would stop the removal.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(path_, ignored);
    }

    // A copy's destructor would delete the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::wstring path() const { return path_.wstring(); }
    std::wstring file(const std::wstring& name) const { return (path_ / name).wstring(); }

    // Names of everything directly inside the folder, sorted.
    std::vector<std::wstring> entries() const {
        std::vector<std::wstring> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().wstring());
        // Directory iteration has no specified order.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline bool fileExists(const std::wstring& path) {
    // True for directories too.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The file's bytes; empty when it cannot be opened.
inline std::string readFileBytes(const std::wstring& path) {
    std::string bytes;
    // Sharing write access lets this read a file that a writer still holds open.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

// Replaces existing content; a short write counts as failure.
inline bool writeFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

#include "text/FilePaths.h"

#include <windows.h>

std::wstring directoryOfPath(const std::wstring& path) {
    const auto cut = path.find_last_of(L"\\/");
    if (path.empty() || cut == std::wstring::npos) return L".";
    return path.substr(0, cut);
}

std::wstring fileNameOfPath(const std::wstring& path) {
    const auto cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::wstring executablePath() {
    // A folder deeper than MAX_PATH is allowed with long paths; a cut path would put the
    // settings and the log into some parent folder. The longest a path can be is 32767 units.
    constexpr DWORD kLongestPath = 32768;
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) return {};
        if (length < size) {
            buffer.resize(length);
            return buffer;
        }
        if (size >= kLongestPath) return {};
        buffer.resize(size * 2 > kLongestPath ? kLongestPath : size * 2);
    }
}

std::wstring executableDirectory() { return directoryOfPath(executablePath()); }

std::wstring longPathName(const std::wstring& path) {
    const DWORD units = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (units == 0) return path;
    std::wstring longPath(units, L'\0');
    const DWORD written = GetLongPathNameW(path.c_str(), longPath.data(), units);
    if (written == 0 || written >= units) return path;
    longPath.resize(written);
    return longPath;
}

std::wstring joinPath(const std::wstring& directory, const std::wstring& name) {
    if (directory.empty()) return name;
    const wchar_t last = directory.back();
    if (last == L'\\' || last == L'/') return directory + name;
    return directory + L"\\" + name;
}

namespace {

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool createFolders(const std::wstring& folder, unsigned& error) {
    error = 0;
    if (folder.empty() || isFolder(folder)) return true;
    const std::wstring parent = directoryOfPath(folder);
    // directoryOfPath always shortens the path or gives ".", so this ends.
    if (parent != L"." && !createFolders(parent, error)) return false;
    if (CreateDirectoryW(folder.c_str(), nullptr)) return true;
    error = static_cast<unsigned>(GetLastError());
    // Made meanwhile by someone else, or named with a trailing separator.
    if (error == ERROR_ALREADY_EXISTS && isFolder(folder)) {
        error = 0;
        return true;
    }
    return false;
}

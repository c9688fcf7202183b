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
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return std::wstring(buffer, length);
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

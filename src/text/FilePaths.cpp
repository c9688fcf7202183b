#include "text/FilePaths.h"

#include <windows.h>

std::wstring directoryOfPath(const std::wstring& path) {
    const auto cut = path.find_last_of(L"\\/");
    if (path.empty() || cut == std::wstring::npos) return L".";
    return path.substr(0, cut);
}

std::wstring executableDirectory() {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return directoryOfPath(std::wstring(buffer, length));
}

std::wstring joinPath(const std::wstring& directory, const std::wstring& name) {
    if (directory.empty()) return name;
    const wchar_t last = directory.back();
    if (last == L'\\' || last == L'/') return directory + name;
    return directory + L"\\" + name;
}

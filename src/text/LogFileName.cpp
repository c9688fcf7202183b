#include "text/LogFileName.h"

#include "text/FilePaths.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool sameName(std::wstring_view a, std::wstring_view b) {
    // File names compare as the file system does: without regard to letter case.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Windows drops the blanks and dots at the end of a step.
std::wstring_view withoutTrailingBlanksAndDots(std::wstring_view step) {
    while (!step.empty() && (step.back() == L' ' || step.back() == L'.')) step.remove_suffix(1);
    return step;
}

// A step that names a device wherever it stands, also with an extension ("nul.log").
bool isDeviceName(std::wstring_view step) {
    std::wstring_view base = step.substr(0, step.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (sameName(base, device)) return true;
    // COM1..COM9 and LPT1..LPT9, the superscript digits included, which Windows counts as digits.
    if (base.size() != 4) return false;
    const wchar_t digit = base[3];
    const bool portDigit =
        (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
    return portDigit && (sameName(base.substr(0, 3), L"COM") || sameName(base.substr(0, 3), L"LPT"));
}

}  // namespace

LogFileRefusal logFileRefusalByName(std::wstring_view logFile, std::wstring_view executableName) {
    if (!logFile.empty() && isSeparator(logFile.front())) return LogFileRefusal::OutsideFolder;
    if (logFile.find(L':') != std::wstring_view::npos) return LogFileRefusal::OutsideFolder;

    std::vector<std::wstring_view> names;
    std::wstring_view step;
    for (size_t start = 0; start <= logFile.size(); start += step.size() + 1) {
        const size_t end = std::min(logFile.find_first_of(L"\\/", start), logFile.size());
        step = logFile.substr(start, end - start);
        if (step.empty() || step == L".") continue;
        const std::wstring_view name = withoutTrailingBlanksAndDots(step);
        // "..", and "..." or ". ." which Windows may read as it.
        if (name.empty()) return LogFileRefusal::OutsideFolder;
        if (isDeviceName(name)) return LogFileRefusal::DeviceName;
        names.push_back(name);
    }
    // `step` is now the last one: empty after a final separator.
    if (names.empty() || step.empty() || step == L".") return LogFileRefusal::Folder;
    if (names.size() == 1) {
        if (sameName(names[0], L"config.json") || sameName(names[0], L"config.json.tmp"))
            return LogFileRefusal::ConfigFile;
        if (sameName(names[0], executableName)) return LogFileRefusal::Executable;
    }
    return LogFileRefusal::None;
}

LogFileRefusal logFileRefusal(const std::wstring& directory, const std::wstring& logFile,
                              std::wstring_view executableName) {
    const LogFileRefusal byName = logFileRefusalByName(logFile, executableName);
    if (byName != LogFileRefusal::None) return byName;
    const std::wstring path = joinPath(directory, logFile);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LogFileRefusal::None;  // made by the first line
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return LogFileRefusal::Folder;

    // An existing file may be named by its short alias (CONFIG~1.JSO): its long name counts.
    const std::wstring longFile = longPathName(path);
    const std::wstring longDirectory = longPathName(directory);
    const std::wstring_view file(longFile);
    const bool below = file.size() > longDirectory.size() + 1 && isSeparator(file[longDirectory.size()]) &&
                       sameName(file.substr(0, longDirectory.size()), longDirectory);
    if (!below) return LogFileRefusal::None;
    return logFileRefusalByName(file.substr(longDirectory.size() + 1), executableName);
}

const wchar_t* logFileRefusalText(LogFileRefusal refusal) {
    switch (refusal) {
    case LogFileRefusal::OutsideFolder: return L"выходит за папку программы";
    case LogFileRefusal::DeviceName: return L"это имя устройства";
    case LogFileRefusal::ConfigFile: return L"это файл настроек";
    case LogFileRefusal::Executable: return L"это сама программа";
    case LogFileRefusal::Folder: return L"это папка";
    case LogFileRefusal::None: break;
    }
    return L"";
}

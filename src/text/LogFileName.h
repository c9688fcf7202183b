#pragma once

#include <string>
#include <string_view>

// Where the logFile setting may put the log: a file below the program's folder that is none of
// the program's own files. "/" and "\" count alike.
enum class LogFileRefusal {
    None,
    OutsideFolder,  // a ".." step, a leading separator, a ":" (drive, stream), a "\\?\" prefix
    DeviceName,     // CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9 (also with ¹²³), CONIN$, CONOUT$, in any step
    ConfigFile,     // config.json, or the temporary file a save renames over it
    Executable,     // the program itself
    Folder,         // ends with a separator, or names an existing folder
};

// Judged by the text alone, as Windows reads a relative name: letter case ignored, trailing
// blanks and dots of a step dropped, "." steps skipped. executableName is the program's own
// file name, such as Lumenvik.exe.
LogFileRefusal logFileRefusalByName(std::wstring_view logFile, std::wstring_view executableName);

// The same, then against what is on disk below `directory`: an existing folder, and the long
// form of a name (a short name such as CONFIG~1.JSO is config.json).
LogFileRefusal logFileRefusal(const std::wstring& directory, const std::wstring& logFile,
                              std::wstring_view executableName);

// Why, as the warning line says it.
const wchar_t* logFileRefusalText(LogFileRefusal refusal);

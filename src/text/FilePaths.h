#pragma once

#include <string>

// The part of a path before its last "\" or "/"; "." when it has neither or is empty.
std::wstring directoryOfPath(const std::wstring& path);

// The part of a path after its last "\" or "/"; the whole path when it has neither.
std::wstring fileNameOfPath(const std::wstring& path);

// Full path of the running executable; empty when unknown.
std::wstring executablePath();

// Directory of the running executable, without a trailing separator; "." when unknown.
std::wstring executableDirectory();

// The path with every existing step in its long form (short aliases such as CONFIG~1.JSO
// expanded); the path unchanged when it cannot be resolved.
std::wstring longPathName(const std::wstring& path);

// directory + "\" + name, without doubling a trailing separator; name alone for an empty directory.
std::wstring joinPath(const std::wstring& directory, const std::wstring& name);

// Makes the folder and every missing folder above it. True when it exists as a folder
// afterwards; otherwise false with the Win32 error of the first folder that could not be made
// (a file standing in the way gives ERROR_ALREADY_EXISTS).
bool createFolders(const std::wstring& folder, unsigned& error);

/*
 * Checks the path helpers, which work on the text alone and accept both slash styles, and the one
 * that asks where the running program lies. Joining, cutting off the directory and taking the file
 * name are covered by tables; the last test combines two helpers and looks the result up on disk.
 */
#include "text/FilePaths.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <string>
#include <utility>

namespace {

TEST(FilePaths, JoinPathAddsOneSeparatorOnlyWhenNeeded) {
    struct Case {
        const wchar_t* directory;
        const wchar_t* name;
        const wchar_t* expected;
    };
    // A backslash is put in unless the directory is empty or already ends in either slash; a path
    // written with forward slashes gets one as well. An empty directory must add nothing, since
    // "\Lumenvik.log" would point at the drive's root. An empty name still gets the separator.
    const Case cases[] = {
        {L"C:\\Games\\Lumenvik", L"Lumenvik.log", L"C:\\Games\\Lumenvik\\Lumenvik.log"},
        {L"C:\\Games\\Lumenvik\\", L"config.json", L"C:\\Games\\Lumenvik\\config.json"},
        {L"C:/Games/Lumenvik/", L"config.json", L"C:/Games/Lumenvik/config.json"},
        {L"C:/Games/Lumenvik", L"config.json", L"C:/Games/Lumenvik\\config.json"},
        {L".", L"Lumenvik.log", L".\\Lumenvik.log"},
        {L"", L"Lumenvik.log", L"Lumenvik.log"},
        {L"", L"", L""},
        {L"C:\\app", L"", L"C:\\app\\"},
        // Names are taken as they are, directories and drive letters included.
        {L"C:\\app", L"logs\\app.log", L"C:\\app\\logs\\app.log"},
        {L"C:\\app", L"D:\\other.log", L"C:\\app\\D:\\other.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.directory) + L" | " + c.name));
        EXPECT_EQ(joinPath(c.directory, c.name), c.expected);
    }
}

TEST(FilePaths, DirectoryOfPathCutsBeforeTheLastSeparator) {
    struct Case {
        const wchar_t* path;
        const wchar_t* expected;
    };
    // Whichever slash comes last counts, even in mixed paths. A name without one yields ".", the
    // current directory, which joinPath accepts, while a slash at the very start leaves an empty
    // text. A file in a drive's root gives "C:" without a slash, and joinPath adds it again.
    const Case cases[] = {
        {L"C:\\Games\\Lumenvik\\Lumenvik.exe", L"C:\\Games\\Lumenvik"},
        {L"C:/Games/Lumenvik/Lumenvik.exe", L"C:/Games/Lumenvik"},
        {L"C:\\Games/Lumenvik\\Lumenvik.exe", L"C:\\Games/Lumenvik"},
        {L"C:/Games\\Lumenvik/Lumenvik.exe", L"C:/Games\\Lumenvik"},
        {L"\\\\server\\share\\Lumenvik.exe", L"\\\\server\\share"},
        {L"C:\\Lumenvik.exe", L"C:"},
        {L"C:\\Games\\", L"C:\\Games"},
        {L"\\Lumenvik.exe", L""},
        {L"Lumenvik.exe", L"."},
        {L"", L"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        EXPECT_EQ(directoryOfPath(c.path), c.expected);
    }
}

TEST(FilePaths, FileNameOfPathIsWhatFollowsTheLastSeparator) {
    // A path ending in a slash has an empty file name; a path without a slash is the file name
    // itself.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\Games\\Lumenvik.exe", L"Lumenvik.exe"}, {L"C:/Games/Lumenvik.exe", L"Lumenvik.exe"},
        {L"a\\b/c.log", L"c.log"}, {L"Lumenvik.exe", L"Lumenvik.exe"}, {L"logs\\", L""}, {L"", L""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(fileNameOfPath(path), name) << testing::PrintToString(std::wstring(path));
}

TEST(FilePaths, ExecutableDirectoryHoldsTheRunningProgram) {
    const std::wstring directory = executableDirectory();
    // Has to stop the test when empty, because back() on an empty string is undefined.
    ASSERT_FALSE(directory.empty());
    EXPECT_NE(directory.back(), L'\\');
    EXPECT_NE(directory.back(), L'/');
    // Ties the test to its own file name: the program must be built as FilePathsTest.exe, or the
    // lookup below finds nothing although the directory is right.
    const std::wstring program = joinPath(directory, L"FilePathsTest.exe");
    EXPECT_NE(GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES)
        << testing::PrintToString(program);
}

}  // namespace

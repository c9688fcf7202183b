/*
 * Runs createFolders on a real scratch folder and checks, for each path, the result, the error
 * code and what is then on disk. The rows share one folder and run in order, so "already there"
 * finds the "logs" made by the first row.
 */
#include "text/FilePaths.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would take a missing path
// for a folder.
bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

TEST(CreateFolders, MakesEveryMissingFolderOrTellsWhyNot) {
    struct Case {
        const char* name;
        const wchar_t* folder;  // below the scratch folder, which holds a file "file"
        bool made;
        unsigned error;
    };
    const Case cases[] = {
        {"one level", L"logs", true, 0},
        {"several levels", L"logs\\a\\b", true, 0},
        {"forward slashes", L"logs/c/d", true, 0},
        {"trailing separator", L"logs\\e\\", true, 0},
        {"already there", L"logs", true, 0},
        {"a file in the way", L"file", false, ERROR_ALREADY_EXISTS},
        {"a file in the way higher up", L"file\\sub", false, ERROR_ALREADY_EXISTS},
    };
    ScratchFolder scratch;
    ASSERT_TRUE(writeFileBytes(scratch.file(L"file"), "x"));
    for (const Case& c : cases) {
        const std::wstring folder = scratch.file(c.folder);
        // No row expects 12345, so success must write 0 as well.
        unsigned error = 12345;
        EXPECT_EQ(createFolders(folder, error), c.made) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(isFolder(folder), c.made) << c.name;
    }
    EXPECT_EQ(readFileBytes(scratch.file(L"file")), "x");
}

}  // namespace

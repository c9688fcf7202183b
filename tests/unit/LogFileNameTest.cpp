#include "text/LogFileName.h"

#include "text/FilePaths.h"

#include "ScratchFolder.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <string>

namespace {

using R = LogFileRefusal;

TEST(LogFileName, OnlyAFileBelowTheProgramsFolderThatIsNotItsOwnIsTaken) {
    const struct {
        const wchar_t* name;
        LogFileRefusal refusal;
    } cases[] = {
        {L"app.log", R::None},
        {L"logs\\app.log", R::None},
        {L"logs/a/b/app.log", R::None},
        {L".\\logs\\.\\app.log", R::None},
        {L"logs\\\\app.log", R::None},  // a doubled separator is one
        {L"logs\\config.json", R::None},
        {L"\u0436\u0443\u0440\u043D\u0430\u043B.log", R::None},
        {L"console.log", R::None},
        {L"com10.log", R::None},
        {L"nul-output.log", R::None},
        // Out of the folder.
        {L"..\\x.log", R::OutsideFolder},
        {L"../x.log", R::OutsideFolder},
        {L"logs\\..\\..\\x.log", R::OutsideFolder},
        {L"logs/../x.log", R::OutsideFolder},  // back inside, but a ".." step all the same
        {L"logs\\.. \\x.log", R::OutsideFolder},  // Windows drops trailing blanks and dots
        {L"...\\x.log", R::OutsideFolder},
        {L"\\x.log", R::OutsideFolder},
        {L"/x.log", R::OutsideFolder},
        {L"\\\\server\\share\\x.log", R::OutsideFolder},
        {L"\\\\?\\C:\\x.log", R::OutsideFolder},
        {L"//?/C:/x.log", R::OutsideFolder},
        {L"C:\\x.log", R::OutsideFolder},
        {L"C:x.log", R::OutsideFolder},
        {L"app.log:stream", R::OutsideFolder},
        // Devices, in any letter case, with an extension, as a folder.
        {L"NUL", R::DeviceName},
        {L"con", R::DeviceName},
        {L"Aux.log", R::DeviceName},
        {L"prn.txt", R::DeviceName},
        {L"COM1", R::DeviceName},
        {L"com9.log", R::DeviceName},
        {L"LPT1", R::DeviceName},
        {L"lpt3.log", R::DeviceName},
        {L"COM\u00B9.log", R::DeviceName},
        {L"lpt\u00B3", R::DeviceName},
        {L"com\u00B4.log", R::None},
        {L"nul .log", R::DeviceName},
        {L"CONIN$", R::DeviceName},
        {L"logs\\con\\x.log", R::DeviceName},
        // The program's own files.
        {L"config.json", R::ConfigFile},
        {L"CONFIG.JSON", R::ConfigFile},
        {L".\\config.json", R::ConfigFile},
        {L"config.json. ", R::ConfigFile},
        {L"config.json.tmp", R::ConfigFile},  // what a save renames over config.json
        {L"Lumenvik.exe", R::Executable},
        {L"./LUMENVIK.EXE", R::Executable},
        // Folders.
        {L"logs\\", R::Folder},
        {L"logs/", R::Folder},
        {L".", R::Folder},
        {L"", R::Folder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logFileRefusalByName(c.name, L"Lumenvik.exe"), c.refusal)
            << testing::PrintToString(std::wstring(c.name));
}

TEST(LogFileName, WhatIsOnDiskIsRefusedTooAnExistingFolderAndAShortNameOfTheProgramsFiles) {
    ScratchFolder folder;
    const std::wstring directory = folder.path();
    ASSERT_TRUE(CreateDirectoryW(folder.file(L"logs").c_str(), nullptr));
    ASSERT_TRUE(writeFileBytes(folder.file(L"config.json"), "{}"));
    ASSERT_TRUE(writeFileBytes(folder.file(L"Lumenvik.exe"), "MZ"));
    ASSERT_TRUE(writeFileBytes(folder.file(L"old.log"), "x"));

    EXPECT_EQ(logFileRefusal(directory, L"logs", L"Lumenvik.exe"), R::Folder);
    EXPECT_EQ(logFileRefusal(directory, L"logs\\app.log", L"Lumenvik.exe"), R::None);
    EXPECT_EQ(logFileRefusal(directory, L"old.log", L"Lumenvik.exe"), R::None);
    EXPECT_EQ(logFileRefusal(directory, L"new.log", L"Lumenvik.exe"), R::None);
    EXPECT_EQ(logFileRefusal(directory, L"..\\x.log", L"Lumenvik.exe"), R::OutsideFolder);

    for (const auto& [name, refusal] : {std::pair{L"config.json", R::ConfigFile}, {L"Lumenvik.exe", R::Executable}}) {
        wchar_t shortPath[MAX_PATH] = {};
        const DWORD length = GetShortPathNameW(folder.file(name).c_str(), shortPath, MAX_PATH);
        ASSERT_GT(length, 0u) << "no short name for " << testing::PrintToString(std::wstring(name));
        const std::wstring shortName = fileNameOfPath(shortPath);
        if (shortName == name) continue;  // the file system keeps no short names
        EXPECT_EQ(logFileRefusal(directory, shortName, L"Lumenvik.exe"), refusal) << testing::PrintToString(shortName);
    }
}

}  // namespace

#include "settings/ConfigFileWatch.h"

#include "ScratchFolder.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <optional>
#include <string>

namespace {

class ConfigFileWatchTest : public testing::Test {
protected:
    // What the watch reports once the folder's notification has had time to arrive.
    std::optional<std::string> changeAfterAMoment() {
        for (int i = 0; i < 25; ++i) {
            if (const std::optional<ConfigFileText> file = watch.changedFile()) return file->text;
            Sleep(20);
        }
        return std::nullopt;
    }

    ScratchFolder folder;
    const std::wstring config = folder.file(L"config.json");
    ConfigFileWatch watch;
};

TEST_F(ConfigFileWatchTest, ReportsEachNewTextOnceAndNothingElse) {
    ASSERT_TRUE(writeFileBytes(config, "{\"zoomMax\": 8}"));
    unsigned error = 1;
    ASSERT_TRUE(watch.start(config, error));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(changeAfterAMoment(), std::nullopt) << "the text at start is seen";

    ASSERT_TRUE(writeFileBytes(config, "{\"zoomMax\": 3}"));
    EXPECT_EQ(changeAfterAMoment(), "{\"zoomMax\": 3}");
    EXPECT_EQ(changeAfterAMoment(), std::nullopt);

    // Other files in the folder, the same text written again, an empty or a missing file.
    ASSERT_TRUE(writeFileBytes(folder.file(L"Lumenvik.log"), "a line\r\n"));
    ASSERT_TRUE(writeFileBytes(config, "{\"zoomMax\": 3}"));
    EXPECT_EQ(changeAfterAMoment(), std::nullopt);
    ASSERT_TRUE(writeFileBytes(config, ""));
    EXPECT_EQ(changeAfterAMoment(), std::nullopt);
    ASSERT_TRUE(DeleteFileW(config.c_str()));
    EXPECT_EQ(changeAfterAMoment(), std::nullopt);

    // A rename over the file, as a save does; UTF-16 arrives as UTF-8.
    const std::wstring temporary = folder.file(L"config.json.tmp");
    ASSERT_TRUE(writeFileBytes(temporary, std::string("\xFF\xFE{\0}\0", 6)));
    ASSERT_TRUE(MoveFileExW(temporary.c_str(), config.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(changeAfterAMoment(), "{}");
}

TEST_F(ConfigFileWatchTest, AFileHeldWhileItChangesIsReadOnceItIsFree) {
    ASSERT_TRUE(writeFileBytes(config, "{}"));
    unsigned error = 0;
    ASSERT_TRUE(watch.start(config, error));
    ASSERT_TRUE(writeFileBytes(config, "{\"zoomMax\": 3}"));
    HANDLE held = CreateFileW(config.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(changeAfterAMoment(), std::nullopt);
    CloseHandle(held);
    // Closing sends no notification: the change noticed while it was held is still due.
    const std::optional<ConfigFileText> file = watch.changedFile();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->text, "{\"zoomMax\": 3}");
}

// Its text was never seen, so the text it turns out to have is no edit; a later one is.
TEST_F(ConfigFileWatchTest, AFileHeldAtStartIsTakenAsSeenOnceItIsFree) {
    ASSERT_TRUE(writeFileBytes(config, "{\"zoomMax\": 8}"));
    HANDLE held = CreateFileW(config.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    unsigned error = 0;
    ASSERT_TRUE(watch.start(config, error));
    EXPECT_EQ(changeAfterAMoment(), std::nullopt);
    CloseHandle(held);
    EXPECT_EQ(changeAfterAMoment(), std::nullopt);
    ASSERT_TRUE(writeFileBytes(config, "{\"zoomMax\": 3}"));
    EXPECT_EQ(changeAfterAMoment(), "{\"zoomMax\": 3}");
}

TEST_F(ConfigFileWatchTest, AFolderThatCannotBeWatchedIsReported) {
    unsigned error = 0;
    EXPECT_FALSE(watch.start(folder.file(L"absent\\config.json"), error));
    EXPECT_NE(error, 0u);
    EXPECT_FALSE(watch.changedFile().has_value());
}

}  // namespace

#include "text/ErrorText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// The text goes into the middle of a log line, so it must not bring the message's line break.
TEST(ErrorText, SystemMessagesComeWithoutTheirLineBreak) {
    const struct {
        const char* name;
        HRESULT code;
    } cases[] = {
        {"E_FAIL", E_FAIL},
        {"E_NOTIMPL", E_NOTIMPL},
        {"Win32 error as HRESULT", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        {"plain Win32 error", static_cast<HRESULT>(ERROR_FILE_NOT_FOUND)},
    };
    for (const auto& c : cases) {
        const std::wstring text = errorText(c.code);
        ASSERT_FALSE(text.empty()) << c.name;
        EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos) << c.name;
        EXPECT_NE(text.back(), L' ') << c.name;
    }
}

TEST(ErrorText, CodesWithoutAMessageGiveNoText) {
    EXPECT_EQ(errorText(static_cast<HRESULT>(0x1234ABCD)), L"");
    EXPECT_EQ(errorText(MAKE_HRESULT(SEVERITY_ERROR, 0x7FF, 0x4321)), L"");
}

}  // namespace

#include "text/Log.h"

#include "ScratchFolder.h"
#include "TestLog.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const std::regex kLinePattern(
    R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}) \[(INFO|WARN|ERROR)\] (.*)$)");
const std::regex kBannerPattern(
    R"(^\r\n==== Lumenvik start \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} ====\r\n)");

std::string nowTimestamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[32];
    snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", unsigned{now.wYear},
             unsigned{now.wMonth}, unsigned{now.wDay}, unsigned{now.wHour}, unsigned{now.wMinute},
             unsigned{now.wSecond}, unsigned{now.wMilliseconds});
    return text;
}

struct LogLine {
    std::string timestamp;
    std::string level;
    std::string message;
};

// Splits file text after its banner into lines; every line must end in CR LF.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t end = text.find("\r\n", begin);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CR LF: " << text.substr(begin);
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 2;
    }
    return lines;
}

std::vector<LogLine> parseLines(const std::string& text) {
    std::vector<LogLine> parsed;
    for (const std::string& line : splitLines(text)) {
        std::smatch match;
        if (!std::regex_match(line, match, kLinePattern)) {
            ADD_FAILURE() << "malformed line: " << line;
            continue;
        }
        parsed.push_back({match[1], match[2], match[3]});
    }
    return parsed;
}

// The text after the banner at the very start of the file.
std::string afterBanner(const std::string& text) {
    std::smatch match;
    if (!std::regex_search(text, match, kBannerPattern)) {
        ADD_FAILURE() << "file does not begin with a banner: " << text.substr(0, 80);
        return text;
    }
    return match.suffix();
}

// Sees what OutputDebugStringW hands to a debugger: without one attached, it raises a
// continuable exception that a vectored handler gets to look at first.
class DebugOutputCapture {
public:
    DebugOutputCapture() {
        instance_ = this;
        handler_ = AddVectoredExceptionHandler(1, &DebugOutputCapture::onException);
    }
    ~DebugOutputCapture() {
        RemoveVectoredExceptionHandler(handler_);
        instance_ = nullptr;
    }
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    // Every text passed to the debugger output, wide ones converted to UTF-8.
    std::vector<std::string> texts() {
        const std::lock_guard<std::mutex> guard(lock_);
        return texts_;
    }

    bool sawTextContaining(const std::string& part) {
        for (const std::string& text : texts()) {
            if (text.find(part) != std::string::npos) return true;
        }
        return false;
    }

private:
    static constexpr DWORD kPrintException = 0x40010006;      // narrow text
    static constexpr DWORD kPrintExceptionWide = 0x4001000A;  // UTF-16 text

    static LONG CALLBACK onException(EXCEPTION_POINTERS* pointers) {
        const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
        DebugOutputCapture* self = instance_;
        if (self == nullptr || record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
        const auto length = static_cast<size_t>(record->ExceptionInformation[0]);
        const auto* address = reinterpret_cast<const void*>(record->ExceptionInformation[1]);
        std::string text;
        if (record->ExceptionCode == kPrintExceptionWide) {
            std::wstring wide(static_cast<const wchar_t*>(address), length);
            if (!wide.empty() && wide.back() == L'\0') wide.pop_back();
            text = toUtf8(wide);
        } else if (record->ExceptionCode == kPrintException) {
            text.assign(static_cast<const char*>(address), length);
            if (!text.empty() && text.back() == '\0') text.pop_back();
        } else {
            return EXCEPTION_CONTINUE_SEARCH;
        }
        const std::lock_guard<std::mutex> guard(self->lock_);
        self->texts_.push_back(std::move(text));
        return EXCEPTION_CONTINUE_SEARCH;
    }

    static inline DebugOutputCapture* instance_ = nullptr;
    PVOID handler_ = nullptr;
    std::mutex lock_;
    std::vector<std::string> texts_;
};

class LogTest : public testing::Test {
protected:
    std::wstring file(const std::wstring& name) const { return folder_.file(name); }

    // Starts a fresh log file and returns the message of the one line logged into it.
    std::wstring loggedMessage(const std::function<void()>& logOneLine) {
        const std::wstring path = file(L"message" + std::to_wstring(++messageFiles_) + L".log");
        Log::start(path);
        logOneLine();
        const std::vector<LogLine> lines = parseLines(afterBanner(readFileBytes(path)));
        if (lines.size() != 1) {
            ADD_FAILURE() << "expected one line, got " << lines.size();
            return {};
        }
        return fromUtf8(lines[0].message);
    }

    ScratchFolder folder_;
    int messageFiles_ = 0;
};

TEST_F(LogTest, WritesBannerThenOneWellFormedLinePerCall) {
    const std::wstring path = file(L"format.log");
    const std::string before = nowTimestamp();
    Log::start(path);
    Log::info(L"first %d", 1);
    Log::warn(L"second");
    Log::error(L"third");
    const std::string after = nowTimestamp();

    const std::vector<LogLine> lines = parseLines(afterBanner(readFileBytes(path)));
    ASSERT_EQ(lines.size(), 3u);
    const std::pair<const char*, const char*> expected[] = {
        {"INFO", "first 1"}, {"WARN", "second"}, {"ERROR", "third"}};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].level, expected[i].first);
        EXPECT_EQ(lines[i].message, expected[i].second);
        // Local wall-clock time, taken while the line was written.
        EXPECT_LE(before, lines[i].timestamp);
        EXPECT_GE(after, lines[i].timestamp);
    }
}

TEST_F(LogTest, WritesUtf8WithoutByteOrderMark) {
    const std::wstring path = file(L"utf8.log");
    Log::start(path);
    Log::info(L"Лупа включена: %s", L"Игра");

    const std::string bytes = readFileBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\r\n");  // the banner, no byte-order mark before it
    const std::vector<LogLine> lines = parseLines(afterBanner(bytes));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "\xD0\x9B\xD1\x83\xD0\xBF\xD0\xB0 \xD0\xB2\xD0\xBA\xD0\xBB\xD1\x8E"
                                "\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB0: \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0");
}

TEST_F(LogTest, CutsMessagesAt2047Units) {
    struct Case {
        size_t length;
        size_t kept;
    };
    const Case cases[] = {{2046, 2046}, {2047, 2047}, {2048, 2047}, {5000, 2047}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::wstring text(c.length, L'\0');
        for (size_t i = 0; i < c.length; ++i) text[i] = static_cast<wchar_t>(L'a' + i % 26);
        const std::wstring message = loggedMessage([&] { Log::info(L"%s", text.c_str()); });
        EXPECT_EQ(message, text.substr(0, c.kept));
    }
}

TEST_F(LogTest, RendersEveryFormatTheProgramUses) {
    void* const pointer = reinterpret_cast<void*>(uintptr_t{0x12AB34CDu});
    struct Case {
        const char* name;
        std::function<void()> log;
        std::wstring expected;
    };
    const Case cases[] = {
        {"%s wide", [] { Log::info(L"[%s]", L"Игра Detroit"); }, L"[Игра Detroit]"},
        {"%s empty", [] { Log::info(L"[%s]", L""); }, L"[]"},
        {"%u", [] { Log::info(L"error:%u", 4294967295u); }, L"error:4294967295"},
        {"%d", [] { Log::info(L"%d %d", -42, 7); }, L"-42 7"},
        {"%p", [pointer] { Log::info(L"hwnd=%p", pointer); }, L"hwnd=0000000012AB34CD"},
        {"%.0f", [] { Log::info(L"%.0f", 1234.4); }, L"1234"},
        {"%.1f", [] { Log::info(L"%.1f", 3.14159); }, L"3.1"},
        {"%.3f", [] { Log::info(L"%.3f", -2.71828); }, L"-2.718"},
        {"%llu", [] { Log::info(L"%llu", 18446744073709551615ull); }, L"18446744073709551615"},
        {"0x%08X", [] { Log::info(L"hr=0x%08X", 0x887A0005u); }, L"hr=0x887A0005"},
        {"0x%08X padded", [] { Log::info(L"0x%08X", 0x1Fu); }, L"0x0000001F"},
        {"mixed", [] { Log::warn(L"%s failed: %u (%.1f ms)", L"CreateFileW", 5u, 12.25001); },
         L"CreateFileW failed: 5 (12.3 ms)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loggedMessage(c.log), c.expected);
    }
}

// No fixture: the child process of the death test would leave its directory behind.
TEST(LogBeforeStart, LinesBeforeTheFirstStartReachOnlyTheDebuggerOutput) {
    // A fresh process is the only place where no start has happened yet.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"LumenvikLogTest-before-start.log";
    DeleteFileW(path.c_str());
    EXPECT_EXIT(
        {
            DebugOutputCapture capture;
            Log::info(L"before start");
            if (!capture.sawTextContaining("before start")) std::exit(3);
            Log::start(path);
            Log::info(L"after start");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const std::vector<LogLine> lines = parseLines(afterBanner(readFileBytes(path)));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "after start");
    DeleteFileW(path.c_str());
}

TEST_F(LogTest, SecondStartWritesItsOwnBannerAndTakesLaterLines) {
    const std::wstring first = file(L"Lumenvik.log");
    const std::wstring second = file(L"custom.log");
    Log::start(first);
    Log::info(L"while reading settings");
    Log::start(second);
    Log::info(L"after the switch");

    const std::vector<LogLine> firstLines = parseLines(afterBanner(readFileBytes(first)));
    ASSERT_EQ(firstLines.size(), 1u);
    EXPECT_EQ(firstLines[0].message, "while reading settings");
    const std::vector<LogLine> secondLines = parseLines(afterBanner(readFileBytes(second)));
    ASSERT_EQ(secondLines.size(), 1u);
    EXPECT_EQ(secondLines[0].message, "after the switch");
}

TEST_F(LogTest, StartingTheSameFileAgainAppendsASecondBanner) {
    const std::wstring path = file(L"twice.log");
    Log::start(path);
    Log::info(L"one");
    Log::start(path);
    Log::info(L"two");

    const std::string rest = afterBanner(readFileBytes(path));
    const std::vector<LogLine> lines = parseLines(rest.substr(0, rest.find("\r\n") + 2));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "one");
    const std::vector<LogLine> later = parseLines(afterBanner(rest.substr(rest.find("\r\n") + 2)));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].message, "two");
}

TEST_F(LogTest, DeletedFileIsRecreatedByTheNextLineWithoutBanner) {
    const std::wstring path = file(L"deleted.log");
    Log::start(path);
    Log::info(L"before delete");
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    Log::info(L"after delete");

    const std::vector<LogLine> lines = parseLines(readFileBytes(path));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "after delete");
}

TEST_F(LogTest, FileIsFreeToReadAndDeleteBetweenLines) {
    const std::wstring path = file(L"closed.log");
    Log::start(path);
    Log::info(L"line");
    // No handle stays open: exclusive access succeeds right after a line.
    HANDLE exclusive = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(exclusive, INVALID_HANDLE_VALUE) << GetLastError();
    if (exclusive != INVALID_HANDLE_VALUE) CloseHandle(exclusive);
}

TEST_F(LogTest, ReaderKeepingTheFileOpenDoesNotCostLines) {
    const std::wstring path = file(L"tailed.log");
    Log::start(path);
    HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    Log::info(L"while tailed");
    CloseHandle(reader);

    const std::vector<LogLine> lines = parseLines(afterBanner(readFileBytes(path)));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "while tailed");
}

TEST_F(LogTest, LineIsDroppedWhenTheFileCannotBeOpened) {
    const std::wstring path = file(L"missing-dir\\app.log");
    Log::start(path);
    Log::info(L"lost");
    EXPECT_FALSE(fileExists(path));

    // A later, reachable file works as usual.
    const std::wstring reachable = file(L"reachable.log");
    Log::start(reachable);
    Log::info(L"kept");
    const std::vector<LogLine> lines = parseLines(afterBanner(readFileBytes(reachable)));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "kept");
}

TEST_F(LogTest, LinesFromManyThreadsStayWholeAndInOrderPerThread) {
    constexpr int kThreads = 8;
    constexpr int kLinesPerThread = 500;
    const std::wstring path = file(L"threads.log");
    Log::start(path);
    // Long enough that an unserialised write would visibly split or mix lines.
    const std::wstring padding(300, L'ж');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &padding] {
            for (int n = 0; n < kLinesPerThread; ++n) Log::info(L"t%d n%d %s", t, n, padding.c_str());
        });
    }
    for (std::thread& thread : threads) thread.join();

    const std::vector<LogLine> lines = parseLines(afterBanner(readFileBytes(path)));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesPerThread));
    const std::string paddingUtf8 = toUtf8(padding);
    std::vector<int> next(kThreads, 0);
    const std::regex messagePattern(R"(^t(\d+) n(\d+) (.*)$)");
    for (const LogLine& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line.message, match, messagePattern)) << line.message;
        const int t = std::stoi(match[1]);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(std::stoi(match[2]), next[t]++);
        EXPECT_EQ(match[3], paddingUtf8);
    }
}

TEST_F(LogTest, EveryLineReachesTheDebuggerOutputButTheBannerDoesNot) {
    // An attached debugger takes the text before any handler in the process sees it.
    if (IsDebuggerPresent()) GTEST_SKIP() << "debugger attached";
    DebugOutputCapture capture;
    const std::wstring path = file(L"debugger.log");
    Log::start(path);
    Log::warn(L"to the debugger %d", 17);

    EXPECT_FALSE(capture.sawTextContaining("==== Lumenvik start"));
    const std::vector<std::string> texts = capture.texts();
    ASSERT_FALSE(texts.empty());
    // The same line as in the file, CR LF included.
    const std::string fileLine = afterBanner(readFileBytes(path));
    EXPECT_THAT(texts, testing::Contains(fileLine));
    EXPECT_THAT(fileLine, testing::EndsWith("[WARN] to the debugger 17\r\n"));
}

}  // namespace

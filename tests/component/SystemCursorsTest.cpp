// The system cursor shapes replaced by a blank one and given back, on this system's terms.
#include "core/SystemCursors.h"

#include "TestLog.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <vector>

namespace {

// The mask and colour planes of a cursor, as its bits; destroys the cursor with destroy.
std::vector<BYTE> cursorBitsOf(HCURSOR cursor, bool destroy = false) {
    std::vector<BYTE> bits;
    ICONINFO info{};
    const bool read = cursor && GetIconInfo(cursor, &info);
    if (destroy && cursor) DestroyCursor(cursor);
    if (!read) return bits;
    for (HBITMAP bitmap : {info.hbmMask, info.hbmColor}) {
        if (!bitmap) continue;
        BITMAP header{};
        GetObjectW(bitmap, sizeof header, &header);
        std::vector<BYTE> plane(static_cast<size_t>(header.bmWidthBytes) * static_cast<size_t>(header.bmHeight));
        GetBitmapBits(bitmap, static_cast<LONG>(plane.size()), plane.data());
        bits.insert(bits.end(), plane.begin(), plane.end());
        DeleteObject(bitmap);
    }
    return bits;
}

std::vector<BYTE> arrowBits() { return cursorBitsOf(LoadCursorW(nullptr, IDC_ARROW)); }

// What this process holds in memory, in bytes.
size_t workingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

TEST(SystemCursors, HideReplacesTheShapesAndRestoreGivesThemBack) {
    TestLog log(L"system-cursors.log");
    log.start();
    const std::vector<BYTE> before = arrowBits();
    ASSERT_FALSE(before.empty());

    SystemCursors cursors;
    cursors.hide();
    EXPECT_TRUE(cursors.hidden());
    // Replaced means the arrow now shows the blank shape; where the system only answers yes
    // (Wine), the display counter hides the cursor instead, and the log says why.
    const bool replaced = cursors.replaced();
    EXPECT_EQ(replaced, arrowBits() == cursorBitsOf(makeBlankCursor(), true));
    cursors.hide();  // hidden already: nothing more

    RECT clip{0, 0, 1, 1};
    ClipCursor(&clip);
    cursors.restore(true);
    EXPECT_FALSE(cursors.hidden());
    EXPECT_FALSE(cursors.replaced());
    EXPECT_EQ(arrowBits(), before);

    RECT now{};
    GetClipCursor(&now);
    if (replaced) {
        // Giving the shapes back also ends any clip.
        EXPECT_GT(now.right - now.left, 1);
        // Where the system does not reload its own shapes, the copies are put back, and said so.
        if (!SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0)) {
            EXPECT_NE(log.text().find("[WARN] SPI_SETCURSORS не сработал: "), std::string::npos) << log.text();
            EXPECT_NE(log.text().find("курсоры возвращены из копий\r\n"), std::string::npos) << log.text();
        }
    } else {
        EXPECT_NE(log.text().find("[WARN] SetSystemCursor не сработал: "), std::string::npos) << log.text();
    }
    ClipCursor(nullptr);

    cursors.restore(true);  // not hidden: nothing
    EXPECT_FALSE(cursors.hidden());

    // The next hide does what the first one found to work, without trying what did not again.
    const auto warnings = [&log] {
        const std::string text = log.text();
        const std::string warning = "[WARN] SetSystemCursor не сработал: ";
        size_t count = 0;
        for (size_t at = text.find(warning); at != std::string::npos; at = text.find(warning, at + 1)) ++count;
        return count;
    };
    const size_t warned = warnings();
    cursors.hide();
    EXPECT_TRUE(cursors.hidden());
    EXPECT_EQ(cursors.replaced(), replaced);
    EXPECT_EQ(warnings(), warned) << log.text();
    cursors.restore(true);
    EXPECT_EQ(arrowBits(), before);
}

TEST(SystemCursors, HidingAndRestoringKeepsNoCursorBehind) {
    TestLog log(L"system-cursors-cycles.log");
    log.start();
    SystemCursors cursors;
    cursors.hide();
    cursors.restore(true);
    const size_t before = workingSet();
    for (int cycle = 0; cycle < 100; ++cycle) {
        cursors.hide();
        cursors.restore(true);
    }
    // Copies the system never took, kept at each hide and each restore, cost some 120 KB a cycle
    // here; without them the process stays the size it was.
    EXPECT_LT(workingSet(), before + 1024 * 1024) << before;
}

TEST(SystemCursors, BlankCursorHasTheSystemCursorSizeAndShowsNothing) {
    const HCURSOR blank = makeBlankCursor();
    ASSERT_NE(blank, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(blank, &info));
    BITMAP mask{};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, GetSystemMetrics(SM_CXCURSOR));
    // A monochrome cursor keeps both planes in one mask of twice the height: AND all ones, XOR all
    // zeros.
    std::vector<BYTE> planes(static_cast<size_t>(mask.bmWidthBytes) * static_cast<size_t>(mask.bmHeight));
    GetBitmapBits(info.hbmMask, static_cast<LONG>(planes.size()), planes.data());
    const size_t half = planes.size() / 2;
    if (!info.hbmColor) {
        for (size_t i = 0; i < half; ++i) ASSERT_EQ(planes[i], 0xFF) << i;
        for (size_t i = half; i < planes.size(); ++i) ASSERT_EQ(planes[i], 0x00) << i;
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyCursor(blank);
}

}  // namespace

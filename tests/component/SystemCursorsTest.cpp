// The system cursor shapes replaced by a blank one and given back, on this system's terms.
#include "core/SystemCursors.h"

#include "TestLog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The AND and XOR planes of the current standard arrow, as its bits.
std::vector<BYTE> arrowBits() {
    std::vector<BYTE> bits;
    ICONINFO info{};
    if (!GetIconInfo(LoadCursorW(nullptr, IDC_ARROW), &info)) return bits;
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

TEST(SystemCursors, HideReplacesTheShapesAndRestoreGivesThemBack) {
    TestLog log(L"system-cursors.log");
    log.start();
    const std::vector<BYTE> before = arrowBits();
    ASSERT_FALSE(before.empty());

    SystemCursors cursors;
    cursors.hide();
    EXPECT_TRUE(cursors.hidden());
    cursors.hide();  // hidden already: nothing more
    const bool replaced = cursors.replaced();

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

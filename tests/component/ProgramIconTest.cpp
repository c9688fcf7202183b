#include "ui/ProgramIcon.h"

#include "app/ProgramResources.h"
#include "ui/SettingsWindow.h"

#include "DesktopTestSupport.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// One image of an icon group resource (GRPICONDIRENTRY).
#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width;  // 0 stands for 256
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

const void* resourceData(const wchar_t* type, int id, DWORD* size) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!found) return nullptr;
    *size = SizeofResource(module, found);
    return LockResource(LoadResource(module, found));
}

// The image drawn for exactly this size, as B G R A from the top row down, from the icon this test
// program carries as Lumenvik.exe does; empty when the icon has none of that size.
std::string drawnImage(int size) {
    DWORD groupSize = 0;
    const auto* group = static_cast<const BYTE*>(resourceData(RT_GROUP_ICON, LUMENVIK_ICON_ID, &groupSize));
    if (!group || groupSize < 6) return {};
    const WORD count = *reinterpret_cast<const WORD*>(group + 4);
    for (WORD i = 0; i < count; ++i) {
        GroupIconEntry entry;
        std::memcpy(&entry, group + 6 + i * sizeof entry, sizeof entry);
        if ((entry.width == 0 ? 256 : entry.width) != size) continue;
        DWORD imageSize = 0;
        const auto* image = static_cast<const BYTE*>(resourceData(RT_ICON, entry.id, &imageSize));
        if (!image || imageSize < sizeof(BITMAPINFOHEADER)) return {};
        BITMAPINFOHEADER header;
        std::memcpy(&header, image, sizeof header);
        if (header.biBitCount != 32 || header.biWidth != size) return {};
        const size_t row = static_cast<size_t>(size) * 4;
        std::string pixels;
        for (int y = size - 1; y >= 0; --y)
            pixels.append(reinterpret_cast<const char*>(image + header.biSize + static_cast<size_t>(y) * row), row);
        return pixels;
    }
    return {};
}

// An icon's colour bitmap as B G R A from the top row down, and its width.
std::string iconPixels(HICON icon, int* width) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return {};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    *width = bitmap.bmWidth;
    BITMAPINFO format = topDownPixelFormat(bitmap.bmWidth, bitmap.bmHeight);
    std::string pixels(static_cast<size_t>(bitmap.bmWidth) * static_cast<size_t>(bitmap.bmHeight) * 4, '\0');
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

void becomeDpiAware() {
    static const bool done = SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE;
    (void)done;
}

// The settings window's caption and the tray show the program's own icon, and at the system's
// icon sizes its image drawn for that size rather than a scaled one, so that it stays sharp.
TEST(ProgramIcon, TheSettingsWindowShowsTheImageDrawnForTheSystemsIconSizes) {
    becomeDpiAware();
    SettingsWindow window;
    ASSERT_TRUE(window.setUp(GetModuleHandleW(nullptr), nullptr, nullptr));
    window.show();
    ASSERT_NE(window.window(), nullptr);
    pumpMessages();
    std::printf("icons at %u dpi\n", GetDpiForSystem());

    struct Case {
        const char* name;
        IconSize size;
        int classIcon;
        int metric;
    };
    const Case cases[] = {
        {"small", IconSize::Small, GCLP_HICONSM, SM_CXSMICON},
        {"large", IconSize::Large, GCLP_HICON, SM_CXICON},
    };
    for (const Case& c : cases) {
        const int size = GetSystemMetrics(c.metric);
        const auto shown = reinterpret_cast<HICON>(GetClassLongPtrW(window.window(), c.classIcon));
        EXPECT_EQ(shown, programIcon(c.size)) << c.name;
        const std::string drawn = drawnImage(size);
        ASSERT_FALSE(drawn.empty()) << c.name << ": the icon has no image of " << size << " pixels";
        int width = 0;
        const std::string pixels = iconPixels(shown, &width);
        EXPECT_EQ(width, size) << c.name;
        EXPECT_TRUE(pixels == drawn) << c.name << ": the " << size << "-pixel icon is not the image drawn for it";
    }
    window.shutDown();
}

}  // namespace

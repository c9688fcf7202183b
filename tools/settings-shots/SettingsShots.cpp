// SettingsShots: pictures of the settings window, every page in every theme and language, and of
// the tray menu in both languages, as BMP files into the folder given on the command line. The
// window runs against a stand-in for the application that keeps three games' profiles, the first
// in use and the second selected, so nothing is saved anywhere. Run it on the bench display
// (make-shots).
#include "settings/GameProfiles.h"
#include "settings/HotkeyText.h"
#include "ui/SettingsForm.h"
#include "ui/SettingsWindow.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Keeps the profiles in memory only. What the window applies replaces them, and later queries
// return the new state, so the window sees its own changes as it would with a real application.
class StandInClient final : public SettingsClient {
public:
    StandInClient() {
        setDefaultHotkeys(settings);
        settings.profileName = L"Lumenvik Demo Game";
        settings.gameProcess = L"LumenvikDemoGame";
        settings.gameWindowTitle = L"Lumenvik Demo Game";
        // Both extra profiles start from profile 0, so only the fields that set them apart are
        // filled in here. They are copied out before the list is assigned, and profile 0 itself
        // stays in the top-level fields.
        MagnifierSettings pixel = profileSettings(settings, 0);
        pixel.profileName = L"Pixel Dungeon";
        pixel.gameProcess = L"PixelDungeon.exe";
        pixel.gameWindowTitle = L"Pixel Dungeon";
        pixel.scalerMode = ScalerMode::Nearest;
        pixel.pixelExactZoom = true;
        pixel.zoomMax = 6.0f;
        MagnifierSettings strategy = profileSettings(settings, 0);
        strategy.profileName = L"Империя: стратегия";
        strategy.gameProcess = L"Empire.exe";
        strategy.gameWindowTitle = L"Империя";
        strategy.scalerMode = ScalerMode::Lanczos;
        strategy.overview = true;
        settings.profiles = {pixel, strategy};
    }
    MagnifierSettings currentSettings() const override { return settings; }
    size_t activeProfile() const override { return active; }
    bool applySettings(const MagnifierSettings& incoming) override { return applyProfiles(incoming, active); }
    bool applyProfiles(const MagnifierSettings& incoming, size_t activeInIncoming) override {
        settings = incoming;
        // An index beyond the incoming list falls back to the first profile: index 2 with only two
        // profiles left becomes 0.
        active = activeInIncoming < profileCount(incoming) ? activeInIncoming : 0;
        return true;
    }
    // Exit requests, like hotkey capture and tray actions below, are ignored, so nothing the
    // window asks for can cut the run short.
    void requestExit() override {}
    void setHotkeyCaptureActive(bool) override {}
    std::wstring statusText() const override {
        return uiText(kUiTextStatusTarget) + settings.gameProcess + L" / " + settings.gameWindowTitle +
               uiText(kUiTextStatusNotFound);
    }
    // The menu as it is while the demo game is magnified.
    TrayFacts trayFacts() const override {
        TrayFacts facts;
        facts.gameFound = true;
        facts.magnifierOn = true;
        facts.zoom = 2.0f;
        facts.gameTitle = L"Lumenvik Demo Game";
        return facts;
    }
    void trayAction(TrayAction) override {}

    MagnifierSettings settings;
    size_t active = 0;
};

// Keeps the window's messages flowing for about ms milliseconds, with at least one pass even for
// 0. The signed difference survives the wrap of the tick count: an end at 5 seen from 0xFFFFFFF0
// still leaves 21 ms.
void pump(DWORD ms) {
    const DWORD until = GetTickCount() + ms;
    MSG message;
    do {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    } while (static_cast<int>(until - GetTickCount()) > 0);
}

// A screen rectangle as a 32-bit BMP file.
bool writeBmp(const std::wstring& path, const RECT& rect) {
    // The pixels come from the screen, not from a window, so whatever covers the rectangle ends up
    // in the picture.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as every reader expects
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap && bits) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        // GDI may batch the copy; it has to be finished before the bits are read directly below.
        GdiFlush();
        SelectObject(memory, previous);
        // Rows of four-byte pixels are already aligned as BMP demands, so no padding is added: 100
        // x 50 pixels take 20000 bytes.
        const DWORD imageSize = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
        BITMAPFILEHEADER header{};
        header.bfType = 0x4D42;
        // At 32 bits with BI_RGB there is no colour table, so the pixels follow the two headers
        // directly, at 14 + 40 = 54 bytes.
        header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
        header.bfSize = header.bfOffBits + imageSize;
        FILE* file = nullptr;
        if (_wfopen_s(&file, path.c_str(), L"wb") == 0 && file) {
            // Stops at the first short write and reports failure; the partial file stays on disk.
            ok = std::fwrite(&header, sizeof header, 1, file) == 1 &&
                 std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, file) == 1 &&
                 std::fwrite(bits, imageSize, 1, file) == 1;
            std::fclose(file);
        }
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

// Pictures the client area only, without the frame or caption. The rectangle is mapped to screen
// coordinates as two points, since the other overload copies from the screen.
bool writeBmp(const std::wstring& path, HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return writeBmp(path, rect);
}

// The tray menu runs its own modal loop: a timer inside it takes the picture and closes it.
std::wstring menuShotPath;
// A timer callback has no parameter for user data, so the path goes in and the result comes out
// through these globals.
bool menuShotTaken = false;

void CALLBACK shootMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    // Timers repeat until killed, and this one must fire once per menu.
    KillTimer(nullptr, timer);
    // This is the system's window class for popup menus.
    HWND menu = FindWindowW(L"#32768", nullptr);
    RECT rect{};
    if (menu && IsWindowVisible(menu) && GetWindowRect(menu, &rect)) menuShotTaken = writeBmp(menuShotPath, rect);
    // Called even when no picture was taken, since wmain waits in the menu's loop until the menu
    // closes.
    EndMenu();
}

}  // namespace

// Returns 64 for a wrong command line, 1 when the window cannot be set up, 2 when at least one
// picture failed and 0 when all were written.
int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: SettingsShots OUTPUT-FOLDER\n");
        return 64;
    }
    const std::wstring folder = argv[1];
    StandInClient client;
    SettingsWindow window;
    if (!window.setUp(GetModuleHandleW(nullptr), &client, nullptr)) return 1;
    window.show();
    if (!window.window()) return 1;
    // Topmost, because the pictures are read off the screen and another window above would show in
    // them. The zero size is ignored through SWP_NOSIZE.
    SetWindowPos(window.window(), HWND_TOPMOST, 20, 20, 0, 0, SWP_NOSIZE);
    // The second game's profile selected, so that the pictures show the selection apart from the
    // mark of the one in use.
    HWND profiles = window.control(ControlId::ProfileList);
    // A list box does not notify its parent when the selection is set by message, so the
    // notification is sent by hand after it.
    SendMessageW(profiles, LB_SETCURSEL, 1, 0);
    SendMessageW(window.window(), WM_COMMAND, MAKEWPARAM(ControlId::ProfileList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(profiles));

    // The names become parts of the file names. Two languages, three themes and three pages give
    // 18 pictures, and one tray menu per language makes 20.
    const struct {
        int button;
        const wchar_t* name;
    } languages[] = {{ControlId::LanguageEnglish, L"en"}, {ControlId::LanguageRussian, L"ru"}},
      themes[] = {{ControlId::ThemeDark, L"dark"}, {ControlId::ThemeNeutral, L"neutral"},
                  {ControlId::ThemeLight, L"light"}},
      pages[] = {{ControlId::TabGame, L"game"}, {ControlId::TabSettings, L"settings"},
                 {ControlId::TabCursor, L"cursor"}};
    int failures = 0;
    for (const auto& language : languages) {
        for (const auto& theme : themes) {
            for (const auto& page : pages) {
                for (int id : {language.button, theme.button, page.button})
                    SendMessageW(window.window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(window.control(id)));
                // RDW_UPDATENOW paints before the call returns; the pump after it handles what is
                // still queued and gives the screen time to show the result.
                RedrawWindow(window.window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                pump(300);
                const std::wstring path =
                    folder + L"\\settings-" + page.name + L"-" + theme.name + L"-" + language.name + L".bmp";
                // A failed picture is counted and the run goes on, so one bad file does not cost
                // the others.
                if (!writeBmp(path, window.window())) ++failures;
            }
        }
        menuShotPath = folder + L"\\tray-menu-" + language.name + L".bmp";
        // Cleared for each language, or the first menu's success would hide a failure of the
        // second.
        menuShotTaken = false;
        SetCursorPos(1300, 200);
        // Must be set before the menu opens, because the next call does not return until the menu
        // is closed. The menu's own loop dispatches the timer.
        SetTimer(nullptr, 0, 600, shootMenu);
        window.handleTrayMessage(WM_RBUTTONUP);
        if (!menuShotTaken) ++failures;
    }
    window.shutDown();
    return failures == 0 ? 0 : 2;
}

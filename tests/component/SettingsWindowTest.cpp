#include "ui/SettingsWindow.h"

#include "settings/HotkeyText.h"
#include "ui/CursorPreview.h"
#include "ui/SettingsForm.h"
#include "ui/SettingsLayout.h"
#include "ui/Theme.h"

#include "DesktopTestSupport.h"

#include <gmock/gmock.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Stands in for the application: hands out its record, takes applied ones over as they come.
class RecordingClient final : public SettingsClient {
public:
    RecordingClient() {
        setDefaultHotkeys(settings);
        settings.uiLanguage = L"en";
        settings.uiTheme = L"dark";
    }
    MagnifierSettings currentSettings() const override { return settings; }
    void applySettings(const MagnifierSettings& incoming) override {
        settings = incoming;
        applied.push_back(incoming);
    }
    void requestExit() override { ++exitRequests; }
    void setHotkeyCaptureActive(bool active) override { captureCalls.push_back(active); }
    std::wstring statusText() const override { return L"status of " + settings.gameProcess; }

    MagnifierSettings settings;
    std::vector<MagnifierSettings> applied;
    std::vector<bool> captureCalls;
    int exitRequests = 0;
};

// As the program itself is: sizes are then real pixels at the system's DPI, which the
// end-to-end bench also sets to 144 for one run of this test.
void becomeDpiAware() {
    static const bool done = SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE;
    (void)done;
}

class SettingsWindowTest : public testing::Test {
protected:
    void SetUp() override {
        becomeDpiAware();
        setUiLanguage(UiLanguage::English);
        ASSERT_TRUE(window.setUp(GetModuleHandleW(nullptr), &client, nullptr));
        window.show();
        ASSERT_NE(window.window(), nullptr);
        pumpMessages();
    }
    void TearDown() override { window.shutDown(); }

    void command(int id, int notification = BN_CLICKED) {
        SendMessageW(window.window(), WM_COMMAND, MAKEWPARAM(id, notification),
                     reinterpret_cast<LPARAM>(window.control(id)));
        pumpMessages();
    }
    std::wstring text(int id) const { return titleOf(window.control(id)); }
    void setText(int id, const wchar_t* value) { SetWindowTextW(window.control(id), value); }

    // Every child's rectangle in client coordinates against the pure layout for this client size.
    void expectChildrenAtLayout(unsigned dpi) {
        RECT area{};
        GetClientRect(window.window(), &area);
        const SettingsLayout layout = computeSettingsLayout(area.right, area.bottom, dpi);
        int checked = 0;
        for (const ControlPlacement& placement : layout.controls) {
            HWND child = window.control(placement.id);
            ASSERT_NE(child, nullptr) << placement.id;
            RECT rect = windowRectOf(child);
            MapWindowPoints(nullptr, window.window(), reinterpret_cast<POINT*>(&rect), 2);
            const ControlBox& b = placement.box;
            EXPECT_TRUE(sameRect(rect, RECT{b.x, b.y, b.x + b.width, b.y + b.height}))
                << "id " << placement.id << " at " << dpi << " dpi: " << rect.left << "," << rect.top << " "
                << rect.right - rect.left << "x" << rect.bottom - rect.top << " instead of " << b.x << "," << b.y
                << " " << b.width << "x" << b.height;
            ++checked;
        }
        EXPECT_EQ(checked, static_cast<int>(settingsControls().size()));
    }

    RecordingClient client;
    SettingsWindow window;
};

TEST_F(SettingsWindowTest, OpensOnTheGamePageWithEveryControlWhereTheLayoutPutsIt) {
    EXPECT_EQ(classOf(window.window()), L"LumenvikSettings");
    EXPECT_EQ(titleOf(window.window()), L"Lumenvik");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.page(), kGamePage);
    std::printf("settings window at %u dpi\n", window.dpi());
    EXPECT_EQ(window.dpi(), GetDpiForSystem());
    const SIZE outer = settingsWindowSize(window.dpi());
    const RECT frame = windowRectOf(window.window());
    EXPECT_EQ(frame.right - frame.left, outer.cx);
    // Taller than the bench's 1080-line screen at 144 dpi: the system may shorten it.
    if (outer.cy <= primaryMonitorRect().bottom) {
        EXPECT_EQ(frame.bottom - frame.top, outer.cy);
    }
    expectChildrenAtLayout(window.dpi());

    EXPECT_EQ(text(91), L"Settings");
    EXPECT_EQ(text(103), client.settings.gameProcess);
    EXPECT_EQ(text(112), L"0.50");
    EXPECT_EQ(text(125), L"Ctrl+Alt+Q");
    EXPECT_EQ(window.status(), L"status of DetroitBecomeHuman");
}

TEST_F(SettingsWindowTest, AtAnotherDpiTakesTheSuggestedRectangleAndLaysOutAgain) {
    // 120 dpi still fits the 1080-line bench screen, so the suggested rectangle is taken whole;
    // at 144 dpi the window is taller than the screen and the system may shorten it.
    for (const unsigned dpi : {120u, 144u}) {
        const SIZE outer = settingsWindowSize(dpi);
        RECT suggested{40, 30, 40 + outer.cx, 30 + outer.cy};
        SendMessageW(window.window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        pumpMessages();
        EXPECT_EQ(window.dpi(), dpi);
        const RECT frame = windowRectOf(window.window());
        EXPECT_EQ(frame.left, suggested.left) << dpi;
        EXPECT_EQ(frame.top, suggested.top) << dpi;
        EXPECT_EQ(frame.right, suggested.right) << dpi;
        if (suggested.bottom <= primaryMonitorRect().bottom) {
            EXPECT_EQ(frame.bottom, suggested.bottom) << dpi;
        }
        expectChildrenAtLayout(dpi);

        // Every control stays inside the client area.
        RECT area{};
        GetClientRect(window.window(), &area);
        for (const ControlEntry& entry : settingsControls()) {
            RECT rect = windowRectOf(window.control(entry.id));
            MapWindowPoints(nullptr, window.window(), reinterpret_cast<POINT*>(&rect), 2);
            EXPECT_GE(rect.left, 0) << entry.id;
            EXPECT_GE(rect.top, 0) << entry.id;
            EXPECT_LE(rect.right, area.right) << entry.id;
            if (dpi == 120) {
                EXPECT_LE(rect.bottom, area.bottom) << entry.id;
            }
        }
    }
}

TEST_F(SettingsWindowTest, TabsShowOnlyTheirPageAndMoveNothing) {
    const RECT before = windowRectOf(window.control(148));
    for (int tab : {91, 95, 90}) {
        command(tab);
        const int page = tab == 90 ? kGamePage : tab == 91 ? kSettingsPage : kCursorPage;
        EXPECT_EQ(window.page(), page);
        for (const ControlEntry& entry : settingsControls())
            EXPECT_EQ(IsWindowVisible(window.control(entry.id)) != FALSE, controlShownOnPage(entry, page))
                << entry.id << " on page " << page;
    }
    EXPECT_TRUE(sameRect(windowRectOf(window.control(148)), before));
}

TEST_F(SettingsWindowTest, SaveCollectsTheFormAppliesAndShowsWhatWasApplied) {
    command(91);
    setText(110, L"abc");
    setText(111, L"2.5x");
    setText(112, L"1.25");
    command(117);  // Pass to game: pending until saved
    command(146);  // Lanczos
    EXPECT_TRUE(client.applied.empty());
    command(140);
    ASSERT_EQ(client.applied.size(), 1u);
    const MagnifierSettings& applied = client.applied[0];
    EXPECT_FLOAT_EQ(applied.zoomMin, 1.0f);
    EXPECT_FLOAT_EQ(applied.zoomMax, 2.5f);
    EXPECT_FLOAT_EQ(applied.zoomStep, 1.25f);
    EXPECT_EQ(applied.inputMode, InputMode::Passthrough);
    EXPECT_EQ(applied.scalerMode, ScalerMode::Lanczos);
    EXPECT_EQ(text(110), L"1.00");
    EXPECT_EQ(text(111), L"2.50");
    EXPECT_EQ(window.status(), L"Settings saved");
}

TEST_F(SettingsWindowTest, ThemeAndLanguageButtonsApplyEveryPendingEdit) {
    command(117);
    command(94);
    ASSERT_EQ(client.applied.size(), 1u);
    EXPECT_EQ(client.applied[0].uiTheme, L"light");
    EXPECT_EQ(client.applied[0].inputMode, InputMode::Passthrough);
    EXPECT_EQ(window.theme(), L"light");

    command(168);
    ASSERT_EQ(client.applied.size(), 2u);
    EXPECT_EQ(client.applied[1].uiLanguage, L"ru");
    EXPECT_EQ(currentUiLanguage(), UiLanguage::Russian);
    EXPECT_EQ(text(91), L"Настройки");
    EXPECT_EQ(text(142), L"Выход");
    command(169);
    EXPECT_EQ(text(91), L"Settings");
}

TEST_F(SettingsWindowTest, HideDestroysTheWindowAndTheNextShowStartsOnTheGamePage) {
    command(95);
    command(117);
    command(141);
    EXPECT_EQ(window.window(), nullptr);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.control(101), nullptr);
    EXPECT_EQ(client.exitRequests, 0);

    window.handleTrayMessage(WM_LBUTTONUP);
    pumpMessages();
    ASSERT_NE(window.window(), nullptr);
    EXPECT_EQ(window.page(), kGamePage);
    // The pending choice was never applied, so the new form shows the stored one again.
    command(140);
    EXPECT_EQ(client.applied.back().inputMode, InputMode::Swallow);

    SendMessageW(window.window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(window.window(), nullptr);
    window.handleTrayMessage(WM_MOUSEMOVE);
    EXPECT_EQ(window.window(), nullptr);
    window.handleTrayMessage(WM_LBUTTONDBLCLK);
    EXPECT_NE(window.window(), nullptr);

    command(142);
    EXPECT_EQ(client.exitRequests, 1);
}

TEST_F(SettingsWindowTest, MinimisedWindowIsRestoredByShow) {
    ShowWindow(window.window(), SW_MINIMIZE);
    pumpMessages();
    ASSERT_TRUE(IsIconic(window.window()));
    HWND before = window.window();
    window.handleTrayMessage(WM_LBUTTONUP);
    pumpMessages();
    EXPECT_EQ(window.window(), before);
    EXPECT_FALSE(IsIconic(window.window()));
}

TEST_F(SettingsWindowTest, HotkeyCaptureTakesTheNextSupportedKey) {
    command(91);
    command(132);  // Set for hotkeyOff
    EXPECT_EQ(window.captureIndex(), 2);
    EXPECT_EQ(client.captureCalls, std::vector<bool>{true});
    EXPECT_EQ(window.status(), L"Press a new shortcut. Esc cancels.");

    SendMessageW(window.window(), WM_KEYDOWN, VK_CONTROL, 0);
    EXPECT_EQ(window.captureIndex(), 2);
    SendMessageW(window.window(), WM_KEYDOWN, VK_OEM_PERIOD, 0);
    EXPECT_EQ(window.captureIndex(), 2);
    EXPECT_EQ(window.status(), L"That key is not supported. Use letters, digits, F1-F24, Space, Tab, or Esc.");
    // Set on another field moves the capture there; the first keeps its text.
    command(133);
    EXPECT_EQ(window.captureIndex(), 3);
    SendMessageW(window.window(), WM_KEYDOWN, VK_F7, 0);
    EXPECT_EQ(window.captureIndex(), -1);
    EXPECT_EQ(text(122), L"Alt+W");
    EXPECT_EQ(text(123), L"F7");
    EXPECT_EQ(client.captureCalls, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(window.status(), L"Shortcut saved. Press Save settings.");
    EXPECT_TRUE(client.applied.empty());

    // Esc cancels; closing the window cancels too, and the stored hotkey stays.
    command(130);
    SendMessageW(window.window(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(window.captureIndex(), -1);
    EXPECT_EQ(text(120), L"Alt+Q");
    command(131);
    command(141);
    EXPECT_EQ(window.captureIndex(), -1);
    EXPECT_EQ(client.captureCalls.back(), false);
    window.show();
    EXPECT_EQ(text(123), L"Ctrl+4");

    // Without a capture, key presses are the window's default business.
    SendMessageW(window.window(), WM_KEYDOWN, 'Q', 0);
    EXPECT_EQ(text(120), L"Alt+Q");
}

// The main loop's dispatch: the dialog manager first, as the application runs it.
void pumpLikeTheMainLoop(SettingsWindow& window) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (window.handleDialogMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A key press as the keyboard delivers it to the focused control.
void press(HWND target, WPARAM key, wchar_t character) {
    PostMessageW(target, WM_KEYDOWN, key, 1);
    if (character) PostMessageW(target, WM_CHAR, character, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

TEST_F(SettingsWindowTest, TabMovesTheFocusAndNeitherTabNorEnterBecomesFieldText) {
    SetForegroundWindow(window.window());
    SetFocus(window.control(103));
    press(window.control(103), VK_TAB, L'\t');
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 104);
    press(window.control(104), VK_RETURN, 0);
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(text(103), client.settings.gameProcess);
    EXPECT_EQ(text(104), client.settings.gameWindowTitle);
    press(window.control(104), VK_TAB, L'\t');
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 105);
    // Hidden pages' controls are skipped: after the last control of the Game page come Hide and Exit.
    press(window.control(105), VK_TAB, 0);
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 141);

    command(91);
    command(134);
    EXPECT_EQ(GetFocus(), window.window());
    PostMessageW(window.window(), WM_KEYDOWN, VK_TAB, 0);
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(window.captureIndex(), -1);
    EXPECT_EQ(text(124), L"TAB");
}

TEST_F(SettingsWindowTest, SwatchesWriteUpperCaseColourTextAndSaveStoresIt) {
    command(95);
    setText(150, L"#39ff14");
    command(153);
    EXPECT_EQ(text(150), L"#39FF14");
    command(167);
    EXPECT_EQ(client.applied.back().cursorColor, "#39FF14");
}

TEST_F(SettingsWindowTest, TargetPickerAppliesTheTypedTargetOrComplains) {
    const HWND list = window.control(101);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    setText(103, L"");
    setText(104, L"");
    command(105);
    EXPECT_TRUE(client.applied.empty());
    EXPECT_EQ(window.status(), L"Enter a process or window title");

    command(101, LBN_DBLCLK);
    EXPECT_EQ(window.status(), L"Select a window in the list first");

    setText(104, L"Only a title");
    command(105);
    ASSERT_EQ(client.applied.size(), 1u);
    EXPECT_EQ(client.applied[0].gameProcess, L"");
    EXPECT_EQ(client.applied[0].gameWindowTitle, L"Only a title");
    EXPECT_EQ(window.status(), L"status of ");
}

// A window of another process is what the list shows; this one runs the demo game if it can.
TEST_F(SettingsWindowTest, ListRowsAreProcessAndTitleOfOtherWindows) {
    const HWND list = window.control(101);
    const LRESULT rows = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < rows; ++i) {
        wchar_t row[512] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
        EXPECT_NE(std::wstring(row).find(L"   \u00B7   "), std::wstring::npos) << row;
        EXPECT_EQ(std::wstring(row).find(L"Lumenvik"), std::wstring::npos) << row;
    }
}

// What a control shows, measured in the font the control itself was given.
int textWidthIn(HWND control, const std::wstring& text) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

// The width a control's text may take: a label its client width, a button that minus the padding
// the buttons are drawn with, a field its formatting rectangle.
int textRoomOf(HWND control, ControlKind kind, unsigned dpi) {
    RECT rect{};
    if (kind == ControlKind::Field || kind == ControlKind::ReadOnlyField) {
        SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
        return rect.right - rect.left;
    }
    GetClientRect(control, &rect);
    const int padding = kind == ControlKind::Button ? 2 * scaleLength(kButtonTextPadding, dpi) : 0;
    return rect.right - rect.left - padding;
}

TEST_F(SettingsWindowTest, EveryCaptionAndShortcutFitsItsControlInBothLanguages) {
    // The longest shortcuts a field has to show whole, beside the defaults.
    const std::wstring shortcuts[] = {L"Ctrl+Shift+F5", L"Ctrl+Alt+Shift+F12"};
    std::printf("%-5s %-4s %-44s %6s %6s\n", "id", "lang", "text", "width", "room");
    int clipped = 0;
    for (const int language : {ControlId::LanguageEnglish, ControlId::LanguageRussian}) {
        command(language);
        const char* code = language == ControlId::LanguageEnglish ? "en" : "ru";
        for (const ControlEntry& entry : settingsControls()) {
            std::vector<std::wstring> texts;
            if (entry.text >= 0) texts.push_back(text(entry.id));
            if (entry.kind == ControlKind::ReadOnlyField) {
                texts.push_back(text(entry.id));
                texts.insert(texts.end(), std::begin(shortcuts), std::end(shortcuts));
            }
            HWND control = window.control(entry.id);
            for (const std::wstring& shown : texts) {
                const int width = textWidthIn(control, shown);
                const int room = textRoomOf(control, entry.kind, window.dpi());
                char utf8[256] = {};
                WideCharToMultiByte(CP_UTF8, 0, shown.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
                std::printf("%-5d %-4s %-44s %6d %6d%s\n", entry.id, code, utf8, width, room,
                            width > room ? "  CLIPPED" : "");
                EXPECT_LE(width, room) << entry.id << " " << code << " " << utf8;
                if (width > room) ++clipped;
            }
        }
    }
    std::printf("%d clipped\n", clipped);
}

TEST_F(SettingsWindowTest, CursorPreviewPaintsTheRasterisedArrowOnThreePanels) {
    command(95);
    setText(150, L"#39FF14");
    setText(160, L"2");
    command(164);  // White outline
    SetForegroundWindow(window.window());

    RECT area{};
    GetClientRect(window.window(), &area);
    const SettingsLayout layout = computeSettingsLayout(area.right, area.bottom, window.dpi());
    RECT preview = layout.preview;
    MapWindowPoints(window.window(), nullptr, reinterpret_cast<POINT*>(&preview), 2);
    // The composited screen shows a repaint a little later: read it once it holds still.
    const ScreenArea shot = readWhenSteady(preview, [this] {
        RedrawWindow(window.window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    });

    CursorPreviewStyle style;
    style.red = 57 / 255.0f;
    style.green = 1.0f;
    style.blue = 20 / 255.0f;
    style.scale = 2.0f;
    style.outlineMode = 2;
    style.outlineWidth = 2.5f;
    const int g = scaleLength(4, window.dpi());
    const int p = (layout.preview.right - layout.preview.left - 2 * g) / 3;
    const int offset = scaleLength(22, window.dpi());
    for (int panel = 0; panel < 3; ++panel) {
        const uint32_t background = kPreviewBackgrounds[static_cast<size_t>(panel)];
        const CursorBitmap expected = rasterizeCursor(style, background);
        const int left = g + panel * p + offset;
        const int top = g + offset;
        int mismatches = 0;
        for (int r = 0; r < expected.height; ++r)
            for (int c = 0; c < expected.width; ++c)
                if ((shot.atOffset(left + c, top + r) & 0xFFFFFF) != expected.at(c, r)) ++mismatches;
        EXPECT_EQ(mismatches, 0) << "panel " << panel;
        EXPECT_EQ(shot.atOffset(g + panel * p + 4, g + 4) & 0xFFFFFF, background) << "panel " << panel;
    }
    // The panels lie in a frame of the border colour, which none of them fades into.
    EXPECT_EQ(shot.atOffset(g / 2, (layout.preview.bottom - layout.preview.top) / 2) & 0xFFFFFF,
              themePalette(window.theme()).border);
}

}  // namespace

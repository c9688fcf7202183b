#include "ui/SettingsWindow.h"

#include "app/StatusText.h"
#include "settings/GameProfiles.h"
#include "text/FilePaths.h"
#include "text/Log.h"
#include "settings/HotkeyText.h"
#include "ui/CursorPreview.h"
#include "ui/ProfileList.h"
#include "ui/SettingsForm.h"
#include "ui/SettingsLayout.h"
#include "ui/Theme.h"

#include "DesktopTestSupport.h"
#include "WindowHost.h"

#include <gmock/gmock.h>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

// Stands in for the application: hands out its record, takes applied ones over as they come, and
// saves them unless told that config.json cannot be written.
class RecordingClient final : public SettingsClient {
public:
    RecordingClient() {
        setDefaultHotkeys(settings);
        settings.uiLanguage = L"en";
        settings.uiTheme = L"dark";
    }
    MagnifierSettings currentSettings() const override { return settings; }
    size_t activeProfile() const override { return activeIndex; }
    bool applySettings(const MagnifierSettings& incoming) override { return applyProfiles(incoming, activeIndex); }
    bool applyProfiles(const MagnifierSettings& incoming, size_t activeInIncoming) override {
        settings = incoming;
        // As the application does: the first profile takes over from one that was removed.
        activeIndex = activeInIncoming < profileCount(incoming) ? activeInIncoming : 0;
        applied.push_back(incoming);
        activeGiven.push_back(activeInIncoming);
        events.push_back("apply");
        return !saveFails;
    }
    void requestExit() override { ++exitRequests; }
    void setHotkeyCaptureActive(bool active) override {
        captureCalls.push_back(active);
        events.push_back(active ? "capture on" : "capture off");
    }
    std::wstring statusText() const override { return L"status of " + settings.gameProcess; }
    TrayFacts trayFacts() const override { return tray; }
    void trayAction(TrayAction action) override { trayActions.push_back(action); }

    MagnifierSettings settings;
    size_t activeIndex = 0;
    bool saveFails = false;
    std::vector<MagnifierSettings> applied;
    // What every apply said about where the active profile is.
    std::vector<size_t> activeGiven;
    TrayFacts tray;
    std::vector<TrayAction> trayActions;
    std::vector<bool> captureCalls;
    // Applies and capture switches in the order they came.
    std::vector<std::string> events;
    int exitRequests = 0;
};

// As the program itself is: sizes are then real pixels at the system's DPI, which the
// end-to-end bench also sets to 144 for one run of this test.
void becomeDpiAware() {
    static const bool done = SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE;
    (void)done;
}

// The target list never shows this program's windows: another copy of this executable makes one.
constexpr wchar_t kHostVariable[] = L"LUMENVIK_SETTINGS_TEST_HOST";
constexpr wchar_t kHostClass[] = L"SettingsWindowTestHost";

void makeHostWindow(const std::wstring& tag) {
    registerTestWindowClass(kHostClass);
    createTestWindow(kHostClass, (tag + L" game").c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{1300, 500, 1700, 800});
}

[[maybe_unused]] const bool hostModeChecked = WindowHost::serveIfAsked(kHostVariable, makeHostWindow);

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
    EXPECT_EQ(text(126), L"Alt+E");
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

// What the file buttons and the reset asked of the system.
std::vector<std::wstring> shellOpened;
bool shellOpenWorks = true;
std::vector<std::wstring> questionsAsked;
bool answerYes = false;

bool fakeShellOpen(const std::wstring& path) {
    shellOpened.push_back(path);
    return shellOpenWorks;
}
bool fakeQuestion(HWND, const std::wstring& question) {
    questionsAsked.push_back(question);
    return answerYes;
}

TEST_F(SettingsWindowTest, TheFileButtonsOpenTheLogAndTheFolderOrSayWhyNot) {
    shellOpened.clear();
    shellOpenWorks = true;
    window.setSystemCalls(fakeShellOpen, fakeQuestion);
    command(91);
    const std::wstring before = window.status();
    command(ControlId::OpenLog);
    command(ControlId::OpenSettingsFolder);
    ASSERT_EQ(shellOpened.size(), 2u);
    EXPECT_EQ(shellOpened[0], Log::path());
    EXPECT_EQ(shellOpened[1], executableDirectory());
    EXPECT_EQ(window.status(), before);
    shellOpenWorks = false;
    command(ControlId::OpenLog);
    EXPECT_EQ(window.status(), L"Could not open " + Log::path());
    EXPECT_TRUE(client.applied.empty());
}

TEST_F(SettingsWindowTest, ResetAsksFirstThenAppliesTheDefaultsAndKeepsTheTarget) {
    questionsAsked.clear();
    window.setSystemCalls(fakeShellOpen, fakeQuestion);
    client.settings.gameProcess = L"Game";
    client.settings.gameWindowTitle = L"Игра";
    client.settings.zoomMax = 12.0f;
    client.settings.stretchWindowed = false;
    window.refreshFromSettings();
    command(91);
    setText(110, L"3");  // an edit not saved: a reset drops it too

    answerYes = false;
    command(ControlId::ResetDefaults);
    ASSERT_EQ(questionsAsked.size(), 1u);
    EXPECT_EQ(questionsAsked[0], L"Put this profile's settings back to their defaults? Its game and the hotkeys stay.");
    EXPECT_TRUE(client.applied.empty());
    EXPECT_EQ(text(111), L"12");

    answerYes = true;
    command(ControlId::ResetDefaults);
    ASSERT_EQ(client.applied.size(), 1u);
    const MagnifierSettings& applied = client.applied[0];
    EXPECT_EQ(applied.gameProcess, L"Game");
    EXPECT_EQ(applied.gameWindowTitle, L"Игра");
    EXPECT_EQ(applied.uiLanguage, L"en");
    EXPECT_FLOAT_EQ(applied.zoomMax, 8.0f);
    EXPECT_TRUE(applied.stretchWindowed);
    EXPECT_EQ(text(110), L"1");
    EXPECT_EQ(text(111), L"8");
    EXPECT_EQ(window.status(), L"Settings reset to defaults");
}

TEST_F(SettingsWindowTest, SaveCollectsTheFormAppliesAndShowsWhatWasApplied) {
    command(91);
    setText(110, L"abc");
    setText(111, L"2.5x");
    setText(112, L"1,25");  // a decimal comma
    setText(174, L"200");
    setText(175, L"5000");
    command(117);  // Pass to game: pending until saved
    command(146);  // Lanczos
    command(173);  // a windowed game no longer stretched
    EXPECT_TRUE(client.applied.empty());
    command(140);
    ASSERT_EQ(client.applied.size(), 1u);
    const MagnifierSettings& applied = client.applied[0];
    EXPECT_FLOAT_EQ(applied.panSpeedMin, 200.0f);
    EXPECT_FLOAT_EQ(applied.panSpeedMax, 5000.0f);
    EXPECT_FALSE(applied.stretchWindowed);
    EXPECT_FLOAT_EQ(applied.zoomMin, 1.0f);
    EXPECT_FLOAT_EQ(applied.zoomMax, 2.5f);
    EXPECT_FLOAT_EQ(applied.zoomStep, 1.25f);
    EXPECT_EQ(applied.inputMode, InputMode::Passthrough);
    EXPECT_EQ(applied.scalerMode, ScalerMode::Lanczos);
    EXPECT_EQ(text(110), L"1");
    EXPECT_EQ(text(111), L"2.50");
    EXPECT_EQ(text(112), L"1.25");
    // The field that kept its value is named.
    EXPECT_EQ(window.status(), L"Saved, but \"Minimum zoom\" is not a number: it keeps its value.");

    command(140);
    EXPECT_EQ(window.status(), L"Settings saved");
    // On another page, by another applying action, in the other language.
    command(95);
    setText(160, L"");
    command(168);
    EXPECT_EQ(window.status(), L"Сохранено, но в поле «Размер (1.0 = 28 px)» не число: значение осталось прежним.");
    EXPECT_EQ(client.applied.back().cursorScale, 1.5f);
    setText(160, L"2,5");
    command(169);
    EXPECT_EQ(window.status(), L"status of DetroitBecomeHuman");
    EXPECT_EQ(client.applied.back().cursorScale, 2.5f);
}

TEST_F(SettingsWindowTest, ASaveThatFailsSaysSoAfterEveryApplyingAction) {
    const wchar_t failed[] = L"Applied but not saved: config.json could not be written (see Lumenvik.log)";
    client.saveFails = true;
    command(91);
    setText(112, L"abc");  // the failure goes before a field that held no number
    command(140);  // Save settings
    EXPECT_EQ(window.status(), failed);
    command(90);
    setText(103, L"OtherGame");
    command(105);  // Apply target, typed
    EXPECT_EQ(client.applied.back().gameProcess, L"OtherGame");
    EXPECT_EQ(window.status(), failed);
    command(93);  // a theme
    EXPECT_EQ(window.status(), failed);
    command(168);  // a language: the failure in that language
    EXPECT_EQ(window.status(),
              L"Применено, но не сохранено: не удалось записать config.json (см. Lumenvik.log)");
    command(169);
    EXPECT_EQ(client.applied.size(), 5u);

    // Once the file can be written again, saving says so.
    client.saveFails = false;
    command(91);
    command(140);
    EXPECT_EQ(window.status(), L"Settings saved");
}

// The preview's bitmaps are sized from the Size field while the window paints: a NaN there once
// threw out of WM_PAINT before the panels were drawn, and Save handed on "cursorScale" NaN.
TEST_F(SettingsWindowTest, NoFiniteNumberInTheCursorFieldsBreaksThePaintOrReachesTheRecord) {
    command(95);
    RECT area{};
    GetClientRect(window.window(), &area);
    const SettingsLayout layout = computeSettingsLayout(area.right, area.bottom, window.dpi());
    const int g = scaleLength(4, window.dpi());
    const int p = (layout.preview.right - layout.preview.left - 2 * g) / 3;
    const int offset = scaleLength(22, window.dpi());
    // Inside the first arrow of the light panel at scale 4, below the whole arrow at 1.5 or less.
    const POINT probe{layout.preview.left + g + 2 * p + offset + 10, layout.preview.top + g + offset + 60};
    const auto paintedAt = [&](const wchar_t* size) {
        setText(160, size);
        RedrawWindow(window.window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        pumpMessages();
        HDC dc = GetDC(window.window());
        const COLORREF pixel = GetPixel(dc, probe.x, probe.y);
        ReleaseDC(window.window(), dc);
        return pixel;
    };
    const COLORREF light = RGB(0xEE, 0xEC, 0xE4);
    for (const wchar_t* typed : {L"nan", L"inf", L"-inf", L"1e40", L"", L"-0"}) {
        ASSERT_NE(paintedAt(L"4"), light) << "the probe must lie on the large arrow";
        EXPECT_EQ(paintedAt(typed), light) << "the preview was not drawn anew for " << typed;
    }

    setText(160, L"nan");
    setText(161, L"1e40");
    command(167);
    ASSERT_EQ(client.applied.size(), 1u);
    EXPECT_EQ(client.applied[0].cursorScale, 1.5f);
    EXPECT_EQ(client.applied[0].cursorOutlinePx, 2.5f);
    EXPECT_EQ(text(160), L"1.50");
    EXPECT_EQ(text(161), L"2.50");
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

// The window's own background and the card, where no control covers them, as the screen shows them.
std::pair<uint32_t, uint32_t> backgroundAndCard(const SettingsWindow& window) {
    RECT client{};
    GetClientRect(window.window(), &client);
    const SettingsLayout layout = computeSettingsLayout(client.right, client.bottom, window.dpi());
    MapWindowPoints(window.window(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    const ScreenArea shot = readWhenSteady(client, [&] {
        RedrawWindow(window.window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    });
    const uint32_t background = shot.atOffset(2, client.bottom - client.top - 2) & 0xFFFFFF;
    const uint32_t card = shot.atOffset((layout.card.left + layout.card.right) / 2, layout.card.bottom - 8) & 0xFFFFFF;
    return {background, card};
}

TEST_F(SettingsWindowTest, ThemeSwitchesPaintThePaletteAndLeaveNoFontBehind) {
    std::set<HGDIOBJ> given;
    auto fontsNow = [&] {
        std::set<HGDIOBJ> fonts;
        for (const ControlEntry& entry : settingsControls())
            fonts.insert(reinterpret_cast<HGDIOBJ>(SendMessageW(window.control(entry.id), WM_GETFONT, 0, 0)));
        given.insert(fonts.begin(), fonts.end());
        return fonts;
    };
    fontsNow();
    const int buttons[] = {ControlId::ThemeNeutral, ControlId::ThemeLight, ControlId::ThemeDark};
    for (int i = 0; i < 20; ++i) {
        command(buttons[i % 3]);
        const std::set<HGDIOBJ> fonts = fontsNow();
        EXPECT_EQ(fonts.size(), 1u) << "every control has the one UI font";
        // One look at the screen per theme, and once more at the end.
        if (i < 3 || i == 19) {
            const ThemePalette& palette = themePalette(window.theme());
            const auto [background, card] = backgroundAndCard(window);
            EXPECT_EQ(background, palette.windowBackground) << std::hex << background << " after " << i;
            EXPECT_EQ(card, palette.cardBackground) << std::hex << card << " after " << i;
        }
    }
    EXPECT_EQ(window.theme(), L"light");
    const std::set<HGDIOBJ> live = fontsNow();
    for (HGDIOBJ font : live) EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
    int deleted = 0;
    for (HGDIOBJ font : given) {
        if (live.count(font)) continue;
        EXPECT_EQ(GetObjectType(font), 0u) << font;
        ++deleted;
    }
    EXPECT_GE(deleted, 20);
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

// A tray click or a second start while the window is open, minimised or not, brings it to the
// front as it is: nothing typed or chosen and not saved yet is lost.
TEST_F(SettingsWindowTest, ShowRestoresAnOpenWindowAndKeepsItsUnsavedEdits) {
    for (const bool minimise : {false, true}) {
        setText(103, L"typed, not saved");
        command(91);
        command(117);  // Pass to game, pending
        command(146);  // Lanczos, pending
        if (minimise) {
            ShowWindow(window.window(), SW_MINIMIZE);
            pumpMessages();
            ASSERT_TRUE(IsIconic(window.window()));
        }
        HWND before = window.window();
        window.handleTrayMessage(WM_LBUTTONUP);
        pumpMessages();
        EXPECT_EQ(window.window(), before);
        EXPECT_FALSE(IsIconic(window.window()));
        EXPECT_EQ(text(103), L"typed, not saved") << minimise;
        EXPECT_EQ(window.page(), kSettingsPage) << minimise;
        EXPECT_TRUE(client.applied.empty());
        command(140);
        ASSERT_EQ(client.applied.size(), 1u);
        EXPECT_EQ(client.applied[0].gameProcess, L"typed, not saved") << minimise;
        EXPECT_EQ(client.applied[0].inputMode, InputMode::Passthrough) << minimise;
        EXPECT_EQ(client.applied[0].scalerMode, ScalerMode::Lanczos) << minimise;
        client = RecordingClient();
        window.refreshFromSettings();
    }
}

// The pan-speed hotkeys (and the view memory) change the application's settings by themselves.
TEST_F(SettingsWindowTest, FieldsFollowSettingsChangedElsewhereAndUnsavedEditsStay) {
    command(91);
    setText(112, L"0.75");  // typed, not saved
    command(117);           // chosen, not saved
    client.settings.panSpeed = 750.0f;
    client.settings.mouseSensitivity = 0.8333333f;
    client.settings.lastZoom = 3.5f;
    window.followSettings();
    EXPECT_EQ(text(114), L"750");
    EXPECT_EQ(text(115), L"0.83");
    EXPECT_EQ(text(112), L"0.75");
    EXPECT_TRUE(client.applied.empty());

    command(140);
    ASSERT_EQ(client.applied.size(), 1u);
    const MagnifierSettings& saved = client.applied[0];
    EXPECT_FLOAT_EQ(saved.panSpeed, 750.0f);
    // The field shows two decimals; the speed change's exact value is what is saved.
    EXPECT_EQ(saved.mouseSensitivity, 0.8333333f);
    EXPECT_FLOAT_EQ(saved.zoomStep, 0.75f);
    EXPECT_EQ(saved.inputMode, InputMode::Passthrough);
    EXPECT_FLOAT_EQ(saved.lastZoom, 3.5f);
}

// Every way out of the window, and every action that applies settings, ends a running capture
// as Esc does, and before anything is applied: the global hotkeys come back.
TEST_F(SettingsWindowTest, ACaptureEndsWhenTheWindowIsLeftOrSettingsAreApplied) {
    registerTestWindowClass(L"SettingsWindowTestOther");
    HWND other = createTestWindow(L"SettingsWindowTestOther", L"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  RECT{1200, 600, 1500, 800});
    ASSERT_NE(other, nullptr);
    const struct {
        const char* what;
        std::function<void()> act;
        bool applies;
    } cases[] = {
        {"another window comes to the front", [&] { SetForegroundWindow(other); }, false},
        {"minimised", [&] { ShowWindow(window.window(), SW_MINIMIZE); }, false},
        {"hidden", [&] { ShowWindow(window.window(), SW_HIDE); }, false},
        {"another page", [&] { command(95); }, false},
        {"Save settings", [&] { command(140); }, true},
        {"a theme", [&] { command(94); }, true},
        {"Apply target", [&] { command(105); }, true},
        {"a language", [&] { command(168); }, true},
    };
    for (const auto& c : cases) {
        ShowWindow(window.window(), SW_RESTORE);
        SetForegroundWindow(window.window());
        command(91);
        command(131);
        ASSERT_EQ(window.captureIndex(), 1) << c.what;
        client.events.clear();
        c.act();
        pumpMessages();
        EXPECT_EQ(window.captureIndex(), -1) << c.what;
        EXPECT_EQ(client.events, c.applies ? (std::vector<std::string>{"capture off", "apply"})
                                           : std::vector<std::string>{"capture off"})
            << c.what;
        EXPECT_EQ(text(121), L"Alt+S") << c.what;
    }
    DestroyWindow(other);
}

// Exit during a capture: the program is ending and has taken its hotkeys away already.
TEST_F(SettingsWindowTest, ShuttingDownDuringACaptureBringsNoHotkeyBack) {
    command(91);
    command(130);
    window.shutDown();
    EXPECT_EQ(client.captureCalls, std::vector<bool>{true});
    EXPECT_EQ(window.captureIndex(), -1);
    EXPECT_EQ(window.window(), nullptr);
}

TEST_F(SettingsWindowTest, TwoActionsOnOneShortcutAreRefusedWithTheClashNamed) {
    command(91);
    setText(121, L"Alt+Q");  // Zoom out onto Toggle / zoom in's shortcut
    const std::wstring english = L"\"Toggle / zoom in\" and \"Zoom out\" are both on Alt+Q. Choose another shortcut.";
    for (const int applying : {140, 94, 168, 105}) {
        command(applying);
        EXPECT_TRUE(client.applied.empty()) << applying;
        EXPECT_EQ(window.status(), english) << applying;
    }
    // Neither the theme nor the language switched without being saved.
    EXPECT_EQ(window.theme(), L"dark");
    EXPECT_EQ(text(91), L"Settings");

    setText(121, L"Alt+S");
    command(168);
    ASSERT_EQ(client.applied.size(), 1u);
    setText(124, L"Ctrl+4");
    command(140);
    EXPECT_EQ(client.applied.size(), 1u);
    EXPECT_EQ(window.status(), L"«Медленнее» и «Быстрее» на одном сочетании Ctrl+4. Выбери другое.");
    setText(124, L"Ctrl+Shift+5");
    command(140);
    ASSERT_EQ(client.applied.size(), 2u);
    EXPECT_EQ(client.applied[1].hotkeySpeedUp.text, L"Ctrl+Shift+5");
    EXPECT_EQ(window.status(), L"Настройки сохранены");
    // The seventh shortcut takes part like the others.
    setText(126, L"Alt+W");
    command(140);
    EXPECT_EQ(client.applied.size(), 2u);
    EXPECT_EQ(window.status(), L"«Выключить» и «Обзор» на одном сочетании Alt+W. Выбери другое.");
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
    // The last field, the overview's, captures as well.
    command(136);
    EXPECT_EQ(window.captureIndex(), 6);
    SendMessageW(window.window(), WM_KEYDOWN, VK_F8, 0);
    EXPECT_EQ(text(126), L"F8");
    EXPECT_EQ(window.status(), L"Shortcut set, not saved yet. Press Save settings.");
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

// One key press with modifiers held, as GetKeyState reports them to the window while it handles
// the press; the thread's key state is what it was afterwards.
void pressWithModifiers(HWND window, std::initializer_list<int> modifiers, WPARAM key) {
    BYTE saved[256] = {};
    GetKeyboardState(saved);
    BYTE held[256];
    std::copy(std::begin(saved), std::end(saved), held);
    for (int modifier : modifiers) held[modifier] |= 0x80;
    SetKeyboardState(held);
    SendMessageW(window, WM_KEYDOWN, key, 0);
    SetKeyboardState(saved);
}

TEST_F(SettingsWindowTest, HotkeyCaptureTakesTheModifiersHeldWithTheKey) {
    command(91);
    const struct {
        std::initializer_list<int> modifiers;
        WPARAM key;
        const wchar_t* text;
    } cases[] = {
        {{VK_CONTROL, VK_SHIFT}, VK_F5, L"Ctrl+Shift+F5"},
        {{VK_MENU, VK_CONTROL}, 'Q', L"Ctrl+Alt+Q"},
        {{VK_SHIFT, VK_LWIN}, '1', L"Shift+Win+1"},
        {{VK_RWIN}, VK_SPACE, L"Win+SPACE"},
        {{VK_CONTROL, VK_MENU, VK_SHIFT}, VK_F12, L"Ctrl+Alt+Shift+F12"},
    };
    for (const auto& c : cases) {
        command(131);
        pressWithModifiers(window.window(), c.modifiers, c.key);
        EXPECT_EQ(window.captureIndex(), -1) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(text(121), c.text);
    }
    // Esc with modifiers held cancels: it never becomes a shortcut.
    command(131);
    pressWithModifiers(window.window(), {VK_CONTROL}, VK_ESCAPE);
    EXPECT_EQ(window.captureIndex(), -1);
    EXPECT_EQ(text(121), L"Ctrl+Alt+Shift+F12");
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

TEST_F(SettingsWindowTest, TabMovesTheFocusEnterSavesAndNeitherBecomesFieldText) {
    SetForegroundWindow(window.window());
    SetFocus(window.control(103));
    press(window.control(103), VK_TAB, L'\t');
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 104);
    setText(104, L"Typed title");
    press(window.control(104), VK_RETURN, L'\r');
    pumpLikeTheMainLoop(window);
    ASSERT_EQ(client.applied.size(), 1u);
    EXPECT_EQ(client.applied[0].gameWindowTitle, L"Typed title");
    EXPECT_EQ(window.status(), L"Settings saved");
    EXPECT_EQ(text(103), client.settings.gameProcess);
    EXPECT_EQ(text(104), L"Typed title");
    press(window.control(104), VK_TAB, L'\t');
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 105);
    press(window.control(105), VK_TAB, 0);
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 173);
    press(window.control(173), VK_TAB, 0);
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), ControlId::ProfileList);
    // Hidden pages' controls are skipped, and Remove, which the one profile cannot use: after the
    // last control of the Game page come Hide and Exit.
    SetFocus(window.control(ControlId::DuplicateProfile));
    press(window.control(ControlId::DuplicateProfile), VK_TAB, 0);
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 141);

    command(91);
    command(134);
    EXPECT_EQ(GetFocus(), window.window());
    // Tab reaches the capture, not the dialog manager: on its own it is refused and the capture
    // goes on; with Ctrl it is taken.
    PostMessageW(window.window(), WM_KEYDOWN, VK_TAB, 0);
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(window.captureIndex(), 4);
    EXPECT_EQ(GetFocus(), window.window());
    EXPECT_EQ(window.status(), L"A shortcut needs Ctrl, Alt, or Win; only F1-F24 may stand alone.");
    EXPECT_EQ(text(124), L"Ctrl+5");
    pressWithModifiers(window.window(), {VK_CONTROL}, VK_TAB);
    EXPECT_EQ(window.captureIndex(), -1);
    EXPECT_EQ(text(124), L"Ctrl+TAB");
}

TEST_F(SettingsWindowTest, EscHidesTheWindowUnlessItEndsACapture) {
    command(91);
    command(130);
    SetForegroundWindow(window.window());
    press(window.window(), VK_ESCAPE, 0);
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(window.captureIndex(), -1);
    ASSERT_NE(window.window(), nullptr);
    // From a field, a button or the window itself.
    for (int id : {110, 140, 0}) {
        window.show();
        command(91);
        setText(110, L"3");
        HWND target = id ? window.control(id) : window.window();
        SetFocus(target);
        press(target, VK_ESCAPE, 0);
        pumpLikeTheMainLoop(window);
        EXPECT_EQ(window.window(), nullptr) << id;
    }
    EXPECT_TRUE(client.applied.empty());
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

TEST_F(SettingsWindowTest, ListRowsAreProcessAndTitleOfOtherProgramsWindows) {
    WindowHost host;
    ASSERT_TRUE(host.start(kHostVariable, L"SettingsListTest"));
    registerTestWindowClass(kHostClass);
    HWND own = createTestWindow(kHostClass, (host.tag() + L" own").c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                RECT{1300, 100, 1700, 400});
    command(102);  // Refresh list
    const HWND list = window.control(101);
    const LRESULT rows = SendMessageW(list, LB_GETCOUNT, 0, 0);
    std::vector<std::wstring> ours;
    for (LRESULT i = 0; i < rows; ++i) {
        wchar_t row[512] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
        const std::wstring text = row;
        EXPECT_NE(text.find(L"   \u00B7   "), std::wstring::npos) << text;
        EXPECT_NE(text.substr(text.size() - std::min<size_t>(text.size(), 8)), L"Lumenvik") << text;
        if (text.find(host.tag()) != std::wstring::npos) ours.push_back(text);
    }
    // The other program's window, and not this program's own of the same name.
    EXPECT_EQ(ours, std::vector<std::wstring>{L"SettingsWindowTest   \u00B7   " + host.tag() + L" game"});
    DestroyWindow(own);
}

// Three games, the second one in use: A at the top, B and C further on, each with its own zoom
// limit and scaler.
class SettingsWindowProfilesTest : public SettingsWindowTest {
protected:
    void SetUp() override {
        SettingsWindowTest::SetUp();
        MagnifierSettings& s = client.settings;
        s.profileName = L"A";
        s.gameProcess = L"a.exe";
        s.gameWindowTitle = L"A Title";
        s.zoomMax = 10.0f;
        for (const wchar_t* name : {L"B", L"C"}) {
            MagnifierSettings p = profileSettings(s, 0);
            p.profileName = name;
            p.gameProcess = std::wstring(name) + L".exe";
            p.gameWindowTitle = std::wstring(name) + L" Title";
            p.zoomMax = name[0] == L'B' ? 6.0f : 4.0f;
            p.scalerMode = name[0] == L'B' ? ScalerMode::Nearest : ScalerMode::Bilinear;
            s.profiles.push_back(p);
        }
        client.activeIndex = 1;
        reopen();
    }

    // Hidden and shown again, as a player opens the window.
    void reopen() {
        command(ControlId::Hide);
        window.show();
        pumpMessages();
    }
    std::vector<std::wstring> rows(int list) const {
        std::vector<std::wstring> result;
        HWND box = window.control(list);
        const LRESULT count = SendMessageW(box, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring row(static_cast<size_t>(SendMessageW(box, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
            SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row.data()));
            row.resize(wcslen(row.c_str()));
            result.push_back(row);
        }
        return result;
    }
    LRESULT selectedRow(int list) const { return SendMessageW(window.control(list), LB_GETCURSEL, 0, 0); }
    // A click on a row: the list selects it and tells its parent.
    void pickRow(int list, size_t row) {
        SendMessageW(window.control(list), LB_SETCURSEL, row, 0);
        command(list, LBN_SELCHANGE);
    }
    std::vector<std::wstring> names(const MagnifierSettings& record) const {
        std::vector<std::wstring> result;
        for (size_t i = 0; i < profileCount(record); ++i)
            result.push_back(profileDisplayName(profileSettings(record, i)));
        return result;
    }
};

TEST_F(SettingsWindowProfilesTest, ListsEveryProfileMarksTheActiveOneAndEditsOnlyTheSelected) {
    // A new window starts on the profile in use.
    EXPECT_EQ(rows(ControlId::ProfileList), (std::vector<std::wstring>{L"A", L"B   ·   in use now", L"C"}));
    EXPECT_EQ(selectedRow(ControlId::ProfileList), 1);
    EXPECT_EQ(window.selectedProfile(), 1u);
    EXPECT_EQ(text(ControlId::ProfileNameField), L"B");
    EXPECT_EQ(text(ControlId::ProcessField), L"B.exe");
    EXPECT_EQ(text(111), L"6");
    EXPECT_TRUE(IsWindowEnabled(window.control(ControlId::RemoveProfile)));

    pickRow(ControlId::ProfileList, 2);
    EXPECT_TRUE(client.applied.empty()) << "nothing was edited";
    EXPECT_EQ(window.status(), L"Editing profile \"C\"");
    EXPECT_EQ(text(ControlId::ProcessField), L"C.exe");
    EXPECT_EQ(text(111), L"4");
    // The mark stays on the profile in use.
    EXPECT_EQ(rows(ControlId::ProfileList)[1], L"B   ·   in use now");

    const MagnifierSettings before = client.settings;
    command(91);
    setText(111, L"5");
    command(146);   // Lanczos
    setText(121, L"Ctrl+Alt+S");  // a hotkey is every game's
    command(140);
    ASSERT_EQ(client.applied.size(), 1u);
    EXPECT_EQ(client.activeGiven, std::vector<size_t>{1});
    const MagnifierSettings& applied = client.applied[0];
    const MagnifierSettings c = profileSettings(applied, 2);
    EXPECT_FLOAT_EQ(c.zoomMax, 5.0f);
    EXPECT_EQ(c.scalerMode, ScalerMode::Lanczos);
    for (size_t i : {0u, 1u}) {
        MagnifierSettings was = profileSettings(before, i);
        was.hotkeyZoomOut = applied.hotkeyZoomOut;
        EXPECT_EQ(profileSettings(applied, i), was) << "profile " << i;
    }
    EXPECT_EQ(profileSettings(applied, 0).hotkeyZoomOut.text, L"Ctrl+Alt+S");
    EXPECT_EQ(text(111), L"5");
    EXPECT_EQ(window.selectedProfile(), 2u);

    // In the other language the mark is too.
    command(ControlId::LanguageRussian);
    EXPECT_EQ(rows(ControlId::ProfileList)[1], L"B   ·   сейчас в работе");
}

TEST_F(SettingsWindowProfilesTest, SelectingAnotherProfileSavesTheEditsOfTheOneLeftUnlessTheyClash) {
    command(91);
    setText(111, L"7");
    command(90);
    pickRow(ControlId::ProfileList, 0);
    ASSERT_EQ(client.applied.size(), 1u);
    EXPECT_FLOAT_EQ(profileSettings(client.applied[0], 1).zoomMax, 7.0f);
    EXPECT_FLOAT_EQ(profileSettings(client.applied[0], 0).zoomMax, 10.0f);
    EXPECT_EQ(window.status(), L"Changes to \"B\" saved; editing profile \"A\"");
    EXPECT_EQ(text(111), L"10");

    // A name typed and not confirmed is an edit too.
    setText(ControlId::ProfileNameField, L"Alpha");
    pickRow(ControlId::ProfileList, 2);
    ASSERT_EQ(client.applied.size(), 2u);
    EXPECT_EQ(names(client.applied[1]), (std::vector<std::wstring>{L"Alpha", L"B", L"C"}));

    // Edits that cannot be saved keep the player where they are.
    command(91);
    setText(121, L"Alt+Q");
    command(90);
    pickRow(ControlId::ProfileList, 1);
    EXPECT_EQ(client.applied.size(), 2u);
    EXPECT_EQ(selectedRow(ControlId::ProfileList), 2);
    EXPECT_EQ(window.selectedProfile(), 2u);
    EXPECT_EQ(window.status(), L"\"Toggle / zoom in\" and \"Zoom out\" are both on Alt+Q. Choose another shortcut.");
    EXPECT_EQ(text(121), L"Alt+Q");
}

TEST_F(SettingsWindowProfilesTest, AddsTheWindowPickedInTheListWithTheActiveProfilesValues) {
    WindowHost host;
    ASSERT_TRUE(host.start(kHostVariable, L"SettingsProfileAdd"));
    command(ControlId::RefreshList);
    pickRow(ControlId::ProfileList, 2);  // another profile selected than the one in use

    // Nothing picked yet.
    command(ControlId::AddProfile);
    EXPECT_TRUE(client.applied.empty());
    EXPECT_EQ(window.status(), L"Select a window in the list first");

    const std::vector<std::wstring> targets = rows(ControlId::TargetList);
    const auto ours = std::find(targets.begin(), targets.end(),
                                L"SettingsWindowTest   \u00B7   " + host.tag() + L" game");
    ASSERT_NE(ours, targets.end());
    SendMessageW(window.control(ControlId::TargetList), LB_SETCURSEL, ours - targets.begin(), 0);
    command(ControlId::AddProfile);
    ASSERT_EQ(client.applied.size(), 1u);
    EXPECT_EQ(client.activeGiven, std::vector<size_t>{1});
    const MagnifierSettings added = profileSettings(client.applied[0], 3);
    EXPECT_EQ(added.profileName, host.tag() + L" game");
    EXPECT_EQ(added.gameProcess, L"SettingsWindowTest");
    EXPECT_EQ(added.gameWindowTitle, host.tag() + L" game");
    EXPECT_EQ(added.scalerMode, ScalerMode::Nearest) << "the values of the profile in use";
    EXPECT_FLOAT_EQ(added.zoomMax, 6.0f);
    EXPECT_EQ(window.selectedProfile(), 3u);
    EXPECT_EQ(selectedRow(ControlId::ProfileList), 3);
    EXPECT_EQ(text(ControlId::ProcessField), L"SettingsWindowTest");
    EXPECT_EQ(window.status(), L"Profile \"" + host.tag() + L" game\" added");
}

TEST_F(SettingsWindowProfilesTest, DuplicatesAndRemovesButNeverTheLastProfile) {
    pickRow(ControlId::ProfileList, 2);
    command(ControlId::DuplicateProfile);
    ASSERT_EQ(client.applied.size(), 1u);
    EXPECT_EQ(names(client.settings), (std::vector<std::wstring>{L"A", L"B", L"C", L"C (2)"}));
    EXPECT_EQ(profileSettings(client.settings, 3).scalerMode, ScalerMode::Bilinear);
    EXPECT_EQ(window.selectedProfile(), 3u);
    EXPECT_EQ(window.status(), L"Profile \"C (2)\" added");

    // The one in use removed: the application is told it is gone, and the first takes over.
    pickRow(ControlId::ProfileList, 1);
    command(ControlId::RemoveProfile);
    EXPECT_EQ(client.activeGiven.back(), 3u);
    EXPECT_EQ(names(client.settings), (std::vector<std::wstring>{L"A", L"C", L"C (2)"}));
    EXPECT_EQ(window.status(), L"Profile \"B\" removed");
    EXPECT_EQ(rows(ControlId::ProfileList), (std::vector<std::wstring>{L"A   ·   in use now", L"C", L"C (2)"}));
    EXPECT_EQ(selectedRow(ControlId::ProfileList), 1);
    EXPECT_EQ(text(ControlId::ProcessField), L"C.exe");

    // A profile after the one in use: the active one stays where it is.
    pickRow(ControlId::ProfileList, 2);
    command(ControlId::RemoveProfile);
    EXPECT_EQ(client.activeGiven.back(), 0u);
    // The first: the next one takes its place, and the one in use is gone again.
    pickRow(ControlId::ProfileList, 0);
    command(ControlId::RemoveProfile);
    EXPECT_EQ(client.activeGiven.back(), 1u);
    EXPECT_EQ(names(client.settings), std::vector<std::wstring>{L"C"});
    EXPECT_EQ(client.settings.gameProcess, L"C.exe");
    EXPECT_FALSE(IsWindowEnabled(window.control(ControlId::RemoveProfile)));

    const size_t applies = client.applied.size();
    command(ControlId::RemoveProfile);
    EXPECT_EQ(client.applied.size(), applies);
    EXPECT_EQ(window.status(), L"The last profile cannot be removed");
}

TEST_F(SettingsWindowProfilesTest, RenameTakesWhatPeopleType) {
    const std::wstring longName(300, L'Ж');
    const struct {
        const char* what;
        std::wstring typed;
        std::wstring stored;
        std::wstring shown;
    } cases[] = {
        {"other script", L"Ведьмак 3: Дикая Охота", L"Ведьмак 3: Дикая Охота", L"Ведьмак 3: Дикая Охота"},
        {"a name another profile has", L"A", L"A (2)", L"A (2)"},
        {"very long", longName, longName, longName},
        {"blank: named after its game", L"   ", L"", L"B Title"},
        {"empty", L"", L"", L"B Title"},
    };
    for (const auto& c : cases) {
        setText(ControlId::ProfileNameField, c.typed.c_str());
        command(ControlId::RenameProfile);
        const MagnifierSettings b = profileSettings(client.applied.back(), 1);
        EXPECT_EQ(b.profileName, c.stored) << c.what;
        EXPECT_EQ(profileDisplayName(b), c.shown) << c.what;
        EXPECT_EQ(profileSettings(client.applied.back(), 0).profileName, L"A") << c.what;
        EXPECT_EQ(rows(ControlId::ProfileList)[1], c.shown + L"   ·   in use now") << c.what;
        EXPECT_EQ(text(ControlId::ProfileNameField), c.stored) << c.what;
        EXPECT_EQ(window.status(), formatUiText(kUiTextProfileRenamed, c.shown.c_str())) << c.what;
    }
    EXPECT_EQ(client.applied.size(), 5u);

    // Enter in the name field renames, as Enter in another field saves.
    SetForegroundWindow(window.window());
    setText(ControlId::ProfileNameField, L"Bee");
    SetFocus(window.control(ControlId::ProfileNameField));
    press(window.control(ControlId::ProfileNameField), VK_RETURN, L'\r');
    pumpLikeTheMainLoop(window);
    EXPECT_EQ(profileSettings(client.settings, 1).profileName, L"Bee");
    EXPECT_EQ(text(ControlId::ProfileNameField), L"Bee");
}

// The application changes the active profile's pan speed and view by itself; another profile
// selected in the window keeps what it shows, and a reset there is of that one alone.
TEST_F(SettingsWindowProfilesTest, ValuesTheMagnifierChangesAndAResetStayWithTheirOwnProfile) {
    pickRow(ControlId::ProfileList, 2);
    command(91);
    const std::wstring speed = text(114);
    client.settings.profiles[0].panSpeed = 750.0f;  // B, in use
    Hotkey f9;
    ASSERT_TRUE(parseHotkey(L"F9", f9));
    client.settings.hotkeyOff = f9;
    window.followSettings();
    EXPECT_EQ(text(114), speed);
    EXPECT_EQ(text(122), L"F9") << "a hotkey is every game's";
    command(140);
    EXPECT_FLOAT_EQ(profileSettings(client.settings, 1).panSpeed, 750.0f);
    EXPECT_FLOAT_EQ(profileSettings(client.settings, 2).panSpeed, 900.0f);

    questionsAsked.clear();
    answerYes = true;
    window.setSystemCalls(fakeShellOpen, fakeQuestion);
    const MagnifierSettings before = client.settings;
    command(ControlId::ResetDefaults);
    ASSERT_EQ(questionsAsked.size(), 1u);
    const MagnifierSettings c = profileSettings(client.settings, 2);
    EXPECT_FLOAT_EQ(c.zoomMax, 8.0f);
    EXPECT_EQ(c.scalerMode, MagnifierSettings{}.scalerMode);
    EXPECT_EQ(c.profileName, L"C");
    EXPECT_EQ(c.gameProcess, L"C.exe");
    EXPECT_EQ(c.hotkeyOff, f9) << "the hotkeys are not the profile's";
    for (size_t i : {0u, 1u}) EXPECT_EQ(profileSettings(client.settings, i), profileSettings(before, i)) << i;
    EXPECT_EQ(text(111), L"8");
}

// Whether the shell holds the icon of `owner`: modifying an icon it does not know fails.
bool trayIconThere(HWND owner) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = owner;
    icon.uID = 1;
    icon.uFlags = NIF_TIP;
    lstrcpynW(icon.szTip, L"Lumenvik", ARRAYSIZE(icon.szTip));
    return Shell_NotifyIconW(NIM_MODIFY, &icon) != FALSE;
}

TEST(SettingsTray, TheIconLastsFromSetUpToShutDownAndComesBackAfterTheShellRestarts) {
    ASSERT_TRUE(registerTestWindowClass(L"SettingsTrayTestOwner"));
    HWND owner = CreateWindowExW(0, L"SettingsTrayTestOwner", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    RecordingClient client;
    SettingsWindow window;
    ASSERT_TRUE(window.setUp(GetModuleHandleW(nullptr), &client, owner));
    EXPECT_TRUE(window.trayIconAdded());
    EXPECT_TRUE(trayIconThere(owner));

    // A restarted shell has lost every icon, then tells every top-level window that it is back.
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = owner;
    icon.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &icon));
    EXPECT_FALSE(trayIconThere(owner));
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(waitFor([&] { return trayIconThere(owner); }, {}, 5000));

    // The tip follows the state; the icon stays.
    window.setTrayTip(L"Lumenvik — magnifying 2.0x, Demo");
    EXPECT_EQ(window.trayTip(), L"Lumenvik — magnifying 2.0x, Demo");
    EXPECT_TRUE(trayIconThere(owner));

    // The menu's entries, as chosen.
    window.runTrayCommand(kTraySwitchOnOrOff);
    window.runTrayCommand(kTrayPlayMode);
    window.runTrayCommand(kTrayPause);
    window.runTrayCommand(0);  // dismissed
    EXPECT_EQ(client.trayActions,
              (std::vector<TrayAction>{TrayAction::SwitchOnOrOff, TrayAction::PlayMode, TrayAction::Pause}));
    EXPECT_EQ(window.window(), nullptr);
    window.runTrayCommand(kTrayOpenSettings);
    EXPECT_NE(window.window(), nullptr);
    window.runTrayCommand(kTrayExit);
    EXPECT_EQ(client.exitRequests, 1);

    window.shutDown();
    EXPECT_FALSE(window.trayIconAdded());
    EXPECT_FALSE(trayIconThere(owner));
    DestroyWindow(owner);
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

// The room the status line's text takes, wrapped as the window draws it, in its font.
SIZE wrappedTextSize(HWND window, HFONT font, const std::wstring& text, int width) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &rect, DT_WORDBREAK | DT_LEFT | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// A game whose every name runs long, found and not: the state must still show.
std::vector<StatusFacts> longStatusFacts() {
    StatusFacts found;
    found.targetProcess = L"TheLongestGameProcessNameEverShipped-Win64-Shipping";
    found.targetTitle = L"Очень длинное название окна игры — Глава 12: Возвращение домой (DirectX 12, HDR)";
    found.gameTracked = true;
    found.gameProcess = found.targetProcess + L".exe";
    found.gameTitle = found.targetTitle;
    found.exclusiveSuspected = true;
    found.clientWidth = 3840;
    found.clientHeight = 2160;
    found.monitorWidth = 3840;
    found.monitorHeight = 2160;
    StatusFacts missing = found;
    missing.gameTracked = false;
    missing.targetTitle = L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    return {found, missing};
}

TEST_F(SettingsWindowTest, EveryCaptionAndShortcutFitsItsControlInBothLanguages) {
    // The longest shortcuts a field has to show whole, beside the defaults.
    const std::wstring shortcuts[] = {L"Ctrl+Shift+F5", L"Ctrl+Alt+Shift+F12"};
    {
        // The face the system gave for the UI font: a stand-in for Segoe UI where it is missing.
        HWND any = window.control(ControlId::TabGame);
        HDC dc = GetDC(any);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(any, WM_GETFONT, 0, 0)));
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        SelectObject(dc, old);
        ReleaseDC(any, dc);
        char utf8[LF_FACESIZE * 3] = {};
        WideCharToMultiByte(CP_UTF8, 0, face, -1, utf8, sizeof utf8, nullptr, nullptr);
        std::printf("UI font face %s at %u dpi\n", utf8, window.dpi());
    }
    std::printf("%-5s %-4s %-44s %6s %6s\n", "id", "lang", "text", "width", "room");
    int clipped = 0;
    for (const int language : {ControlId::LanguageEnglish, ControlId::LanguageRussian}) {
        command(language);
        const char* code = language == ControlId::LanguageEnglish ? "en" : "ru";
        for (const ControlEntry& entry : settingsControls()) {
            std::vector<std::wstring> texts;
            if (entry.text != kUiTextNone) texts.push_back(text(entry.id));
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
        // The profile list's rows for three games, each with the mark of the one in use, in the room
        // the rows are drawn in; the mark takes at most half of it, so that any name keeps some.
        {
            MagnifierSettings games;
            games.profileName = L"Lumenvik Demo Game";
            for (const wchar_t* name : {L"Pixel Dungeon Deluxe", L"Стратегия: Империя"}) {
                MagnifierSettings game;
                game.profileName = name;
                games.profiles.push_back(game);
            }
            HWND list = window.control(ControlId::ProfileList);
            RECT rowArea{};
            GetClientRect(list, &rowArea);
            const int room = rowArea.right - scaleLength(14, window.dpi()) - scaleLength(10, window.dpi());
            std::vector<std::wstring> shownRows;
            for (size_t active = 0; active < profileCount(games); ++active)
                shownRows.push_back(profileRows(games, active)[active]);
            for (const std::wstring& row : shownRows) {
                const int width = textWidthIn(list, row);
                char utf8[256] = {};
                WideCharToMultiByte(CP_UTF8, 0, row.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
                std::printf("%-5d %-4s %-44s %6d %6d%s\n", ControlId::ProfileList, code, utf8, width, room,
                            width > room ? "  CLIPPED" : "");
                EXPECT_LE(width, room) << code << " " << utf8;
                if (width > room) ++clipped;
            }
            EXPECT_LE(2 * textWidthIn(list, uiText(kUiTextProfileActiveMark)), room) << code;
        }
        // The status line, on the two lines of its row.
        RECT area{};
        GetClientRect(window.window(), &area);
        const RECT line = computeSettingsLayout(area.right, area.bottom, window.dpi()).statusLine;
        for (const StatusFacts& facts : longStatusFacts()) {
            const std::wstring status = composeStatusText(facts);
            const SIZE size = wrappedTextSize(window.window(), window.statusFont(), status, line.right - line.left);
            const std::wstring state =
                uiText(facts.gameTracked ? kUiTextStatusNeedsBorderless : kUiTextStatusNotFound);
            char utf8[512] = {};
            WideCharToMultiByte(CP_UTF8, 0, status.substr(status.size() - 40).c_str(), -1, utf8, sizeof utf8, nullptr,
                                nullptr);
            const bool fits = size.cx <= line.right - line.left && size.cy <= line.bottom - line.top;
            std::printf("%-5s %-4s %-44s %6ld %6ld  (%ld x %ld in %ld x %ld)%s\n", "stat", code, utf8, size.cy,
                        line.bottom - line.top, size.cx, size.cy, line.right - line.left, line.bottom - line.top,
                        fits ? "" : "  CLIPPED");
            EXPECT_TRUE(fits) << code << " " << utf8;
            EXPECT_EQ(status.substr(status.size() - state.size()), state);
            if (!fits) ++clipped;
        }
    }
    std::printf("%d clipped\n", clipped);
}

// The status line's messages about what the player did, each whole in the status line, in its small
// font (Segoe UI at 13 px scaled, as the window paints it).
TEST_F(SettingsWindowTest, EveryStatusMessageFitsTheStatusLineInBothLanguages) {
    RECT area{};
    GetClientRect(window.window(), &area);
    const SettingsLayout layout = computeSettingsLayout(area.right, area.bottom, window.dpi());
    const int room = layout.statusLine.right - layout.statusLine.left;
    HFONT font = CreateFontW(-scaleLength(13, window.dpi()), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
    HDC dc = GetDC(window.window());
    HGDIOBJ old = SelectObject(dc, font);
    std::printf("%-4s %-4s %6s %6s  %s\n", "id", "lang", "width", "room", "text");
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Russian}) {
        setUiLanguage(language);
        // A field is named by its caption: the longest of those a number field has.
        std::wstring longestCaption;
        for (const UiText caption : {kUiTextZoomMin, kUiTextZoomMax, kUiTextZoomStep, kUiTextZoomStart, kUiTextPanSpeed,
                                     kUiTextMouseSensitivity, kUiTextSharpness, kUiTextZoomAnimation, kUiTextCursorSize,
                                     kUiTextOutlineWidth})
            if (uiText(caption).size() > longestCaption.size()) longestCaption = uiText(caption);
        const std::pair<UiText, std::wstring> messages[] = {
            {kUiTextShortcutNeedsModifier, uiText(kUiTextShortcutNeedsModifier)},
            {kUiTextNotANumber, formatUiText(kUiTextNotANumber, longestCaption.c_str())},
            {kUiTextSaveFailed, uiText(kUiTextSaveFailed)},
        };
        for (const auto& [id, message] : messages) {
            SIZE size{};
            GetTextExtentPoint32W(dc, message.c_str(), static_cast<int>(message.size()), &size);
            char utf8[512] = {};
            WideCharToMultiByte(CP_UTF8, 0, message.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
            std::printf("%-4d %-4s %6ld %6d  %s%s\n", id, language == UiLanguage::English ? "en" : "ru", size.cx, room,
                        utf8, size.cx > room ? "  CLIPPED" : "");
            EXPECT_LE(size.cx, room) << utf8;
        }
    }
    SelectObject(dc, old);
    ReleaseDC(window.window(), dc);
    DeleteObject(font);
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

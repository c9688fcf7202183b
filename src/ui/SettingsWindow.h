#pragma once

#include "app/SettingsClient.h"
#include "target/WindowMatch.h"
#include "text/UiText.h"
#include "ui/SettingsForm.h"

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The program's one ordinary window: three pages of settings, theme and language switches, a
// status line, Hide and Exit; and the tray icon that opens it. It edits a copy of the settings
// and hands it to the application through SettingsClient: the Game page's list of profiles, and
// on every page the values of the profile selected there with the program's own. The window itself is destroyed on
// Hide and made anew by the next show; fonts, brushes, the tray icon, the theme and the status
// live from setUp to shutDown.
class SettingsWindow {
public:
    SettingsWindow();
    ~SettingsWindow();
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;

    // Registers the window class, builds fonts and brushes, adds the tray icon to `trayOwner`
    // (may be null: then there is no icon).
    bool setUp(HINSTANCE instance, SettingsClient* client, HWND trayOwner);
    // Opens the window, or refreshes and restores it, and brings it to the foreground.
    void show();
    bool isVisible() const;
    void setStatus(const std::wstring& text);
    // The form, theme and language follow the client's current settings.
    void refreshFromSettings();
    // The application changed settings by itself (pan speed, view memory): the fields follow,
    // and every unsaved edit stays.
    void followSettings();
    // The tray icon's callback (lParam is the mouse message); a second start posts a left click.
    void handleTrayMessage(LPARAM mouseMessage);
    // The tray icon's tip; the shell is told only when it changed.
    void setTrayTip(const std::wstring& tip);
    const std::wstring& trayTip() const { return trayTip_; }
    // What a tray menu entry does (its command id, 0 for a dismissed menu).
    void runTrayCommand(unsigned command);
    void shutDown();

    // Keyboard navigation between the controls, for the main loop; true when it took the
    // message. A running hotkey capture gets every key itself, so nothing is taken then.
    // Enter in a field saves, Esc hides the window.
    bool handleDialogMessage(MSG& message);

    // What the Settings page's file buttons and its reset ask of the system, replaceable so
    // that a test neither opens Explorer nor waits on a message box.
    using ShellOpen = bool (*)(const std::wstring& path);
    using ResetQuestion = bool (*)(HWND owner, const std::wstring& question);
    void setSystemCalls(ShellOpen open, ResetQuestion ask);

    HWND window() const { return window_; }
    HWND control(int id) const;
    int page() const { return page_; }
    int captureIndex() const { return captureIndex_; }
    // The profile the pages show and edit, counted as the record's profiles are.
    size_t selectedProfile() const { return selectedProfile_; }
    unsigned dpi() const { return dpi_; }
    const std::wstring& status() const { return status_; }
    // The font the status line is drawn in.
    HFONT statusFont() const { return smallFont_; }
    const std::wstring& theme() const { return theme_; }
    bool trayIconAdded() const { return trayIconAdded_; }

private:
    // The window's own life; every other message goes to handleMessage.
    LRESULT windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool createWindow();
    void createControls();
    void showPage(int page);
    void close();
    void repaint(bool erase);
    void onCommand(int id, int notification);

    // Form: filled from the selected profile of a whole record.
    void fillFromSettings(const MagnifierSettings& record);
    void writeForm(const SettingsForm& form);
    SettingsForm readForm() const;
    // The client's record with the form put over the selected profile.
    MagnifierSettings collect() const;
    size_t selectedIn(const MagnifierSettings& record) const;
    std::wstring fieldText(int id) const;
    void setFieldText(int id, const std::wstring& text);
    // Asked by every applying action before anything changes: a running capture ends as if
    // cancelled, and two actions on one shortcut refuse the whole record (false), with the clash
    // on the status line.
    bool readyToApply(const MagnifierSettings& settings);
    // Applies a record collected from the form; what the status line must say went wrong with it.
    std::optional<std::wstring> applyCollected(const MagnifierSettings& settings);
    void save();
    void switchTheme(const std::wstring& name, bool apply);
    void switchLanguage(UiLanguage language, bool apply);
    void relabel();
    void openInShell(const std::wstring& path);
    void resetToDefaults();

    // Themes and painting
    void rebuildResources();
    void releaseResources();
    void applyTheme();
    void layOut();
    void setFieldFormattingRects();
    void paint(HDC dc);
    void paintPreview(HDC dc);
    void drawButton(const DRAWITEMSTRUCT& item);
    void drawSwatch(const DRAWITEMSTRUCT& item);
    void drawListRow(const DRAWITEMSTRUCT& item);
    LRESULT controlColors(UINT message, HDC dc, HWND control);

    // Hotkey capture
    void startCapture(int index);
    void captureKey(WPARAM virtualKey);
    void cancelCapture();

    // Cursor page
    void pickColor();
    void pickSwatch(int index);

    // Profiles
    void fillProfileList(const MagnifierSettings& record);
    void selectProfile();
    void editProfileList(FormAction action);
    void renameSelectedProfile();

    // Target picker
    void fillTargetList();
    // The window picked in the target list; null when none is.
    const WindowCandidate* pickedWindow() const;
    void applyTarget();
    void applySelectedRow();
    void applyTypedTarget();

    // Tray
    void addTrayIcon();
    void removeTrayIcon();
    void showTrayMenu();
    void createShellWatch();
    LRESULT shellWatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    ShellOpen shellOpen_;
    ResetQuestion resetQuestion_;
    HINSTANCE instance_ = nullptr;
    SettingsClient* client_ = nullptr;
    HWND window_ = nullptr;
    HWND trayOwner_ = nullptr;
    // A hidden top-level window that hears the shell's "TaskbarCreated" broadcast, which the
    // message-only tray owner never gets; it lives from setUp to shutDown.
    HWND shellWatch_ = nullptr;
    UINT taskbarCreatedMessage_ = 0;
    HFONT uiFont_ = nullptr;
    HFONT titleFont_ = nullptr;
    HFONT smallFont_ = nullptr;
    HBRUSH windowBrush_ = nullptr;
    HBRUSH cardBrush_ = nullptr;
    HBRUSH inputBrush_ = nullptr;
    unsigned dpi_ = 96;
    int page_ = kGamePage;
    int captureIndex_ = -1;
    bool trayIconAdded_ = false;
    std::wstring trayTip_ = L"Lumenvik";
    FormChoices choices_;
    // What the form was last filled from: a field still showing its value is the user's to keep
    // or the settings' to change.
    MagnifierSettings shownSettings_;
    std::wstring theme_ = L"dark";
    std::wstring status_;
    std::map<int, HWND> controls_;
    RECT previewRect_{};
    std::vector<WindowCandidate> candidates_;
    size_t selectedProfile_ = 0;
    // What the profile list shows, so that it is filled again only when a row changed.
    std::vector<std::wstring> profileRows_;
};

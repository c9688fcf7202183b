#include "ui/SettingsWindow.h"

#include "settings/GameProfiles.h"
#include "settings/HotkeyText.h"
#include "target/GameFinder.h"
#include "text/FilePaths.h"
#include "text/Log.h"
#include "ui/ColorText.h"
#include "ui/CursorPreview.h"
#include "ui/HotkeyCapture.h"
#include "ui/OwnerWindowProc.h"
#include "ui/ProfileList.h"
#include "ui/ProgramIcon.h"
#include "ui/SettingsLayout.h"

#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>

namespace {

constexpr wchar_t kClassName[] = L"LumenvikSettings";

// The colour dialog's custom colours last for the program run.
COLORREF customColors[16] = {};

std::wstring themeOf(const MagnifierSettings& settings) {
    return settings.uiTheme.empty() ? std::wstring(L"dark") : settings.uiTheme;
}

bool openWithShell(const std::wstring& path) {
    // The shell may hand the file to an extension that needs COM on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Above 32 is success; anything else is an error code.
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (SUCCEEDED(com)) CoUninitialize();
    return result > 32;
}

bool askYesNo(HWND owner, const std::wstring& question) {
    return MessageBoxW(owner, question.c_str(), L"Lumenvik", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

SettingsWindow::SettingsWindow() : shellOpen_(openWithShell), resetQuestion_(askYesNo) {}

SettingsWindow::~SettingsWindow() { shutDown(); }

void SettingsWindow::setSystemCalls(ShellOpen open, ResetQuestion ask) {
    shellOpen_ = open;
    resetQuestion_ = ask;
}

bool SettingsWindow::setUp(HINSTANCE instance, SettingsClient* client, HWND trayOwner) {
    instance_ = instance;
    client_ = client;
    trayOwner_ = trayOwner;
    dpi_ = GetDpiForSystem();
    if (dpi_ == 0) dpi_ = 96;
    if (client_) {
        const MagnifierSettings settings = client_->currentSettings();
        theme_ = settings.uiTheme;
        setUiLanguage(uiLanguageFromSetting(settings.uiLanguage));
    }

    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &ownerWindowProc<SettingsWindow, &SettingsWindow::windowMessage>;
    windowClass.hInstance = instance_;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = programIcon(IconSize::Large);
    windowClass.hIconSm = programIcon(IconSize::Small);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        Log::error(L"Settings class register failed: %u", static_cast<unsigned>(GetLastError()));
        return false;
    }
    rebuildResources();
    addTrayIcon();
    createShellWatch();
    status_ = client_ ? client_->statusText() : std::wstring();
    return true;
}

bool SettingsWindow::createWindow() {
    if (window_) return true;
    if (client_) {
        const MagnifierSettings settings = client_->currentSettings();
        const std::wstring wanted = themeOf(settings);
        if (wanted != theme_) {
            theme_ = wanted;
            rebuildResources();
        }
        setUiLanguage(uiLanguageFromSetting(settings.uiLanguage));
    }
    const SIZE size = settingsWindowSize(dpi_);
    HWND created = CreateWindowExW(WS_EX_APPWINDOW, kClassName, L"Lumenvik", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr, instance_, this);
    if (!created) {
        Log::error(L"Settings window failed: %u", static_cast<unsigned>(GetLastError()));
        return false;
    }
    window_ = created;
    createControls();
    showPage(kGamePage);
    applyTheme();
    layOut();
    // A new window starts on the profile in use, as it starts on the Game page.
    if (client_) selectedProfile_ = client_->activeProfile();
    if (client_) fillFromSettings(client_->currentSettings());
    fillTargetList();
    status_ = client_ ? client_->statusText() : std::wstring();
    return true;
}

void SettingsWindow::createControls() {
    profileRows_.clear();
    for (const ControlEntry& entry : settingsControls()) {
        const wchar_t* className = L"BUTTON";
        DWORD style = WS_CHILD | WS_VISIBLE;
        switch (entry.kind) {
        case ControlKind::Button: style |= BS_OWNERDRAW | WS_TABSTOP; break;
        case ControlKind::Label:
            className = L"STATIC";
            // Its text stands against the switches it is about.
            if (entry.id == ControlId::LookNote) style |= SS_RIGHT;
            break;
        case ControlKind::Field:
        case ControlKind::ReadOnlyField:
            className = L"EDIT";
            // Multi-line so that the formatting rectangle can centre the one line vertically.
            style |= ES_MULTILINE | ES_AUTOHSCROLL | WS_TABSTOP;
            if (entry.kind == ControlKind::ReadOnlyField) style |= ES_READONLY;
            break;
        case ControlKind::List:
            className = L"LISTBOX";
            style |= WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED | LBS_NOTIFY;
            break;
        }
        const std::wstring caption = entry.text != kUiTextNone ? uiText(entry.text) : std::wstring();
        HWND child = CreateWindowExW(0, className, caption.c_str(), style, 0, 0, 10, 10, window_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), instance_, nullptr);
        if (!child) continue;
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont_), FALSE);
        controls_[entry.id] = child;
    }
}

HWND SettingsWindow::control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

void SettingsWindow::show() {
    if (!window_) {
        if (!createWindow()) return;
    } else if (!IsWindowVisible(window_)) {
        refreshFromSettings();
        fillTargetList();
    }
    // An open window, minimised or not, keeps every edit not saved yet: a tray click or a second
    // start only brings it to the front.
    ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window_);
}

bool SettingsWindow::isVisible() const { return window_ && IsWindowVisible(window_); }

void SettingsWindow::setStatus(const std::wstring& text) {
    status_ = text;
    if (window_) repaint(false);
}

void SettingsWindow::refreshFromSettings() {
    if (!client_ || !window_) return;
    const MagnifierSettings settings = client_->currentSettings();
    if (settings.uiTheme != theme_) switchTheme(settings.uiTheme, false);
    fillFromSettings(settings);
    const UiLanguage language = uiLanguageFromSetting(settings.uiLanguage);
    if (language != currentUiLanguage()) switchLanguage(language, false);
    setStatus(client_->statusText());
}

void SettingsWindow::showPage(int page) {
    // The focus leaves for the new page, and Esc would never reach the capture again.
    cancelCapture();
    page_ = page;
    for (const ControlEntry& entry : settingsControls()) {
        if (entry.page == kAllPages) continue;
        if (HWND child = control(entry.id)) ShowWindow(child, controlShownOnPage(entry, page) ? SW_SHOW : SW_HIDE);
    }
    repaint(true);
}

void SettingsWindow::close() {
    cancelCapture();
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    controls_.clear();
}

void SettingsWindow::shutDown() {
    removeTrayIcon();
    if (shellWatch_) DestroyWindow(shellWatch_);
    shellWatch_ = nullptr;
    // The program is ending and its hotkeys are gone already: the capture ends without bringing
    // them back.
    captureIndex_ = -1;
    close();
    releaseResources();
}

void SettingsWindow::repaint(bool erase) {
    if (window_) InvalidateRect(window_, nullptr, erase ? TRUE : FALSE);
}

bool SettingsWindow::handleDialogMessage(MSG& message) {
    if (!window_ || captureIndex_ >= 0) return false;
    if (message.message == WM_KEYDOWN && (message.hwnd == window_ || IsChild(window_, message.hwnd))) {
        // Esc hides the window, as a dialog's cancel does.
        if (message.wParam == VK_ESCAPE) {
            close();
            return true;
        }
    }
    if (message.message == WM_KEYDOWN && IsChild(window_, message.hwnd)) {
        // The fields are multi-line edits (so that their one line can be centred), and outside a
        // dialog box those take Tab and Enter as text: move on here instead, like a dialog does.
        const ControlEntry* entry = findControlEntry(GetDlgCtrlID(message.hwnd));
        const bool field = entry && (entry->kind == ControlKind::Field || entry->kind == ControlKind::ReadOnlyField);
        if (message.wParam == VK_TAB) {
            HWND next = GetNextDlgTabItem(window_, message.hwnd, GetKeyState(VK_SHIFT) < 0);
            if (next) {
                SetFocus(next);
                const ControlEntry* nextEntry = findControlEntry(GetDlgCtrlID(next));
                if (nextEntry && (nextEntry->kind == ControlKind::Field || nextEntry->kind == ControlKind::ReadOnlyField))
                    SendMessageW(next, EM_SETSEL, 0, -1);
            }
            return true;
        }
        // Enter in a field saves, as a dialog's default button does; in the name field it renames.
        if (message.wParam == VK_RETURN && field) {
            if (GetDlgCtrlID(message.hwnd) == ControlId::ProfileNameField) {
                renameSelectedProfile();
            } else {
                save();
            }
            return true;
        }
    }
    return IsDialogMessageW(window_, &message) != FALSE;
}

// ---- Form ----

std::wstring SettingsWindow::fieldText(int id) const {
    HWND field = control(id);
    if (!field) return {};
    const int length = GetWindowTextLengthW(field);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(field, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

// An unchanged text is left alone, so that a field the user is typing in keeps its caret.
void SettingsWindow::setFieldText(int id, const std::wstring& text) {
    HWND field = control(id);
    if (field && fieldText(id) != text) SetWindowTextW(field, text.c_str());
}

size_t SettingsWindow::selectedIn(const MagnifierSettings& record) const {
    return clampedSelection(selectedProfile_, client_ ? client_->activeProfile() : 0, profileCount(record));
}

void SettingsWindow::fillFromSettings(const MagnifierSettings& record) {
    selectedProfile_ = selectedIn(record);
    shownSettings_ = profileSettings(record, selectedProfile_);
    writeForm(fillForm(shownSettings_));
    setFieldText(ControlId::ProfileNameField, shownSettings_.profileName);
    fillProfileList(record);
}

void SettingsWindow::followSettings() {
    if (!client_ || !window_) return;
    const MagnifierSettings record = client_->currentSettings();
    // What changed by itself belongs to the active profile: another one's form stays as it is.
    const MagnifierSettings settings = profileSettings(record, selectedIn(record));
    writeForm(followedForm(readForm(), shownSettings_, settings));
    shownSettings_ = settings;
    fillProfileList(record);
}

void SettingsWindow::writeForm(const SettingsForm& form) {
    choices_ = form.choices;
    const FormTexts& t = form.texts;
    setFieldText(ControlId::ProcessField, t.process);
    setFieldText(ControlId::TitleField, t.title);
    for (int i = 0; i < 6; ++i) setFieldText(ControlId::FirstNumberField + i, t.numbers[i]);
    setFieldText(ControlId::PanSpeedMinField, t.panSpeedMin);
    setFieldText(ControlId::PanSpeedMaxField, t.panSpeedMax);
    for (int i = 0; i < kHotkeyCount; ++i) setFieldText(ControlId::FirstHotkeyField + i, t.hotkeys[i]);
    setFieldText(ControlId::SharpnessField, t.sharpness);
    setFieldText(ControlId::ZoomAnimationField, t.zoomAnimation);
    setFieldText(ControlId::ColorField, t.color);
    setFieldText(ControlId::SizeField, t.size);
    setFieldText(ControlId::OutlineWidthField, t.outlineWidth);
    repaint(true);
}

SettingsForm SettingsWindow::readForm() const {
    SettingsForm form;
    form.choices = choices_;
    FormTexts& t = form.texts;
    t.process = fieldText(ControlId::ProcessField);
    t.title = fieldText(ControlId::TitleField);
    for (int i = 0; i < 6; ++i) t.numbers[i] = fieldText(ControlId::FirstNumberField + i);
    t.panSpeedMin = fieldText(ControlId::PanSpeedMinField);
    t.panSpeedMax = fieldText(ControlId::PanSpeedMaxField);
    for (int i = 0; i < kHotkeyCount; ++i) t.hotkeys[i] = fieldText(ControlId::FirstHotkeyField + i);
    t.sharpness = fieldText(ControlId::SharpnessField);
    t.zoomAnimation = fieldText(ControlId::ZoomAnimationField);
    t.color = fieldText(ControlId::ColorField);
    t.size = fieldText(ControlId::SizeField);
    t.outlineWidth = fieldText(ControlId::OutlineWidthField);
    return form;
}

MagnifierSettings SettingsWindow::collect() const {
    MagnifierSettings record = client_->currentSettings();
    const size_t selected = selectedIn(record);
    storeProfileSettings(record, selected,
                         collectForm(readForm(), profileSettings(record, selected), theme_, currentUiLanguage()));
    // A name typed and not confirmed yet goes with every other edit.
    const std::wstring typedName = fieldText(ControlId::ProfileNameField);
    if (typedName != profileSettings(record, selected).profileName) renameProfile(record, selected, typedName);
    return record;
}

bool SettingsWindow::readyToApply(const MagnifierSettings& settings) {
    cancelCapture();
    if (const std::optional<ShortcutClash> clash = findShortcutClash(settings)) {
        // Registering the second would fail and the hook would only ever see the first.
        setStatus(shortcutClashText(settings, *clash));
        return false;
    }
    return true;
}

std::optional<std::wstring> SettingsWindow::applyCollected(const MagnifierSettings& settings) {
    // Asked first: applying fills the form anew, and the field would show its old value again.
    const std::optional<UiText> unread = fieldWithoutNumber(readForm().texts);
    // Applied in memory either way; the player must know that the next start will not have it.
    if (!client_->applySettings(settings)) return uiText(kUiTextSaveFailed);
    if (unread) return formatUiText(kUiTextNotANumber, uiText(*unread).c_str());
    return std::nullopt;
}

void SettingsWindow::save() {
    if (!client_) return;
    const MagnifierSettings settings = collect();
    if (!readyToApply(settings)) return;
    const std::optional<std::wstring> problem = applyCollected(settings);
    // The applied values come back clamped.
    fillFromSettings(client_->currentSettings());
    setStatus(problem ? *problem : uiText(kUiTextSettingsSaved));
}

void SettingsWindow::switchTheme(const std::wstring& name, bool apply) {
    apply = apply && client_;
    // Every pending edit of the form is saved together with the theme.
    MagnifierSettings settings;
    if (apply) {
        settings = collect();
        settings.uiTheme = name;
        if (!readyToApply(settings)) return;
    }
    theme_ = name;
    rebuildResources();
    applyTheme();
    layOut();
    const std::optional<std::wstring> problem = apply ? applyCollected(settings) : std::nullopt;
    if (problem) {
        setStatus(*problem);
    } else if (status_.empty() && client_) {
        setStatus(client_->statusText());
    }
}

void SettingsWindow::switchLanguage(UiLanguage language, bool apply) {
    apply = apply && client_;
    MagnifierSettings settings;
    if (apply) {
        settings = collect();
        settings.uiLanguage = uiLanguageCode(language);
        if (!readyToApply(settings)) return;
    }
    setUiLanguage(language);
    relabel();
    // The active profile's mark is in the rows' language.
    if (client_) fillProfileList(client_->currentSettings());
    const std::optional<std::wstring> problem = apply ? applyCollected(settings) : std::nullopt;
    setStatus(problem ? *problem : client_ ? client_->statusText() : std::wstring());
}

void SettingsWindow::relabel() {
    for (const ControlEntry& entry : settingsControls()) {
        if (entry.text == kUiTextNone) continue;
        if (HWND child = control(entry.id)) SetWindowTextW(child, uiText(entry.text).c_str());
    }
    repaint(true);
}

void SettingsWindow::onCommand(int id, int notification) {
    const FormReaction reaction = reactToCommand(id, notification, choices_);
    switch (reaction.action) {
    case FormAction::None: break;
    case FormAction::ShowPage: showPage(reaction.argument); break;
    case FormAction::SwitchTheme: switchTheme(kThemeNames[static_cast<size_t>(reaction.argument)], true); break;
    case FormAction::SwitchLanguage: switchLanguage(static_cast<UiLanguage>(reaction.argument), true); break;
    case FormAction::ApplySelectedRow: applySelectedRow(); break;
    case FormAction::RefreshList: fillTargetList(); break;
    case FormAction::ApplyTarget: applyTarget(); break;
    case FormAction::Repaint: repaint(false); break;
    case FormAction::StartCapture: startCapture(reaction.argument); break;
    case FormAction::ColorDialog: pickColor(); break;
    case FormAction::PickSwatch: pickSwatch(reaction.argument); break;
    case FormAction::Save: save(); break;
    case FormAction::Close: close(); break;
    case FormAction::Exit:
        if (client_) client_->requestExit();
        break;
    case FormAction::OpenLog: openInShell(Log::path()); break;
    case FormAction::OpenSettingsFolder: openInShell(executableDirectory()); break;
    case FormAction::ResetDefaults: resetToDefaults(); break;
    case FormAction::SelectProfile: selectProfile(); break;
    case FormAction::AddProfile:
    case FormAction::DuplicateProfile:
    case FormAction::RemoveProfile: editProfileList(reaction.action); break;
    case FormAction::RenameProfile: renameSelectedProfile(); break;
    }
}

void SettingsWindow::openInShell(const std::wstring& path) {
    if (!shellOpen_ || !shellOpen_(path)) setStatus(formatUiText(kUiTextOpenFailed, path.c_str()));
}

void SettingsWindow::resetToDefaults() {
    if (!client_) return;
    cancelCapture();
    if (!resetQuestion_ || !resetQuestion_(window_, uiText(kUiTextResetQuestion))) return;
    // Only the selected profile's values: the other games keep theirs.
    MagnifierSettings record = client_->currentSettings();
    const size_t selected = selectedIn(record);
    storeProfileSettings(record, selected, resetSettings(profileSettings(record, selected)));
    client_->applySettings(record);
    fillFromSettings(client_->currentSettings());
    setStatus(uiText(kUiTextResetDone));
}

// ---- Hotkey capture ----

void SettingsWindow::startCapture(int index) {
    captureIndex_ = index;
    if (client_) client_->setHotkeyCaptureActive(true);
    status_ = uiText(kUiTextPressNewShortcut);
    // Key messages go to the window procedure only while the window itself has the focus.
    SetFocus(window_);
    repaint(false);
}

void SettingsWindow::captureKey(WPARAM virtualKey) {
    uint32_t modifiers = 0;
    if (GetKeyState(VK_CONTROL) < 0) modifiers |= MOD_CONTROL;
    if (GetKeyState(VK_MENU) < 0) modifiers |= MOD_ALT;
    if (GetKeyState(VK_SHIFT) < 0) modifiers |= MOD_SHIFT;
    if (GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0) modifiers |= MOD_WIN;
    const CaptureResult result = captureKeyPress(static_cast<uint32_t>(virtualKey), modifiers);
    switch (result.outcome) {
    case CaptureOutcome::Ignored: return;
    case CaptureOutcome::Cancel: cancelCapture(); return;
    case CaptureOutcome::Unsupported: setStatus(uiText(kUiTextKeyNotSupported)); return;
    case CaptureOutcome::NeedsModifier: setStatus(uiText(kUiTextShortcutNeedsModifier)); return;
    case CaptureOutcome::Rejected: setStatus(uiText(kUiTextShortcutUnreadable)); return;
    case CaptureOutcome::Accepted: break;
    }
    setFieldText(ControlId::FirstHotkeyField + captureIndex_, result.text);
    captureIndex_ = -1;
    if (client_) client_->setHotkeyCaptureActive(false);
    setStatus(uiText(kUiTextShortcutNotSaved));
}

void SettingsWindow::cancelCapture() {
    if (captureIndex_ < 0) return;
    captureIndex_ = -1;
    if (client_) client_->setHotkeyCaptureActive(false);
    setStatus(client_ ? client_->statusText() : std::wstring());
}

// ---- Cursor page ----

void SettingsWindow::pickSwatch(int index) {
    setFieldText(ControlId::ColorField, swatchColorText(index));
    repaint(false);
}

void SettingsWindow::pickColor() {
    ColorChannels color{1.0f, 0.54f, 0.12f};
    parseColorField(fieldText(ControlId::ColorField), color);
    auto toByte = [](float channel) { return static_cast<BYTE>(static_cast<int>(channel * 255.0f + 0.5f)); };
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.rgbResult = RGB(toByte(color.red), toByte(color.green), toByte(color.blue));
    dialog.lpCustColors = customColors;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorW(&dialog)) return;
    const ColorChannels chosen{GetRValue(dialog.rgbResult) / 255.0f, GetGValue(dialog.rgbResult) / 255.0f,
                               GetBValue(dialog.rgbResult) / 255.0f};
    const std::string chosenText = formatColorText(chosen);
    setFieldText(ControlId::ColorField, std::wstring(chosenText.begin(), chosenText.end()));
    repaint(false);
}

// ---- Target picker ----

void SettingsWindow::fillTargetList() {
    HWND list = control(ControlId::TargetList);
    if (!list) return;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    candidates_ = listWindowCandidates();
    for (const WindowCandidate& candidate : candidates_) {
        const std::wstring row = targetRowText(candidate.processName, candidate.title);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
}

void SettingsWindow::applyTarget() {
    HWND list = control(ControlId::TargetList);
    if (list && SendMessageW(list, LB_GETCURSEL, 0, 0) >= 0) {
        applySelectedRow();
    } else {
        applyTypedTarget();
    }
}

const WindowCandidate* SettingsWindow::pickedWindow() const {
    HWND list = control(ControlId::TargetList);
    const LRESULT selected = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (selected < 0 || static_cast<size_t>(selected) >= candidates_.size()) return nullptr;
    return &candidates_[static_cast<size_t>(selected)];
}

void SettingsWindow::applySelectedRow() {
    const WindowCandidate* candidate = pickedWindow();
    if (!candidate) {
        setStatus(uiText(kUiTextSelectWindowFirst));
        return;
    }
    setFieldText(ControlId::ProcessField, candidate->processName);
    setFieldText(ControlId::TitleField, candidate->title);
    applyTypedTarget();
}

void SettingsWindow::applyTypedTarget() {
    if (!client_) return;
    const MagnifierSettings settings = collect();
    if (!readyToApply(settings)) return;
    const MagnifierSettings selected = profileSettings(settings, selectedIn(settings));
    if (selected.gameProcess.empty() && selected.gameWindowTitle.empty()) {
        setStatus(uiText(kUiTextNeedProcessOrTitle));
        return;
    }
    const std::optional<std::wstring> problem = applyCollected(settings);
    setStatus(problem ? *problem : client_->statusText());
}

// ---- Profiles ----

void SettingsWindow::fillProfileList(const MagnifierSettings& record) {
    HWND list = control(ControlId::ProfileList);
    if (!list) return;
    std::vector<std::wstring> rows = profileRows(record, client_ ? client_->activeProfile() : 0);
    if (rows != profileRows_) {
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (const std::wstring& row : rows) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        profileRows_ = std::move(rows);
    }
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selectedIn(record)), 0);
    if (HWND remove = control(ControlId::RemoveProfile)) EnableWindow(remove, profileCount(record) > 1);
}

// The edits of the profile left are saved first, as every other applying action saves them.
void SettingsWindow::selectProfile() {
    HWND list = control(ControlId::ProfileList);
    if (!client_ || !list) return;
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    MagnifierSettings record = client_->currentSettings();
    const size_t left = selectedIn(record);
    if (row < 0 || static_cast<size_t>(row) >= profileCount(record) || static_cast<size_t>(row) == left) return;
    const SettingsForm shown = fillForm(shownSettings_);
    const SettingsForm typed = readForm();
    const bool edited = !(typed.texts == shown.texts && typed.choices == shown.choices) ||
                        fieldText(ControlId::ProfileNameField) != shownSettings_.profileName;
    std::optional<std::wstring> problem;
    if (edited) {
        record = collect();
        if (!readyToApply(record)) {
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(left), 0);
            return;
        }
        problem = applyCollected(record);
    }
    const std::wstring leftName = profileDisplayName(profileSettings(client_->currentSettings(), left));
    selectedProfile_ = static_cast<size_t>(row);
    const MagnifierSettings now = client_->currentSettings();
    fillFromSettings(now);
    const std::wstring name = profileDisplayName(profileSettings(now, selectedProfile_));
    if (problem) {
        setStatus(*problem);
    } else if (edited) {
        setStatus(formatUiText(kUiTextSavedAndEditing, leftName.c_str(), name.c_str()));
    } else {
        setStatus(formatUiText(kUiTextEditingProfile, name.c_str()));
    }
}

void SettingsWindow::editProfileList(FormAction action) {
    if (!client_) return;
    // The form's edits go with the list's.
    MagnifierSettings record = collect();
    if (!readyToApply(record)) return;
    const size_t active = client_->activeProfile();
    const size_t selected = selectedIn(record);
    ProfileListEdit edit;
    std::wstring name;
    if (action == FormAction::AddProfile) {
        const WindowCandidate* picked = pickedWindow();
        if (!picked) {
            setStatus(uiText(kUiTextSelectWindowFirst));
            return;
        }
        edit = addPickedProfile(record, active, picked->processName, picked->title);
    } else if (action == FormAction::DuplicateProfile) {
        edit = duplicateSelectedProfile(record, selected, active);
    } else {
        name = profileDisplayName(profileSettings(record, selected));
        edit = removeSelectedProfile(record, selected, active);
        if (!edit.done) {
            setStatus(uiText(kUiTextLastProfileStays));
            return;
        }
    }
    if (name.empty()) name = profileDisplayName(profileSettings(record, edit.selected));
    const std::optional<UiText> unread = fieldWithoutNumber(readForm().texts);
    // Chosen before applying: the application fills the window anew while it applies.
    selectedProfile_ = edit.selected;
    const bool saved = client_->applyProfiles(record, edit.active);
    fillFromSettings(client_->currentSettings());
    if (!saved) {
        setStatus(uiText(kUiTextSaveFailed));
    } else if (unread) {
        setStatus(formatUiText(kUiTextNotANumber, uiText(*unread).c_str()));
    } else {
        setStatus(formatUiText(action == FormAction::RemoveProfile ? kUiTextProfileRemoved : kUiTextProfileAdded,
                               name.c_str()));
    }
}

void SettingsWindow::renameSelectedProfile() {
    if (!client_) return;
    // The name field is collected with the rest of the form.
    const MagnifierSettings record = collect();
    if (!readyToApply(record)) return;
    const size_t selected = selectedIn(record);
    const std::optional<std::wstring> problem = applyCollected(record);
    const MagnifierSettings now = client_->currentSettings();
    fillFromSettings(now);
    setStatus(problem ? *problem
                      : formatUiText(kUiTextProfileRenamed, profileDisplayName(profileSettings(now, selected)).c_str()));
}

// ---- Window procedure ----

LRESULT SettingsWindow::windowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        window_ = window;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        if (window_ == window) {
            window_ = nullptr;
            controls_.clear();
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return handleMessage(message, wParam, lParam);
}

LRESULT SettingsWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // A capture left running would keep every global hotkey off while the user is elsewhere:
    // it ends as if cancelled when the window goes to the background or to the taskbar (hiding
    // the window deactivates it too).
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) cancelCapture();
        break;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) cancelCapture();
        layOut();
        applyTheme();
        repaint(true);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        paint(dc);
        EndPaint(window_, &ps);
        return 0;
    }
    case WM_CLOSE: close(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_LISTBOX) {
            drawListRow(item);
        } else if (item.CtlType == ODT_BUTTON) {
            const int id = static_cast<int>(item.CtlID);
            if (id >= ControlId::FirstSwatch && id < ControlId::FirstSwatch + 8) {
                drawSwatch(item);
            } else {
                drawButton(item);
            }
        }
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_LISTBOX) {
            item.itemHeight = static_cast<UINT>(scaleLength(36, dpi_));
            return TRUE;
        }
        break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (captureIndex_ >= 0) {
            captureKey(wParam);
            return 0;
        }
        break;
    case WM_COMMAND: onCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        return controlColors(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wParam);
        rebuildResources();
        applyTheme();
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        layOut();
        return 0;
    }
    default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

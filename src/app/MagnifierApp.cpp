/*
 * Brings the application up, takes it down and restores the desktop's cursor after a crash. start
 * opens the log, reads the settings, then creates graphics, windows and input in dependency order,
 * returning false at the first part it cannot run without. shutDown works on whatever exists by
 * then, stopping the input sources before the windows they report to are destroyed. Two records
 * hold the settings: `settings` is what runs now, profileRecord is every profile, and
 * currentSettings merges them.
 */
#include "app/MagnifierApp.h"

#include "LumenvikVersion.h"
#include "app/HotkeyNoticeText.h"
#include "settings/GameProfiles.h"
#include "settings/SettingsReader.h"
#include "target/GameFinder.h"
#include "text/ErrorText.h"
#include "text/FilePaths.h"
#include "text/Log.h"
#include "text/LogFileName.h"
#include "text/UiText.h"
#include "ui/ColorText.h"
#include "ui/OwnerWindowProc.h"

#include <utility>

namespace {

// The running application, for the crash filter; null outside start..shutDown.
MagnifierApp* runningApp = nullptr;
// Whatever filter the process had before ours, so a crash is still passed on to it.
LPTOP_LEVEL_EXCEPTION_FILTER previousExceptionFilter = nullptr;

// Every log file's start banner is followed by the version that wrote it.
void startLog(const std::wstring& path) {
    Log::start(path);
    Log::info(L"Lumenvik %s", LUMENVIK_VERSION_WIDE);
}

// Lifts the cursor's confinement and makes Windows reload its cursor shapes from the user's
// settings, which discards shapes replaced with SetSystemCursor. It needs no state of ours, so it
// also serves a start after a run that crashed.
void releaseCursorRestrictions() {
    ClipCursor(nullptr);
    SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0);
}

// The log moves to logFile only below the program's folder and never onto the program's own
// files. A logFile in a folder that does not exist yet gets its folder; where that folder or the
// file itself cannot be made (a name Windows refuses, such as one with "<" or too long), the lines
// stay in the default file instead of being lost.
void startCustomLog(const std::wstring& directory, const std::wstring& logFile) {
    const LogFileRefusal refusal = logFileRefusal(directory, logFile, fileNameOfPath(executablePath()));
    if (refusal != LogFileRefusal::None) {
        Log::warn(L"logFile не подходит (%s), лог остаётся в Lumenvik.log: %s", logFileRefusalText(refusal),
                  logFile.c_str());
        return;
    }
    const std::wstring path = joinPath(directory, logFile);
    const std::wstring folder = directoryOfPath(path);
    unsigned error = 0;
    if (!createFolders(folder, error)) {
        Log::warn(L"Не удалось создать папку для logFile (ошибка %u: %s), лог остаётся в Lumenvik.log: %s", error,
                  errorText(static_cast<HRESULT>(error)).c_str(), folder.c_str());
        return;
    }
    // Tried before startLog switches files, so the warning still reaches the default log.
    if (const unsigned openError = Log::appendError(path)) {
        Log::warn(L"Не удалось открыть logFile (ошибка %u: %s), лог остаётся в Lumenvik.log: %s", openError,
                  errorText(static_cast<HRESULT>(openError)).c_str(), logFile.c_str());
        return;
    }
    startLog(path);
}

}  // namespace

MagnifierApp::MagnifierApp() = default;
MagnifierApp::~MagnifierApp() = default;

// Runs on the thread that crashed, with the program in an unknown state. The input is let through
// first, then the cursor is restored, and only then does the earlier filter decide what happens to
// the process.
LONG WINAPI MagnifierApp::unhandledExceptionFilter(EXCEPTION_POINTERS* exception) {
    // A crash must never leave the user with a clipped or blank cursor, nor with a mouse and keys
    // the hooks keep taking while a crash dialog holds the process alive.
    InputHooks::passEverythingAfterCrash();
    releaseCursorRestrictions();
    if (runningApp) runningApp->systemCursors.restoreAfterCrash();
    if (previousExceptionFilter) return previousExceptionFilter(exception);
    return EXCEPTION_CONTINUE_SEARCH;
}

bool MagnifierApp::start(HINSTANCE moduleInstance, const StartOptions& options) {
    instance = moduleInstance;
    autoStartRequested = options.show;
    titleOverride = options.titleOverride;
    benchLog = options.benchLog;
    cursorSteering.setBenchLog(benchLog);
    holdShownOverlayMs = options.holdShownOverlayMs;
    runningApp = this;
    exclusiveFullscreenAtStart = isExclusiveFullscreenActive();

    previousExceptionFilter = SetUnhandledExceptionFilter(&MagnifierApp::unhandledExceptionFilter);
    // Undo what a crashed earlier run may have left behind.
    releaseCursorRestrictions();

    const std::wstring directory = executableDirectory();
    startLog(joinPath(directory, L"Lumenvik.log"));
    configPath = joinPath(directory, L"config.json");
    ConfigFileStatus configStatus = ConfigFileStatus::Read;
    // The full record is kept beside the active profile's values, so a later save can write the
    // other profiles back as they were read.
    profileRecord = readSettings(configPath, &configStatus);
    settings = profileSettings(profileRecord, activeProfile_);
    // Emptying configPath keeps later saves away from a file that was not fully understood;
    // startConfigWatch below still watches it through unreadConfigPath.
    if (configStatus == ConfigFileStatus::Unreadable || configStatus == ConfigFileStatus::Unrecognised ||
        configStatus == ConfigFileStatus::UnreadProfiles)
        unreadConfigPath = std::exchange(configPath, std::wstring());
    // Set before any window or notice asks for its text.
    setUiLanguage(uiLanguageFromSetting(settings.uiLanguage));
    applyCursorStyle();
    if (!settings.logFile.empty() && settings.logFile != L"Lumenvik.log") {
        startCustomLog(directory, settings.logFile);
    }
    startConfigWatch();
    zoom.applyViewMemory();

    // The counter read here is the starting point for the first tick's frame time.
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    qpcFrequency = value.QuadPart;
    QueryPerformanceCounter(&value);
    lastQpc = value.QuadPart;

    Log::info(L"Старт Lumenvik: полноэкранный зум");
    gameTracker.setTargets(gameTargets(), activeProfile_);
    if (!titleOverride.empty()) Log::info(L"Title override: %s", titleOverride.c_str());

    // Each step needs the ones above it: capture and renderer use the device, and the renderer
    // also draws into the overlay's window. A false return cleans up nothing here; the caller
    // still has to call shutDown.
    if (!graphics.create()) return false;
    if (!capture.init(graphics.device(), graphics.context())) return false;
    if (!overlay.create(instance)) return false;
    // Desktop duplication records the whole monitor, so with an overlay that is not excluded the
    // magnifier would capture its own picture.
    capture.setDuplicationAllowed(overlay.excludedFromCapture());
    if (!renderer.init(graphics.device(), graphics.context(), graphics.factory(), overlay.window())) return false;
    if (!notice.create(instance)) return false;
    if (!createMessageWindow()) return false;
    // Hotkeys and hooks may each fail without ending the start. Both come after the message
    // window, which the hooks are given as their target.
    if (!registerHotkeys()) Log::warn(L"RegisterHotKey не сработал, остаётся low-level hook.");
    if (!inputHooks.start(messageWindow, settings)) Log::warn(L"Не удалось поставить хуки ввода.");
    setUpSettingsWindow();

    if (!exclusiveFullscreenAtStart) showHotkeyNotice();
    return true;
}

void MagnifierApp::applyCursorStyle() {
    CursorStyle style;
    style.scale = settings.cursorScale;
    ColorChannels color{1.0f, 0.54f, 0.12f};
    parseColorText(settings.cursorColor, color);
    style.red = color.red;
    style.green = color.green;
    style.blue = color.blue;
    style.outlineMode = static_cast<int32_t>(settings.cursorOutline);
    style.outlineWidth = settings.cursorOutlinePx;
    renderer.setCursorStyle(style);
}

void MagnifierApp::setUpSettingsWindow() {
    if (!settingsWindow.setUp(instance, this, messageWindow)) {
        Log::warn(L"Не удалось создать окно настроек.");
        return;
    }
    // A game started with --title is being driven by someone who does not want the window.
    if (!titleOverride.empty()) return;
    if (exclusiveFullscreenAtStart) {
        Log::info(L"Настройки не открываю: сейчас exclusive fullscreen");
        return;
    }
    settingsWindow.show();
}

void MagnifierApp::showHotkeyNotice() {
    notice.show(nullptr, hotkeyNoticeText(settings), 4000);
}

bool MagnifierApp::createMessageWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &ownerWindowProc<MagnifierApp, &MagnifierApp::handleMessage>;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"LumenvikMessage";
    // A class left registered by an earlier call in this process is as good as a new one.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        Log::error(L"Message class register failed: %u", static_cast<unsigned>(GetLastError()));
        return false;
    }
    // HWND_MESSAGE makes a window that is never visible and gets no broadcasts. Passing `this` as
    // the creation parameter lets the window procedure find the object.
    messageWindow = CreateWindowExW(0, L"LumenvikMessage", L"LumenvikMsg", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, instance, this);
    if (!messageWindow) {
        Log::error(L"Message-only window failed: %u", static_cast<unsigned>(GetLastError()));
        return false;
    }
    return true;
}

void MagnifierApp::destroyMessageWindow() {
    if (messageWindow) DestroyWindow(messageWindow);
    messageWindow = nullptr;
}

// Also runs after a start that failed halfway. The magnifier goes off and the cursor is given back
// while the hooks and windows still exist; the renderer is released before the overlay window it
// presents to, and the message window goes after the hooks and the settings window that were given
// it.
void MagnifierApp::shutDown() {
    if (zoomOn) {
        switchOff();
    } else {
        saveView();
    }
    cursorSteering.unclipCursor();
    cursorSteering.restoreSystemCursor(game.window != nullptr);
    capture.stop();
    captureRunning = false;
    inputHooks.stop();
    unregisterHotkeys();
    settingsWindow.shutDown();
    renderer.release();
    overlay.destroy();
    notice.destroy();
    destroyMessageWindow();
    capture.release();
    Log::info(L"Shutdown complete, overlay and capture released");
    // From here on the crash filter no longer touches this object.
    runningApp = nullptr;
}

// profileRecord can lag behind the running values, so the active profile's place is filled from
// `settings` in a copy; the stored record stays unchanged.
MagnifierSettings MagnifierApp::currentSettings() const {
    MagnifierSettings record = profileRecord;
    storeProfileSettings(record, activeProfile_, settings);
    return record;
}

// WM_QUIT goes to the calling thread's queue, so this has to be called on the main thread; the
// loop then ends with exit code 0.
void MagnifierApp::requestExit() { PostQuitMessage(0); }

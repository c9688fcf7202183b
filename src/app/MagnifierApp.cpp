#include "app/MagnifierApp.h"

#include "settings/SettingsReader.h"
#include "text/FilePaths.h"
#include "text/Log.h"
#include "text/UiText.h"

namespace {

// The running application, for the window procedure and the crash filter; null outside
// start..shutDown.
MagnifierApp* runningApp = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previousExceptionFilter = nullptr;

void releaseCursorRestrictions() {
    ClipCursor(nullptr);
    SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0);
}

}  // namespace

MagnifierApp::MagnifierApp() = default;
MagnifierApp::~MagnifierApp() = default;

LONG WINAPI MagnifierApp::unhandledExceptionFilter(EXCEPTION_POINTERS* exception) {
    // A crash must never leave the user with a clipped or blank cursor.
    releaseCursorRestrictions();
    if (previousExceptionFilter) return previousExceptionFilter(exception);
    return EXCEPTION_CONTINUE_SEARCH;
}

bool MagnifierApp::start(HINSTANCE moduleInstance, const StartOptions& options) {
    instance = moduleInstance;
    autoStartRequested = options.show;
    titleOverride = options.titleOverride;
    runningApp = this;

    previousExceptionFilter = SetUnhandledExceptionFilter(&MagnifierApp::unhandledExceptionFilter);
    // Undo what a crashed earlier run may have left behind.
    releaseCursorRestrictions();

    const std::wstring directory = executableDirectory();
    Log::start(joinPath(directory, L"Lumenvik.log"));
    configPath = joinPath(directory, L"config.json");
    settings = readSettings(configPath);
    setUiLanguage(uiLanguageFromSetting(settings.uiLanguage));
    if (!settings.logFile.empty() && settings.logFile != L"Lumenvik.log") {
        Log::start(joinPath(directory, settings.logFile));
    }
    applyViewMemory();

    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    qpcFrequency = value.QuadPart;
    QueryPerformanceCounter(&value);
    lastQpc = value.QuadPart;

    Log::info(L"Старт Lumenvik: полноэкранный зум");
    if (!titleOverride.empty()) Log::info(L"Title override: %s", titleOverride.c_str());

    if (!createMessageWindow()) return false;
    return true;
}

void MagnifierApp::applyViewMemory() {
    if (settings.rememberView) {
        rememberedCenter = {settings.lastCenterU, settings.lastCenterV};
        rememberedCenterValid = true;
        zoom = rememberedZoom = settings.lastZoom;
    } else {
        zoom = rememberedZoom = settings.zoomStart;
    }
}

bool MagnifierApp::createMessageWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &MagnifierApp::messageWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"LumenvikMessage";
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        Log::error(L"Message class register failed: %u", static_cast<unsigned>(GetLastError()));
        return false;
    }
    messageWindow = CreateWindowExW(0, L"LumenvikMessage", L"LumenvikMsg", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, instance, nullptr);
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

void MagnifierApp::shutDown() {
    destroyMessageWindow();
    Log::info(L"Shutdown complete, overlay and capture released");
    runningApp = nullptr;
}

MagnifierSettings MagnifierApp::currentSettings() const { return settings; }

void MagnifierApp::requestExit() { PostQuitMessage(0); }

LRESULT CALLBACK MagnifierApp::messageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!runningApp) return DefWindowProcW(window, message, wParam, lParam);
    return runningApp->handleMessage(window, message, wParam, lParam);
}

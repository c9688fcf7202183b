#include "app/MagnifierApp.h"
#include "app/ProcessEntry.h"

LRESULT MagnifierApp::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TrayCallbackMessage:
        // The tray icon and a second start of the program both land here.
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

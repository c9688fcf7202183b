#pragma once

#include <windows.h>

// The message a second start posts to the running instance: the tray icon's callback message,
// with a mouse message in lParam.
constexpr UINT TrayCallbackMessage = WM_APP + 0x15;

// Everything the GUI entry point does; returns the process exit code.
int runProcess(HINSTANCE instance);

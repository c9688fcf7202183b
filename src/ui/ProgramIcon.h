#pragma once

#include <windows.h>

enum class IconSize { Small, Large };

// The program's own icon at the system's small icon size (captions, the notification area) or
// large one, loaded from the executable once and kept for the process, as the window class that
// shows it is. Where the executable carries no icon (a test program), the generic application
// icon.
HICON programIcon(IconSize size);

#include "app/HotkeyNoticeText.h"

#include "text/UiText.h"

std::wstring hotkeyNoticeText(const MagnifierSettings& settings) {
    return uiText(68) + settings.hotkeyZoomIn.text + uiText(69) + settings.hotkeyZoomOut.text + L" -, " +
           settings.hotkeyOff.text + uiText(70) + settings.hotkeySpeedDown.text + uiText(71) +
           settings.hotkeySpeedUp.text + uiText(72) + L", " + settings.hotkeyPlayMode.text +
           uiText(kUiTextNoticePlayMode) + settings.hotkeyOverview.text + uiText(kUiTextNoticeOverview);
}

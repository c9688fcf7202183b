/*
 * Builds the hotkey notice as one string: each hotkey's own text from the settings is followed by
 * the label for its action, so a rebound key shows up without further work.
 */
#include "app/HotkeyNoticeText.h"

#include "text/UiText.h"

std::wstring hotkeyNoticeText(const MagnifierSettings& settings) {
    return uiText(kUiTextNoticeMagnifier) + settings.hotkeyZoomIn.text + uiText(kUiTextNoticeZoomIn) +
           settings.hotkeyZoomOut.text + L" -, " + settings.hotkeyOff.text + uiText(kUiTextNoticeOff) +
           settings.hotkeySpeedDown.text + uiText(kUiTextNoticeSpeedDown) + settings.hotkeySpeedUp.text +
           uiText(kUiTextNoticeSpeedUp) + L", " + settings.hotkeyPlayMode.text + uiText(kUiTextNoticePlayMode) +
           settings.hotkeyOverview.text + uiText(kUiTextNoticeOverview);
}

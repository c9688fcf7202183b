#include "app/StatusText.h"

#include "LumenvikVersion.h"
#include "text/UiText.h"

std::wstring composeStatusText(const StatusFacts& facts) {
    // The version leads, so that a long game title never pushes it out of sight.
    std::wstring text = L"Lumenvik " LUMENVIK_VERSION_WIDE L"  |  ";
    if (facts.gameTracked && facts.clientWidth > 0 && facts.clientHeight > 0)
        text += formatUiText(63, facts.clientWidth, facts.clientHeight, facts.monitorWidth, facts.monitorHeight);
    text += uiText(64) + facts.targetProcess + L" / " + facts.targetTitle;
    if (facts.gameTracked) {
        text += uiText(65) + facts.gameProcess + L" / " + facts.gameTitle;
        if (facts.exclusiveSuspected) text += uiText(66);
    } else {
        text += uiText(67);
    }
    return text;
}

#include "app/StatusText.h"

#include "LumenvikVersion.h"
#include "text/UiText.h"

#include <cstdarg>
#include <stdio.h>
#include <wchar.h>

namespace {

// The size entry's placeholders come from the text table, so its format is not a literal.
std::wstring formatEntry(UiText id, ...) {
    wchar_t buffer[256];
    buffer[0] = L'\0';
    va_list args;
    va_start(args, id);
    _vsnwprintf_s(buffer, 256, _TRUNCATE, uiText(id).c_str(), args);
    va_end(args);
    return buffer;
}

}  // namespace

std::wstring composeStatusText(const StatusFacts& facts) {
    // The version leads, so that a long game title never pushes it out of sight.
    std::wstring text = L"Lumenvik " LUMENVIK_VERSION_WIDE L"  |  ";
    if (facts.gameTracked && facts.clientWidth > 0 && facts.clientHeight > 0)
        text += formatEntry(63, facts.clientWidth, facts.clientHeight, facts.monitorWidth, facts.monitorHeight);
    text += uiText(64) + facts.targetProcess + L" / " + facts.targetTitle;
    if (facts.gameTracked) {
        text += uiText(65) + facts.gameProcess + L" / " + facts.gameTitle;
        if (facts.exclusiveSuspected) text += uiText(66);
    } else {
        text += uiText(67);
    }
    return text;
}

/*
 * Builds the status line from facts already gathered, without touching a window itself. Process
 * names and titles, of the target and of the found game alike, go through elidedStatusPart with
 * their own limits, so no single name can fill the line.
 */
#include "app/StatusText.h"

#include "LumenvikVersion.h"
#include "text/UiText.h"

std::wstring elidedStatusPart(const std::wstring& text, size_t limit) {
    if (text.size() <= limit || limit == 0) return text;
    // One place is kept for the "…": 50 characters with limit 28 become 27 and the "…". If the
    // 27th is the first half of a pair, it goes too and 27 remain in all. A limit of 0 cuts
    // nothing.
    size_t keep = limit - 1;
    // Never half of a surrogate pair.
    if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
    return text.substr(0, keep) + L"\u2026";
}

std::wstring composeStatusText(const StatusFacts& facts) {
    const auto process = [](const std::wstring& text) { return elidedStatusPart(text, kStatusProcessLimit); };
    const auto title = [](const std::wstring& text) { return elidedStatusPart(text, kStatusTitleLimit); };
    // The version leads, so that a long game title never pushes it out of sight.
    std::wstring text = L"Lumenvik " LUMENVIK_VERSION_WIDE L"  |  ";
    // An unread client size of 0 x 0 leaves out the monitor's size too, as both share one text.
    if (facts.gameTracked && facts.clientWidth > 0 && facts.clientHeight > 0)
        text += formatUiText(kUiTextStatusSizes, facts.clientWidth, facts.clientHeight, facts.monitorWidth,
                             facts.monitorHeight);
    text += uiText(kUiTextStatusTarget) + process(facts.targetProcess) + L" / " + title(facts.targetTitle);
    if (facts.gameTracked) {
        text += uiText(kUiTextStatusFound) + process(facts.gameProcess) + L" / " + title(facts.gameTitle);
        if (facts.exclusiveSuspected) text += uiText(kUiTextStatusNeedsBorderless);
    } else {
        text += uiText(kUiTextStatusNotFound);
    }
    return text;
}

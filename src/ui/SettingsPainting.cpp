/*
 * Gives the settings window its look: the fonts and brushes of the current theme and DPI, the
 * placing of the child controls, the painting of the window itself and of its owner-drawn buttons,
 * swatches and list rows. rebuildResources makes the GDI objects that the painting methods share,
 * and applyTheme then hands the new font to the controls, so the two run in that order after a
 * theme or DPI change. Both layOut and paint take their geometry from computeSettingsLayout, which
 * keeps the frames painted on the window in line with the controls. layOut also stores the
 * preview's rectangle, which paintPreview needs.
 */
#include "ui/CursorPreview.h"
#include "ui/CursorPreviewPanels.h"
#include "ui/SettingsLayout.h"
#include "ui/SettingsWindow.h"
#include "ui/Theme.h"

#include <dwmapi.h>
#include <uxtheme.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers lack the name.
constexpr DWORD kImmersiveDarkMode = 20;

// COLORREF has red in its lowest byte, so the colours used here pass through this conversion
// before they reach GDI.
COLORREF gdi(uint32_t rgb) { return static_cast<COLORREF>(toColorRef(rgb)); }

// `corner` is the full width and height of the corner ellipse, not its radius: 16 rounds with a
// radius of 8. The old pen and brush go back into the DC first, because GDI does not delete an
// object that is still selected.
void roundedBox(HDC dc, const RECT& rect, uint32_t fill, uint32_t outline, int corner) {
    HBRUSH brush = CreateSolidBrush(gdi(fill));
    HPEN pen = CreatePen(PS_SOLID, 1, gdi(outline));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, corner, corner);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void fillWith(HDC dc, const RECT& rect, uint32_t colour) {
    HBRUSH brush = CreateSolidBrush(gdi(colour));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Works on its own copy, so the caller's rectangle, often a DRAWITEMSTRUCT's, stays as it was.
RECT shrunk(RECT rect, int by) {
    InflateRect(&rect, -by, -by);
    return rect;
}

// The length check comes first so that b[i] stays in range in the loop.
bool equalIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    return true;
}

// The negative height asks for the height of the characters without internal leading, not of the
// whole line cell. The caller owns the font and has to delete it.
HFONT makeFont(int height, int weight) {
    return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
}

bool isTextField(ControlKind kind) { return kind == ControlKind::Field || kind == ControlKind::ReadOnlyField; }

}  // namespace

// The handles are cleared after deletion, so a second call finds nothing to delete and
// setFieldFormattingRects can tell that there is no font. Controls still refer to the deleted font
// until applyTheme sends them a new one.
void SettingsWindow::releaseResources() {
    HGDIOBJ objects[] = {uiFont_, titleFont_, smallFont_, windowBrush_, cardBrush_, inputBrush_};
    for (HGDIOBJ object : objects)
        if (object) DeleteObject(object);
    uiFont_ = titleFont_ = smallFont_ = nullptr;
    windowBrush_ = cardBrush_ = inputBrush_ = nullptr;
}

// Reads theme_ and dpi_, so both must hold their new values before the call. Sizes are for 96 DPI:
// the 16 of the ordinary font becomes 24 pixels at 144 DPI.
void SettingsWindow::rebuildResources() {
    releaseResources();
    uiFont_ = makeFont(scaleLength(16, dpi_), FW_NORMAL);
    titleFont_ = makeFont(scaleLength(26, dpi_), FW_SEMIBOLD);
    smallFont_ = makeFont(scaleLength(13, dpi_), FW_NORMAL);
    const ThemePalette& palette = themePalette(theme_);
    windowBrush_ = CreateSolidBrush(gdi(palette.windowBackground));
    cardBrush_ = CreateSolidBrush(gdi(palette.cardBackground));
    inputBrush_ = CreateSolidBrush(gdi(palette.inputBackground));
}

void SettingsWindow::applyTheme() {
    if (!window_) return;
    const ThemePalette& palette = themePalette(theme_);
    const BOOL dark = palette.isDark ? TRUE : FALSE;
    DwmSetWindowAttribute(window_, kImmersiveDarkMode, &dark, sizeof dark);
    // Nothing moves or resizes here; SWP_FRAMECHANGED makes the window work out its frame again,
    // so that the title bar takes up the attribute just set.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    const int margin = scaleLength(10, dpi_);
    for (const ControlEntry& entry : settingsControls()) {
        HWND child = control(entry.id);
        if (!child) continue;
        // The fonts were just rebuilt: no control may keep the deleted one.
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont_), FALSE);
        if (entry.kind == ControlKind::List) {
            SetWindowTheme(child, palette.isDark ? L"DarkMode_Explorer" : L"Explorer", nullptr);
            // The same 36 that the layout gives as listRowHeight; 54 pixels at 144 DPI.
            SendMessageW(child, LB_SETITEMHEIGHT, 0, scaleLength(36, dpi_));
        } else if (isTextField(entry.kind)) {
            // Visual styles off, so the control-colour answers decide the field's look.
            SetWindowTheme(child, L"", L"");
            SendMessageW(child, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(margin, margin));
        }
    }
    // The new font may have another height, and the vertical centring depends on it.
    setFieldFormattingRects();
    repaint(true);
}

void SettingsWindow::layOut() {
    if (!window_) return;
    RECT client{};
    GetClientRect(window_, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height the
    // layout asks for.
    const SettingsLayout layout = computeSettingsLayout(client.right, client.bottom, dpi_);
    for (const ControlPlacement& placement : layout.controls) {
        if (HWND child = control(placement.id)) {
            const ControlBox& b = placement.box;
            MoveWindow(child, b.x, b.y, b.width, b.height, TRUE);
        }
    }
    previewRect_ = layout.preview;
    // The text rectangles come from each field's client size, so they are set only after the
    // moves.
    setFieldFormattingRects();
}

// Centres one line of text vertically by moving down the top of each edit control's formatting
// rectangle. With a client height of 36 and a line of 21, spare is (36 - 21) / 2 = 7, so the text
// starts 7 pixels down. A line taller than the field leaves the top at 0.
void SettingsWindow::setFieldFormattingRects() {
    if (!window_ || !uiFont_) return;
    HDC dc = GetDC(window_);
    HGDIOBJ old = SelectObject(dc, uiFont_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    const int inset = scaleLength(8, dpi_);
    for (const ControlEntry& entry : settingsControls()) {
        if (!isTextField(entry.kind)) continue;
        HWND field = control(entry.id);
        if (!field) continue;
        RECT rect{};
        GetClientRect(field, &rect);
        rect.left += inset;
        rect.right -= inset;
        const int spare = (rect.bottom - rect.top - metrics.tmHeight) / 2;
        if (spare > 0) rect.top += spare;
        SendMessageW(field, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    }
}

// Paints from back to front: background, title, accent bar, card, field frames, preview, status
// line. The card has to come before the frames, or it would cover them.
void SettingsWindow::paint(HDC dc) {
    const ThemePalette& palette = themePalette(theme_);
    RECT client{};
    GetClientRect(window_, &client);
    const SettingsLayout layout = computeSettingsLayout(client.right, client.bottom, dpi_);

    FillRect(dc, &client, windowBrush_);
    SetBkMode(dc, TRANSPARENT);

    // oldFont is the font the DC came with. The later switch to smallFont_ ignores its return
    // value on purpose, so the restore at the end still puts back the first one.
    HGDIOBJ oldFont = SelectObject(dc, titleFont_);
    SetTextColor(dc, gdi(palette.text));
    RECT title = layout.title;
    DrawTextW(dc, L"Lumenvik", -1, &title, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);

    fillWith(dc, layout.accentBar, palette.accent);
    roundedBox(dc, layout.card, palette.cardBackground, palette.border, layout.cardCorner);

    for (const ControlEntry& entry : settingsControls()) {
        if (!isTextField(entry.kind) && entry.kind != ControlKind::List) continue;
        HWND child = control(entry.id);
        // The layout holds the controls of every page; without the visibility test the hidden
        // pages would leave empty frames on the card.
        if (!child || !IsWindowVisible(child)) continue;
        const ControlBox* box = findControlBox(layout, entry.id);
        if (!box) continue;
        RECT frame{box->x, box->y, box->x + box->width, box->y + box->height};
        // At 96 DPI a field stands 3 inside its place and the frame grows by 2, so the frame's
        // edge is 1 inside, where drawButton puts a button's outline.
        InflateRect(&frame, layout.frameGrow, layout.frameGrow);
        roundedBox(dc, frame, palette.inputBackground, palette.border, layout.frameCorner);
    }

    if (page_ == kCursorPage) paintPreview(dc);

    SelectObject(dc, smallFont_);
    SetTextColor(dc, gdi(palette.mutedText));
    // Wrapped onto the row's two lines, and centred in it when it takes one.
    constexpr UINT kStatusFormat = DT_WORDBREAK | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX;
    RECT status = layout.statusLine;
    RECT needed = status;
    // DT_CALCRECT only measures: it sets the rectangle to the size of the wrapped text and draws
    // nothing. In a row of 36, text 17 high leaves 19 spare and starts 9 lower; text that fills
    // the row or more starts at its top.
    DrawTextW(dc, status_.c_str(), -1, &needed, kStatusFormat | DT_CALCRECT);
    const int spare = (status.bottom - status.top) - (needed.bottom - needed.top);
    if (spare > 0) status.top += spare / 2;
    DrawTextW(dc, status_.c_str(), -1, &status, kStatusFormat);
    SelectObject(dc, oldFont);
}

// Takes the style from the fields' present text and the pending outline choice, not from saved
// settings, so the preview shows edits before they are applied.
void SettingsWindow::paintPreview(HDC dc) {
    const ThemePalette& palette = themePalette(theme_);
    const CursorPreviewStyle style =
        previewStyleFromFields(fieldText(ControlId::ColorField), fieldText(ControlId::SizeField),
                               fieldText(ControlId::OutlineWidthField), choices_.outlineMode);
    const RECT& area = previewRect_;
    // The border colour, not the field colour, around the panels: the dark panel would vanish
    // into a dark theme's field colour, the light one into a light theme's.
    roundedBox(dc, area, palette.border, palette.border, scaleLength(12, dpi_));

    paintCursorPanels(dc, area, style, dpi_);
}

void SettingsWindow::drawButton(const DRAWITEMSTRUCT& item) {
    const ThemePalette& palette = themePalette(theme_);
    const int id = static_cast<int>(item.CtlID);
    wchar_t caption[128] = {};
    // Captions longer than 127 characters are cut to fit the buffer with its terminator.
    GetWindowTextW(item.hwndItem, caption, 128);
    const ButtonState state{page_, theme_, currentUiLanguage(), choices_, captureIndex_};
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;
    const ButtonLook look = buttonLook(palette, id == ControlId::Exit, pressed, buttonHighlighted(id, state), disabled);

    HDC dc = item.hDC;
    // The whole rectangle is first filled with the surface behind the button, because the rounded
    // box leaves the corners uncovered.
    FillRect(dc, &item.rcItem, buttonOnWindowBackground(id) ? windowBrush_ : cardBrush_);
    roundedBox(dc, shrunk(item.rcItem, 1), look.face, look.outline, scaleLength(10, dpi_));
    HGDIOBJ oldFont = SelectObject(dc, uiFont_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, gdi(look.text));
    // A caption too long for its button would rather end in an ellipsis than run over the edge.
    RECT text = item.rcItem;
    InflateRect(&text, -scaleLength(kButtonTextPadding, dpi_), 0);
    DrawTextW(dc, caption, -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

// Only for ids 152 to 159, which give index 0 to 7 into kSwatchColors; the index is not checked
// here. The selected swatch is found by comparing the colour field's text, so typing a swatch's
// colour marks it just as clicking would.
void SettingsWindow::drawSwatch(const DRAWITEMSTRUCT& item) {
    const ThemePalette& palette = themePalette(theme_);
    const int index = static_cast<int>(item.CtlID) - ControlId::FirstSwatch;
    const uint32_t colour = kSwatchColors[static_cast<size_t>(index)];
    const bool selected = equalIgnoringCase(fieldText(ControlId::ColorField), swatchColorText(index));
    HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, cardBrush_);
    const RECT outer = shrunk(item.rcItem, 1);
    roundedBox(dc, outer, colour, selected ? palette.accent : palette.border, scaleLength(10, dpi_));
    // A second accent ring 3 pixels inside the first, with the swatch's colour between them.
    if (selected) roundedBox(dc, shrunk(outer, 3), colour, palette.accent, scaleLength(6, dpi_));
}

void SettingsWindow::drawListRow(const DRAWITEMSTRUCT& item) {
    // An item of -1 means the list is empty and there is no row to draw.
    if (item.itemID == static_cast<UINT>(-1)) return;
    const ThemePalette& palette = themePalette(theme_);
    HDC dc = item.hDC;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    fillWith(dc, item.rcItem, selected ? palette.listSelection : palette.inputBackground);
    if (selected) {
        const RECT bar{item.rcItem.left, item.rcItem.top, item.rcItem.left + scaleLength(4, dpi_), item.rcItem.bottom};
        fillWith(dc, bar, palette.accent);
    }
    const LRESULT length = SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
    // LB_GETTEXT writes a terminator too, hence the extra character. On an error or an empty row
    // the buffer is one null, which the trim below turns into an empty string.
    std::wstring text(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
    if (length > 0) SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    HGDIOBJ oldFont = SelectObject(dc, uiFont_);
    SetBkMode(dc, TRANSPARENT);
    RECT area = item.rcItem;
    area.left += scaleLength(14, dpi_);
    area.right -= scaleLength(10, dpi_);
    constexpr UINT kRowFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    // The mark of the profile in use stays whole at the row's end; a long name gives way to it.
    const std::wstring& mark = uiText(kUiTextProfileActiveMark);
    // The text must be longer than the mark, so a row made of the mark alone is drawn as ordinary
    // text. The mark is recognised by its wording at the end of the row, so the row has to be
    // built with the same uiText string.
    if (static_cast<int>(item.CtlID) == ControlId::ProfileList && text.size() > mark.size() &&
        text.compare(text.size() - mark.size(), mark.size(), mark) == 0) {
        text.resize(text.size() - mark.size());
        SIZE markSize{};
        GetTextExtentPoint32W(dc, mark.c_str(), static_cast<int>(mark.size()), &markSize);
        RECT markArea = area;
        // Measured with uiFont_, already selected above. If the mark is wider than the row, it
        // starts at the left edge and the name gets no width.
        markArea.left = std::max(area.left, area.right - markSize.cx);
        SetTextColor(dc, gdi(palette.accent));
        DrawTextW(dc, mark.c_str(), -1, &markArea, kRowFormat | DT_RIGHT);
        area.right = markArea.left;
    }
    // The limit comes after the mark is split off, so a very long name cannot cost the row its
    // mark.
    text.resize(std::min<size_t>(text.size(), 511));
    SetTextColor(dc, gdi(palette.text));
    DrawTextW(dc, text.c_str(), -1, &area, kRowFormat | DT_LEFT);
    SelectObject(dc, oldFont);
}

// Answers the WM_CTLCOLOR messages: the returned brush fills the control's background, while
// SetBkColor colours the cells behind its text, so the two must match or the text stands in a
// visible box. The brushes stay the window's own, and releaseResources deletes them.
LRESULT SettingsWindow::controlColors(UINT message, HDC dc, HWND control) {
    const ThemePalette& palette = themePalette(theme_);
    SetTextColor(dc, gdi(palette.text));
    if (message == WM_CTLCOLORSTATIC) {
        // Without a control the id is 0, which matches neither note.
        const int id = control ? GetDlgCtrlID(control) : 0;
        // The notes that a value is every game's are asides, in the muted colour.
        if (id == ControlId::HotkeysNote || id == ControlId::LookNote) SetTextColor(dc, gdi(palette.mutedText));
        const bool onWindow = buttonOnWindowBackground(id);
        SetBkColor(dc, gdi(onWindow ? palette.windowBackground : palette.cardBackground));
        return reinterpret_cast<LRESULT>(onWindow ? windowBrush_ : cardBrush_);
    }
    SetBkColor(dc, gdi(palette.inputBackground));
    return reinterpret_cast<LRESULT>(inputBrush_);
}

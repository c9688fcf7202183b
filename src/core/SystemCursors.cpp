#include "core/SystemCursors.h"

#include "text/Log.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kShowCursorAttempts = 64;

// The mask and colour bits of a cursor, by which two cursors compare.
std::vector<BYTE> cursorBits(HCURSOR cursor) {
    std::vector<BYTE> bits;
    ICONINFO info{};
    if (!cursor || !GetIconInfo(cursor, &info)) return bits;
    for (HBITMAP bitmap : {info.hbmMask, info.hbmColor}) {
        if (!bitmap) continue;
        BITMAP header{};
        if (GetObjectW(bitmap, sizeof header, &header) == sizeof header && header.bmWidthBytes > 0 &&
            header.bmHeight > 0) {
            const size_t start = bits.size();
            bits.resize(start + static_cast<size_t>(header.bmWidthBytes) * static_cast<size_t>(header.bmHeight));
            GetBitmapBits(bitmap, static_cast<LONG>(bits.size() - start), bits.data() + start);
        }
        DeleteObject(bitmap);
    }
    return bits;
}

}  // namespace

// OCR_APPSTARTING, OCR_NORMAL, OCR_CROSS, OCR_HAND, OCR_IBEAM, OCR_NO, OCR_SIZEALL, OCR_SIZENESW,
// OCR_SIZENS, OCR_SIZENWSE, OCR_SIZEWE, OCR_UP, OCR_WAIT.
const DWORD SystemCursors::kShapes[kShapeCount] = {32650, 32512, 32515, 32649, 32513, 32648, 32646,
                                                   32643, 32645, 32642, 32644, 32516, 32514};

HCURSOR makeBlankCursor() {
    const int width = std::max(1, GetSystemMetrics(SM_CXCURSOR));
    const int height = std::max(1, GetSystemMetrics(SM_CYCURSOR));
    const size_t planeBytes = static_cast<size_t>(height) * static_cast<size_t>((width + 15) / 16) * 2;
    const std::vector<BYTE> andPlane(planeBytes, 0xFF);
    const std::vector<BYTE> xorPlane(planeBytes, 0x00);
    return CreateCursor(nullptr, 0, 0, width, height, andPlane.data(), xorPlane.data());
}

SystemCursors::~SystemCursors() { destroyCopies(); }

void SystemCursors::destroyCopies() {
    for (HCURSOR& copy : copies_) {
        if (copy) DestroyCursor(copy);
        copy = nullptr;
    }
}

void SystemCursors::hide() {
    if (hidden_) return;
    // A system that showed none of the replacements will not show them next time either, and
    // trying all thirteen shapes again costs a switch-on some 15 ms under Wine.
    const HCURSOR blank = replacementFails_ ? nullptr : makeBlankCursor();
    if (blank) {
        destroyCopies();
        const std::vector<BYTE> blankBits = cursorBits(blank);
        bool any = false;
        for (size_t i = 0; i < kShapeCount; ++i) {
            // The shape as it is now, kept in case the system cannot reload its own later.
            const HCURSOR current = LoadCursorW(nullptr, MAKEINTRESOURCEW(kShapes[i]));
            HCURSOR saved = current ? CopyCursor(current) : nullptr;
            const HCURSOR copy = CopyCursor(blank);
            if (!copy) {
                if (saved) DestroyCursor(saved);
                continue;
            }
            // Success is told by the shape the system now shows, not by the answer: a system that
            // only pretends (Wine, Proton) answers yes and keeps neither the shape nor the copy.
            // Where it takes the copy it keeps its own handle and destroys the one handed over.
            const bool answered = SetSystemCursor(copy, kShapes[i]) != FALSE;
            if (answered && cursorBits(LoadCursorW(nullptr, MAKEINTRESOURCEW(kShapes[i]))) == blankBits) {
                any = true;
                copies_[i] = saved;
            } else {
                DestroyCursor(copy);
                if (saved) DestroyCursor(saved);
                // Reloaded at restore all the same, in case the shape did change after all.
                unconfirmed_ = unconfirmed_ || answered;
            }
        }
        DestroyCursor(blank);
        if (any) {
            replaced_ = true;
            hidden_ = true;
            return;
        }
        Log::warn(L"SetSystemCursor не сработал: %u", static_cast<unsigned>(GetLastError()));
        replacementFails_ = true;
    } else if (!replacementFails_) {
        Log::warn(L"Не удалось создать пустой курсор: %u", static_cast<unsigned>(GetLastError()));
    }
    // Fall-back: the display counter hides the cursor over this program's windows only.
    for (int i = 0; i < kShowCursorAttempts && ShowCursor(FALSE) >= 0; ++i) {
    }
    hidden_ = true;
}

bool SystemCursors::putCopiesBack() {
    bool all = true;
    for (size_t i = 0; i < kShapeCount; ++i) {
        if (!copies_[i]) continue;
        // On success the system owns the copy.
        if (SetSystemCursor(copies_[i], kShapes[i])) {
            copies_[i] = nullptr;
        } else {
            all = false;
        }
    }
    return all;
}

void SystemCursors::restore(bool countUp) {
    if (!hidden_) return;
    if (countUp) {
        for (int i = 0; i < kShowCursorAttempts && ShowCursor(TRUE) < 0; ++i) {
        }
    }
    if (replaced_) {
        ClipCursor(nullptr);
        if (SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0)) {
            destroyCopies();
        } else {
            const unsigned error = static_cast<unsigned>(GetLastError());
            const bool back = putCopiesBack();
            Log::warn(L"SPI_SETCURSORS не сработал: %u, курсоры возвращены из копий%s", error,
                      back ? L"" : L" (не все)");
            destroyCopies();
        }
        replaced_ = false;
    } else {
        for (int i = 0; i < kShowCursorAttempts && ShowCursor(TRUE) < 0; ++i) {
        }
        if (unconfirmed_) SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0);
    }
    unconfirmed_ = false;
    hidden_ = false;
}

void SystemCursors::restoreAfterCrash() {
    if (!SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0) && replaced_) putCopiesBack();
}

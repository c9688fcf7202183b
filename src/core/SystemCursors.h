#pragma once

#include <windows.h>

#include <cstddef>

// The system's cursor while the program steers its own: every standard shape replaced by a blank
// one (or, where no replacement shows, the display counter lowered), and given back afterwards. Copies of
// the shapes are taken before they are replaced, so that they can be put back where the system
// will not reload its own (SPI_SETCURSORS). Main thread, except restoreAfterCrash.
class SystemCursors {
public:
    static constexpr size_t kShapeCount = 13;

    SystemCursors() = default;
    ~SystemCursors();
    SystemCursors(const SystemCursors&) = delete;
    SystemCursors& operator=(const SystemCursors&) = delete;

    // Hides the system cursor; nothing when it is hidden already.
    void hide();
    // Gives the shapes back and raises the display counter again (countUp: only while a game window
    // is tracked, as the cursor's visibility is the game's business otherwise). Nothing when not
    // hidden.
    void restore(bool countUp);
    // From the crash filter: reloads the shapes, or puts the copies back, without logging.
    void restoreAfterCrash();

    bool hidden() const { return hidden_; }
    bool replaced() const { return replaced_; }

    // The standard shapes in the order they are replaced.
    static const DWORD kShapes[kShapeCount];

private:
    bool putCopiesBack();
    void destroyCopies();

    bool hidden_ = false;
    bool replaced_ = false;
    // SetSystemCursor answered yes but the shape did not show it.
    bool unconfirmed_ = false;
    // No replacement showed at a hide: the later ones go straight to the display counter.
    bool replacementFails_ = false;
    HCURSOR copies_[kShapeCount] = {};
};

// A fully transparent cursor of the system cursor size; null on failure.
HCURSOR makeBlankCursor();

/*
 * Gathers the scene anew for each cursor step, so the steering follows the current game window,
 * settings and mode, and marks the view dirty through a callback.
 */
#include "app/MagnifierApp.h"

CursorScene MagnifierApp::cursorScene() {
    CursorScene scene{zoom.view(), [this] { zoom.markViewDirty(); }};
    scene.gameWindow = game.window;
    scene.gameProcessId = game.processId;
    scene.overlayWindow = overlay.window();
    scene.stretchToMonitor = settings.stretchToMonitor;
    scene.mouseSensitivity = settings.mouseSensitivity;
    // Left unset in play mode or without a game window.
    if (zoomOn && !playMode && game.window) scene.blankCursor = overlay.transparentCursor();
    return scene;
}

void MagnifierApp::cursorTickStep() { cursorSteering.cursorTickStep(cursorScene(), gameHasFocus()); }

void MagnifierApp::drainInput() {
    inputHooks.pollPanInput();
    inputHooks.takeMouseInput();
}

// What the desk, its background, the title and the guide draw from: the settings, the desk and
// the puzzle on it, the play clock, the cut-line shapes, the windows drawn into and the held
// keys that change what is shown. The game (play/game.h) is a Scene with the play state around
// it; everything in presentation/ takes a Scene, so the drawing does not know the game rules.
#pragma once
#include <memory>
#include <string>

#include "construction/cutline.h"
#include "construction/jig.h"
#include "presentation/desk.h"
#include "presentation/renderer.h"
#include "presentation/title.h"
#include "presentation/windows.h"
#include "settings/settings.h"

// Keys held on the main window (kept by the main window's key handling).
struct KeyFlags {
    int ctrl = 0;
    int shift = 0;       // Shift: the guide shows the held piece's place (guide mode 2)
    int f1 = 0;          // F1: the guide shows the position map
    int quick_exit = 0;  // Esc: close, saving without asking
};

struct Scene {
    Scene(Settings& s, std::string& picture) : settings(s), picture_path(picture) {}
    virtual ~Scene() = default;

    Settings& settings;
    std::string& picture_path;    // the picture of the puzzle (and of the next one)
    BoardWindow* win = nullptr;   // the board window while it exists
    GuideWindow* guide = nullptr; // the guide picture window, when installed

    LineTable lines;              // the edge-shape variants
    Desk desk;
    std::unique_ptr<Jig> jig;     // the current puzzle
    // How the puzzle is drawn: chosen for each puzzle by renderer() (presentation/renderer.h).
    std::unique_ptr<Renderer> renderer;
    PlayClock clock;
    KeyFlags keys;
    // Colour of the cut lines over the finished-picture backdrop (set by the R/G/B/W/Z keys).
    COLORREF line_colour = rgb(255, 0, 0);

    // Whether the pointer holds the top piece of the puzzle: the play around the scene knows
    // (the guide outlines the held piece's place).
    virtual bool piece_held() const { return false; }

    // Repaints the guide window when one is open.
    void repaint_guide() {
        if (guide && guide->is_open()) guide->repaint();
    }
};

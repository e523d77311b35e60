// The picture browser as the board and the frame ask for it; the program installs one
// (Game::browser). At most one browser window exists. It is opened in one of two modes: a pick
// of the picture of a new puzzle, or of a background picture. A pick posts the mode and the
// picked path to the board, which answers with view_end below.
#pragma once
#include <string>

struct Game;

// What the browser is opened to pick.
enum class PickMode { puzzle, background };
// The browser window's caption in each mode.
const char* pick_caption(PickMode mode);

// A picture picked in the browser, as the browser posts it to the board.
struct BrowserPick {
    PickMode mode = PickMode::puzzle;
    std::string path;  // empty when nothing was picked
};

class PictureBrowser {
public:
    virtual ~PictureBrowser() = default;
    // Opens a new browser window on folder (ending in '\') in mode. An existing browser window
    // is closed first.
    virtual void open(const std::string& folder, PickMode mode) = 0;
    virtual bool exists() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Closes the window; its loader ends at once (the picture it is reading is cancelled).
    virtual void close() = 0;
    // The pointer moved over the board: no thumbnail or arrow stays highlighted.
    virtual void mouse_out() = 0;
};

// Opens the browser for puzzle pictures on the picture folder (the `view` setting).
void open_puzzle_browser(Game& g);
// IDM_VIEW_END: a picture was picked in the browser. In puzzle mode the browser hides and a new
// puzzle starts from the picture (the game in play stays when it cannot be loaded); in
// background mode the browser closes and the picture becomes the desk's background. A pick that
// arrives after the browser window went is passed over.
void view_end(Game& g, const BrowserPick& pick);

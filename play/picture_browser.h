// The picture browser as the board and the frame ask for it; the program installs one
// (Game::browser). At most one browser window exists. It is opened in one of two modes: "選択"
// picks the picture of a new puzzle, "背景選択" a background picture; a pick posts IDM_VIEW_END
// to the board, which reads mode() and chosen() and answers with view_end below.
#pragma once
#include <string>

struct Game;

inline constexpr const char* kViewPickPuzzle = "選択";
inline constexpr const char* kViewPickBackground = "背景選択";

class PictureBrowser {
public:
    virtual ~PictureBrowser() = default;
    // Opens a new browser window on folder (ending in '\') in mode, with an empty chosen path.
    // An existing browser window is closed first.
    virtual void open(const std::string& folder, const std::string& mode) = 0;
    virtual bool exists() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Closes the window; its loader ends at once (the picture it is reading is cancelled).
    virtual void close() = 0;
    // The pointer moved over the board: no thumbnail or arrow stays highlighted.
    virtual void mouse_out() = 0;
    virtual std::string mode() const = 0;
    virtual std::string chosen() const = 0;
};

// Opens the browser for puzzle pictures on the picture folder (the `view` setting).
void open_puzzle_browser(Game& g);
// IDM_VIEW_END: a picture was picked in the browser. In puzzle mode the browser hides and a new
// puzzle starts from the picture (the game in play stays when it cannot be loaded); in
// background mode the browser closes and the picture becomes the desk's background.
void view_end(Game& g);

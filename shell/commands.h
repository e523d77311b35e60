// The main window's menu commands, free of the window system: each command changes settings,
// asks the player through host(), and starts, replaces or ends puzzles through the board's game
// play. What only the frame window can do (its menu bar, closing itself, the windows it owns)
// goes through Frame.
#pragma once
#include <string>

#include "base/host.h"
#include "shell/menu.h"

struct Game;
class BitMap;
class PictureBrowser;

// What the commands need from the frame window.
class Frame {
public:
    virtual ~Frame() = default;
    virtual WindowId frame_id() = 0;  // owner of dialogs and most messages
    virtual WindowId board_id() = 0;  // owner of the board's messages
    // Shows these check marks in the menu bar.
    virtual void show_marks(const MenuMarks& marks) = 0;
    // Closes the board (which may refuse, keeping the program running) and, once it is gone,
    // the frame: the end of the program.
    virtual void close_program() = 0;
    // The skin's answer to a piece count or stretch size: the value itself when the skin offers
    // it (or skin mode is off), else the value the skin shows.
    virtual int skin_set_num(int v) { return v; }
    virtual int skin_set_sz(int v) { return v; }
    // Opens a new piece tray. False when all ten trays are open (or the frame has no trays).
    virtual bool add_tray() { return false; }
    // Shows the frame's texts (menus, title, captions) in the language now in force.
    virtual void language_changed() {}
};

// What became of the clipboard picture.
enum class ClipSave {
    saved,        // written into the folder
    no_picture,   // the clipboard holds no picture
    not_written,  // the folder cannot take it (missing, read-only, full, all 1000 names taken)
};

// The main window's command state and handlers.
class Commands {
public:
    Commands(Game& g, Frame& f) : g_(g), f_(f) {}

    // Carries out a menu or accelerator command; unknown numbers do nothing.
    void run(int id);

    // The check marks from the settings, shown in the menu bar (menu_check).
    void menu_state();
    const MenuMarks& marks() const { return marks_; }

    // The file the BMP export and the clipboard picture were last written to.
    const std::string& export_name() const { return export_name_; }

    // Saves the clipboard picture as folder/paste_<n>.bmp with the first n (0..999) that names
    // no readable file, and sets target to that name. target stays as it was unless saved.
    ClipSave clipboard_to_file(const std::string& folder, std::string& target);

    // Starts a new puzzle from picture for the open, restart and clipboard commands. The game in
    // play is replaced only once the picture has loaded (false: it goes on as it was); the
    // empty desk then shows at once, and the new puzzle's pieces appear one by one.
    bool start_puzzle(const std::string& picture);

    // The message of the build-date command.
    static std::string build_date_text();

private:
    void open_picture();
    void restart();
    void load_game();
    void save_game();
    void piece_count(int v);
    void stretch_size(int v);
    void guide_mode(int guide);
    void guide_off();
    void back_colour();
    void back_picture(int type);
    void backdrop(int id);
    void add_tray();
    // Tells the player why no clipboard picture was saved into folder; true when it was.
    bool clipboard_saved(ClipSave result, const std::string& folder);
    void clipboard_start();
    void clipboard_back();
    void web_link(int n);
    // Puts the language setting ("auto" or a code) in force at once.
    void language(const std::string& setting);
    // The picture browser (Game::browser), when one is installed and its window is open.
    PictureBrowser* browser_window() const;
    void close_browser();

    Game& g_;
    Frame& f_;
    MenuMarks marks_;
    std::string export_name_;
    int clip_error_ = 0;  // why the last clipboard picture was not written (base/paths.h), or 0
};

// A web entry as handed to the desktop: addresses as they are, file names resolved in the game
// folder (the current directory).
std::string web_target(const std::string& entry);

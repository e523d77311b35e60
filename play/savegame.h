// The saved game: an unfinished puzzle written to a text file and rebuilt from it later, with
// every piece where it lay, its angle and flip, the joins made so far, the cut lines, the view
// offset and the play time.
//
// The file is UTF-8 text, one value per line (the point lists excepted):
//
//   fname=<picture path>          sv_piece_num=<n>      sv_stretch_sz=<n>
//   width=  height=  w_num=  h_num=  pmax=  elap=  ddx1=  ddy1=
//   then per cell k:   pi[k].pno=  pi[k].left={x,y}{x,y}...  .top=  .right=  .bottom=
//   then per entry i:  pg[i].pno=  pg[i].diff_x0=  diff_y0=  diff_x1=  diff_y1=
//                      pg[i].p->width0=  height0=  width=  height=  cen={x,y}  cur={x,y}
//                      ang=<radians, six decimals>  rev_flg=TRUE|FALSE  R={l,t,r,b}
//
// Each cut line holds usable_line_num(line_num) points. Reading also accepts a Shift-JIS file
// and "\r\n" line ends. The reader checks the whole file before anything of the game changes: a
// line that does not match its format, a number out of range, a truncated file, a point count
// that differs from the line_num setting in force, and group numbers that do not make up a
// whole puzzle all reject the file.
//
// Typical use by the menu commands of the main window:
//   "ゲーム途中を保存":  if (save_dt(g, chosen)) g.session.saved = 1;
//   "ゲーム途中から再開": std::string pic; g.savegame_file = chosen;
//                        if (saved_game_readable(g, chosen) && load_check(g, chosen, pic))
//                            post_continue_game(g, 0);
//                        else tell_saved_game_unusable();
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "construction/cutline.h"
#include "play/game.h"
#include "base/rect.h"

// The default name of the saved game and the name of the emergency save.
inline constexpr const char* kSaveGameFile = "PELTODT.TXT";
inline constexpr const char* kEmergencySaveFile = "pelto_save.txt";

// The largest saved-game file the reader takes (a 1000-piece game with 19-point cut lines and
// the widest numbers stays well below it).
inline constexpr size_t kSaveFileMax = 8u << 20;

// ---- the game-level routines ---------------------------------------------------------------

// Writes the current puzzle to file (atomically: an old file stays whole if writing fails).
// Returns true when written. Nothing is written, and false returned, when no puzzle is in play
// (none, or still being cut). When the file cannot be written the player is told
// ("保存データを書き込めませんでした。", caption "pelto 通知") and the game goes on.
// Trace (module save): "save_dt start\n", "save_dt end\n".
bool save_dt(Game& g, const std::string& file);

// Reads the first three lines of a saved game: the picture path into `path`. True when the file
// could be opened and those lines are usable; false leaves path as it was. The game in play is
// not touched (its piece count and stretch size stay those it was built with).
// Trace (module save): "load_check start\n", "load_check end (file not found)\n",
// "load_check end\n".
bool load_check(Game& g, const std::string& file, std::string& path);

// Whether the whole file reads as a saved game with the line_num setting in force. What needs
// its picture (the grid sizes) is checked by the resume itself.
bool saved_game_readable(const Game& g, const std::string& file);

// Tells the player that a saved game cannot be used: "保存データが良くありません。\n最初から
// やり直してください。", caption "pelto 継続失敗".
void tell_saved_game_unusable();

// Fills the puzzle just built for the saved game (g.jig, made from the file's picture and
// settings, not cut yet) from the file: pieces, places, angles, flips, joins, cut lines, view
// offset and the clock's base seconds; every piece's picture is rebuilt and rendered, and the
// puzzle counts as fully cut. With delete_file the file is removed after a successful load.
// False, with the puzzle and the game left as they were, when the file cannot be read, is
// broken, or belongs to another picture or grid.
// Trace (module save): "load_dt start\n", "load_dt end (... unmatch)\n", "load_dt end\n".
bool load_dt(Game& g, const std::string& file, bool delete_file);
struct SavedGame;
// The same from a saved game already read and checked (parse_saved_game); the file is not read.
bool load_dt(Game& g, const SavedGame& sg);

// Shows a loaded puzzle (background, then the pieces one by one in stacking order) and starts
// play with the clock continuing from the saved seconds. Trace (module jig).
void continue_game(Game& g);

// Posts IDM_CONTINUE_GAME to the board: the resume runs after the current message, from
// g.savegame_file; with delete_file the saved game is removed once loaded
// (the start-up offer), without it the file is kept (the menu command).
void post_continue_game(Game& g, bool delete_file);

// The resume itself (the board's IDM_CONTINUE_GAME): the piece_num and stretch_size settings
// from the file, a new puzzle from the file's picture, load_dt and continue_game; the picture
// path becomes the file's. A file that cannot be used (unreadable, broken, its picture missing
// or no longer of the saved size) shows "保存データが良くありません。\n最初からやり直して
// ください。" (caption "pelto 継続失敗") and leaves the game in play, its settings and its
// picture path as they were.
void resume_game(Game& g, bool delete_file);

// The start-up offer (board creation): when the dtsave setting is on and a saved game exists,
// asks whether to go on with it. Returns true when the player accepted (the resume is posted
// and board creation ends there). Declining deletes the saved game and empties the picture
// path.
bool offer_saved_game(Game& g);

// The question on closing the board: when the dtsave setting is on, a puzzle is in play and not
// complete, and it was not saved since the last change, asks whether to save it (Esc's quick
// exit answers Yes without asking). Returns false when the board must stay open: the player
// cancelled, or the game could not be saved.
bool ask_save_on_close(Game& g);

// Registers the emergency save of the fatal error report: the current puzzle (if one is in
// play) is written to kEmergencySaveFile. An empty registration on nullptr.
void register_emergency_save(Game* g);

// ---- the file format itself (no game or window needed) -------------------------------------

// One piece-table entry as the file holds it.
struct SavedEntry {
    int32_t pno = 0;
    int32_t diff_x0 = 0, diff_y0 = 0, diff_x1 = 0, diff_y1 = 0;
    int32_t width0 = 0, height0 = 0, width = 0, height = 0;
    Point cen, cur;
    double ang = 0.0;
    int32_t rev_flg = 0;
    Rect R;
};

// A whole saved game as read from a file.
struct SavedGame {
    std::string fname;
    int32_t sv_piece_num = 0, sv_stretch_sz = 0;
    int32_t width = 0, height = 0, w_num = 0, h_num = 0, pmax = 0;
    int32_t elap = 0;
    Point view;
    std::vector<Cell> cells;           // w_num * h_num cells: cut lines and pno
    std::vector<SavedEntry> entries;   // pmax entries, stacking order
};

// The file's text for a fully cut puzzle. line_num: the setting in force (the usable count of
// points is written).
std::string saved_game_text(const PuzzleCore& pz, const std::string& picture, int32_t sv_piece_num,
                            int32_t sv_stretch_sz, int32_t elapsed, Point view, int line_num);

// Only the first three lines (path, piece count, scaling). False when they are not usable.
bool parse_saved_head(std::string_view text, SavedGame& out, std::string* why = nullptr);
// The whole file. False when anything is broken; `why` tells what (for the trace and tests).
bool parse_saved_game(std::string_view text, int line_num, SavedGame& out, std::string* why = nullptr);
// Reads a file through the path resolver (at most kSaveFileMax bytes) and decodes it to UTF-8
// (Shift-JIS lines are converted). False when it is no plain file (a pipe could keep the game
// waiting for ever), cannot be opened or is too large.
bool read_saved_file(const std::string& file, std::string& text);

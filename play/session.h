// The puzzle's life in the running game, in one place: a new puzzle from a picture, the end of
// a puzzle, saving, the resume from a saved game, the start-up offer, the question on closing
// and the emergency save. The saved-game file itself (its text, reading and checking it) is
// play/savegame.h; the board calls in here and nothing here calls the board.
//
// Typical use by the menu commands of the main window:
//   "開く":              start_new_puzzle(g, chosen, false);
//   "ゲーム途中を保存":  if (save_dt(g, chosen)) g.session.saved = 1;
//   "ゲーム途中から再開": g.savegame_file = chosen;
//                        if (prepare_resume(g, chosen)) post_continue_game(g, false);
//                        else tell_saved_game_unusable();
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "play/game.h"
#include "play/savegame.h"

// ---- a new puzzle --------------------------------------------------------------------------

// Builds a puzzle from picture beside the game in play, which stays as it is, scaled by
// stretch_size (the setting's when not given). Null when the picture could not be loaded (the
// player has been told why).
std::unique_ptr<Jig> build_puzzle(Game& g, const std::string& picture,
                                  std::optional<int32_t> stretch_size = std::nullopt);
// The stretch_size a new puzzle is built with: the setting's, times the board's pixel ratio
// (BoardWindow::pixel_ratio), so that the puzzle takes as much of a scaled desktop as of an
// unscaled one and shows the picture's own detail in the screen's pixels. Own size (0) stays.
int32_t new_puzzle_stretch(const Game& g);
// Makes a built puzzle the current one: the old puzzle goes, picture becomes the current picture
// path, the session takes the new puzzle's grid (until then it keeps the grid of the game in
// play), the selection and the pointer's hold are forgotten, the space key's tour starts afresh
// and the desk shows no pieces.
void replace_puzzle(Game& g, std::unique_ptr<Jig> jig, const std::string& picture);
// Makes a built puzzle the game in play and starts its cutting: the old puzzle goes, picture becomes the current
// picture path, the desk shows no pieces and the first cutting step is posted.
void begin_puzzle(Game& g, std::unique_ptr<Jig> jig, const std::string& picture);
// Starts a new puzzle from picture (copied into the picture folder first when collect). The
// game in play is replaced only once the new picture has loaded; otherwise it goes on as it
// was, with its picture path. Returns true when cutting was started.
bool start_new_puzzle(Game& g, const std::string& picture, bool collect);
// Destroys the current puzzle (clock stopped, selection forgotten).
void destroy_puzzle(Game& g);

// Copies the picture into the picture folder (the `view` setting) so the browser lists it;
// path becomes the copy's name. A picture that could not be copied keeps its path (false).
bool collect_picture(const Settings& s, std::string& path);

// ---- the saved game --------------------------------------------------------------------------

// The saved-game file's text of the game in play (a puzzle fully cut).
std::string game_saved_text(const Game& g);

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
bool load_check(const std::string& file, std::string& path);

// Reads the whole file once and checks it as a saved game with the line_num setting in force;
// when it reads, it is kept for the next resume (g.resume_from), so the resume does not read or
// parse it again. What needs its picture (the grid sizes) is checked by the resume itself.
bool prepare_resume(Game& g, const std::string& file);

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
// The same from a saved game already read and checked (parse_saved_game); the file is not read.
bool load_dt(Game& g, const SavedGame& sg);

// Shows a loaded puzzle (background, then the pieces one by one in stacking order) and starts
// play with the clock continuing from the saved seconds. Trace (module jig).
void continue_game(Game& g);

// Posts IDM_CONTINUE_GAME to the board: the resume runs after the current message, from
// g.savegame_file; offered for the start-up offer, false for a file the player picked from the
// menu (see resume_game).
void post_continue_game(Game& g, bool offered);

// The resume itself (the board's IDM_CONTINUE_GAME), from the saved game kept by prepare_resume
// or, when none is kept, from the file read now: the piece_num and stretch_size settings
// from the file, a new puzzle from the file's picture, load_dt and continue_game; the picture
// path becomes the file's. A file that cannot be used (unreadable, broken, its picture missing
// or no longer of the saved size) shows "保存データが良くありません。\n最初からやり直して
// ください。" (caption "pelto 継続失敗") and leaves the game in play, its settings and its
// picture path as they were. The file is kept either way and follows the game in play
// (play/autosave.h); one from the start-up offer (offered) goes when the player declines to keep
// the game on closing or finishes it, one the player picked is never deleted.
void resume_game(Game& g, bool offered);

// The start-up offer (board creation): when the dtsave setting is on and a saved game exists,
// asks whether to go on with it. Returns true when the player accepted (the resume is posted
// and board creation ends there). Declining deletes the saved game; a picture the game was
// started with stays the picture path, for the board to start.
bool offer_saved_game(Game& g);

// The question on closing the board: when the dtsave setting is on, a puzzle is in play and not
// complete, and it was not saved since the last change, asks whether to save it (Esc's quick
// exit answers Yes without asking); No deletes the game's autosave. Returns false when the
// board must stay open: the player cancelled, or the game could not be saved.
bool ask_save_on_close(Game& g);

// Registers the emergency save of the fatal error report: the current puzzle (if one is in
// play) is written to kEmergencySaveFile. An empty registration on nullptr.
void register_emergency_save(Game* g);

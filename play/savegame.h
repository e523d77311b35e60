// The saved-game file: an unfinished puzzle as text, with every piece where it lay, its angle
// and flip, the joins made so far, the cut lines, the view offset and the play time. A pure
// writer and reader: saving and resuming the running game is play/session.h.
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
// Each cut line holds usable_line_num(line_num) points. The picture path is bytes, written and
// read exactly as the file system gave them (a name need not be UTF-8). Reading also accepts
// the files of the older Windows system: "\r\n" line ends and a Shift-JIS path. The reader checks the whole file before anything of the game changes: a
// line that does not match its format, a number out of range, a truncated file, a point count
// that differs from the line_num setting in force, and group numbers that do not make up a
// whole puzzle all reject the file.
//
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "construction/cutline.h"
#include "construction/cut.h"
#include "base/rect.h"

// The default name of the saved game and the name of the emergency save.
inline constexpr const char* kSaveGameFile = "PELTODT.TXT";
inline constexpr const char* kEmergencySaveFile = "pelto_save.txt";

// The largest saved-game file the reader takes (a 1000-piece game with 19-point cut lines and
// the widest numbers stays well below it).
inline constexpr size_t kSaveFileMax = 8u << 20;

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
    std::string fname;          // the picture path, byte for byte as the file holds it
    // The same path read as Shift-JIS text, when its bytes are not UTF-8 (a file of the older
    // system, or a Linux name that is no UTF-8); empty otherwise. saved_picture chooses.
    std::string fname_sjis;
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
// Reads a file through the path resolver (at most kSaveFileMax bytes), its bytes as they are
// (a leading byte-order mark dropped). False when it is no plain file (a pipe could keep the
// game waiting for ever), cannot be opened or is too large.
bool read_saved_file(const std::string& file, std::string& text);
// The picture a saved game names: its path as stored when that names a file (or when there is
// no other reading), otherwise the Shift-JIS reading of it when that names a file.
std::string saved_picture(const SavedGame& g);

// The saved game in the running game: saving, the checks before a resume, the resume itself,
// the start-up offer, the question on closing and the emergency save.
#include "play/savegame.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "graphics/glapi.h"
#include "play/board.h"
#include "play/messages.h"
#include "play/turning.h"
#include "presentation/background.h"
#include "presentation/desk.h"
#include "presentation/title.h"
#include "base/host.h"
#include "base/paths.h"
#include "base/trace.h"

namespace {
constexpr const char* kSave = "save";
constexpr const char* kJig = "jig";

constexpr const char* kBrokenText = "保存データが良くありません。\n最初からやり直してください。";
constexpr const char* kBrokenCaption = "pelto 継続失敗";
// The file keeps angles to six decimals: an angle read back lies within this of the one saved.
constexpr double kAngleRounding = 1.0e-6;

// Keeps a loaded piece's centre on the desk (a saved game may come from a larger desk).
void keep_centre_on_desk(const Desk& d, Piece& p) {
    const int32_t w = std::max(d.desk_w, 1), h = std::max(d.desk_h, 1);
    const int32_t x = std::clamp(p.cen.x, 0, w - 1), y = std::clamp(p.cen.y, 0, h - 1);
    if (x == p.cen.x && y == p.cen.y) return;
    p.cur.x += x - p.cen.x;
    p.cur.y += y - p.cen.y;
    p.set_cen(x, y);
}

void remove_file(const std::string& file) {
    const std::string path = resolve_path(file);
    std::remove(path.c_str());
}
}  // namespace

// ---- the game ----------------------------------------------------------------------------------

bool save_dt(Game& g, const std::string& file) {
    trace_line(kSave, "save_dt start\n");
    if (!g.in_play()) {
        trace_line(kSave, "save_dt end (no game)\n");
        return false;
    }
    const Jig& j = *g.jig;
    const std::string text = saved_game_text(j, g.picture_path, g.session.sv_piece_num, g.session.sv_stretch_sz,
                                             g.clock.elapsed, g.desk.view, g.settings.line_num);
    // Written whole or not at all: a failed write leaves an older saved game as it was, and the
    // game goes on rather than ending, so the player loses nothing more than the save.
    if (!write_file_atomic(file, text)) {
        trace_line(kSave, "save_dt end (write error)\n");
        std::string msg = "保存データを書き込めませんでした。\n（保存先 : ";
        msg += file;
        msg += "）";
        host().message_box(nullptr, msg, "pelto 通知", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    trace_line(kSave, "save_dt end\n");
    return true;
}

bool load_check(Game&, const std::string& file, std::string& path) {
    trace_line(kSave, "load_check start\n");
    std::string text;
    if (!read_saved_file(file, text)) {
        trace_line(kSave, "load_check end (file not found)\n");
        return false;
    }
    SavedGame head;
    std::string why;
    if (!parse_saved_head(text, head, &why)) {
        trace_line(kSave, "load_check end (broken: %s)\n", why.c_str());
        return false;
    }
    path = head.fname;
    trace_line(kSave, "load_check end\n");
    return true;
}

bool saved_game_readable(const Game& g, const std::string& file) {
    std::string text, why;
    SavedGame sg;
    if (!read_saved_file(file, text)) return false;
    if (parse_saved_game(text, g.settings.line_num, sg, &why)) return true;
    trace_line(kSave, "saved game not readable: %s\n", why.c_str());
    return false;
}

void tell_saved_game_unusable() {
    host().message_box(nullptr, kBrokenText, kBrokenCaption, MB_OK | MB_ICONEXCLAMATION);
}

bool load_dt(Game& g, const std::string& file, bool delete_file) {
    std::string text;
    if (!read_saved_file(file, text)) {
        trace_line(kSave, "load_dt end (open error)\n");
        return false;
    }
    SavedGame sg;
    std::string why;
    if (!parse_saved_game(text, g.settings.line_num, sg, &why)) {
        trace_line(kSave, "load_dt end (broken: %s)\n", why.c_str());
        return false;
    }
    if (!load_dt(g, sg)) return false;
    if (delete_file) remove_file(file);
    return true;
}

bool load_dt(Game& g, const SavedGame& sg) {
    trace_line(kSave, "load_dt start\n");
    if (!g.jig) {
        trace_line(kSave, "load_dt end (no puzzle)\n");
        return false;
    }
    Jig& j = *g.jig;
    if (sg.width != j.width) { trace_line(kSave, "load_dt end (width unmatch)\n"); return false; }
    if (sg.height != j.height) { trace_line(kSave, "load_dt end (height unmatch)\n"); return false; }
    if (sg.w_num != j.w_num) { trace_line(kSave, "load_dt end (w_num unmatch)\n"); return false; }
    if (sg.h_num != j.h_num) { trace_line(kSave, "load_dt end (h_num unmatch)\n"); return false; }

    // Everything checked: fill the puzzle.
    const int cells = j.w_num * j.h_num;
    for (int k = 0; k < cells; ++k) j.pi[size_t(k)] = sg.cells[size_t(k)];
    for (PieceEntry& e : j.pg) e = PieceEntry{};
    j.pmax = sg.pmax;
    std::vector<int> cell_count(size_t(cells), 0);
    for (int k = 0; k < cells; ++k) ++cell_count[size_t(j.pi[size_t(k)].pno)];

    const int line_num = g.settings.line_num;
    const bool bevel = g.settings.kage != 0;
    for (int i = 0; i < j.pmax; ++i) {
        const SavedEntry& s = sg.entries[size_t(i)];
        PieceEntry& e = j.pg[size_t(i)];
        e.pno = s.pno;
        e.diff_x0 = s.diff_x0;
        e.diff_y0 = s.diff_y0;
        e.diff_x1 = s.diff_x1;
        e.diff_y1 = s.diff_y1;
        e.p = std::make_unique<Piece>();
        Piece& p = *e.p;
        p.width0 = s.width0;
        p.height0 = s.height0;
        p.width = s.width;
        p.height = s.height;
        p.set_cen(s.cen.x, s.cen.y);
        p.cur = s.cur;
        // A piece saved at a whole quarter turn comes back at exactly that quarter, so that the
        // next quarter turn goes on from it as it would have before saving.
        p.ang = snap_to_quarter(s.ang, kAngleRounding);
        p.rev_flg = s.rev_flg;
        p.R = s.R;
        // The picture, offsets and join flag are built anew from the cells: one cell is cut as
        // a new piece is, several are merged as a join does.
        const bool built = cell_count[size_t(s.pno)] == 1 ? cut_piece(j, line_num, s.pno, e)
                                                          : joint_piece(j, line_num, s.pno, i);
        if (!built) {
            trace_line(kSave, "load_dt end (piece not built)\n");
            return false;
        }
        p.render(p.ang, bevel);
        keep_centre_on_desk(g.desk, p);
    }
    j.cut_count = j.pmax;
    j.set_holding(0);
    g.clock.base = sg.elap;
    g.clock.elapsed = sg.elap;
    g.desk.view = sg.view;
    clamp_view(g);
    g.session.selected = -1;
    g.session.saved = 0;
    trace_line(kSave, "load_dt end\n");
    return true;
}

void continue_game(Game& g) {
    trace_line(kJig, "continue_game start\n");
    if (!g.jig) {
        trace_line(kJig, "continue_game end\n");
        return;
    }
    Jig& j = *g.jig;
    // The background anew, then the pieces one by one in stacking order.
    render_background(g, false);
    if (presenter(g))
        jig_dd_disp(g, nullptr);
    else if (g.win)
        g.win->repaint_now();
    for (int i = 0; i < j.pmax; ++i) {
        const PieceEntry& e = j.pg[size_t(i)];
        if (!e.p || !e.p->rot) continue;
        piece_disp(g, *e.p, nullptr);
        if (g.win) g.win->show_now(g.desk.to_client(e.p->R));
    }
    // The guide window shows the finished picture of this puzzle.
    if (g.settings.image && g.guide) g.guide->open();
    windowtitle(g, 2);
    // The whole board once more: in presenter mode the back buffer is composed anew for the
    // restored view.
    if (presenter(g))
        jig_dd_disp(g, nullptr);
    else if (g.win)
        g.win->repaint_now();
    trace_line(kJig, "continue_game end\n");
}

void post_continue_game(Game& g, bool delete_file) {
    if (g.win) g.win->post(IDM_CONTINUE_GAME, delete_file ? 1 : 0);
}

void resume_game(Game& g, bool delete_file) {
    trace_line(kJig, "IDM_CONTINUE_GAME\n");
    const std::string file = g.savegame_file;
    // The whole file is checked, and its picture loaded, before the settings or the game in
    // play change: a saved game that cannot be resumed leaves the game in play as it was.
    std::string text;
    SavedGame sg;
    std::string why;
    if (!read_saved_file(file, text) || !parse_saved_game(text, g.settings.line_num, sg, &why)) {
        if (!why.empty()) trace_line(kSave, "resume: %s\n", why.c_str());
        tell_saved_game_unusable();
        return;
    }
    // The puzzle is built with the grid it was saved with.
    const int32_t piece_num = g.settings.piece_num, stretch_size = g.settings.stretch_size;
    g.settings.piece_num = sg.sv_piece_num;
    g.settings.stretch_size = sg.sv_stretch_sz;
    if (g.win) g.win->push_wait_cursor();
    std::unique_ptr<Jig> jig = build_puzzle(g, sg.fname);
    const bool fits = jig && sg.width == jig->width && sg.height == jig->height && sg.w_num == jig->w_num &&
                      sg.h_num == jig->h_num;
    if (!fits) {
        g.settings.piece_num = piece_num;
        g.settings.stretch_size = stretch_size;
        if (jig) trace_line(kSave, "resume: the picture no longer fits the saved grid\n");
        tell_saved_game_unusable();
        if (g.win) g.win->pop_cursor();
        return;
    }
    replace_puzzle(g, std::move(jig), sg.fname);
    // The file as read and checked above is what fills the puzzle: it is read only once.
    if (load_dt(g, sg)) {
        if (delete_file) remove_file(file);
        continue_game(g);
    } else {
        // A piece that could not be built: nothing of the file can be trusted.
        destroy_puzzle(g);
        g.picture_path.clear();
        tell_saved_game_unusable();
    }
    if (g.win) g.win->pop_cursor();
}

bool offer_saved_game(Game& g) {
    if (!g.settings.dtsave) return false;
    std::string path;
    if (!load_check(g, g.savegame_file, path)) return false;
    const int answer = host().message_box(nullptr, "ゲーム途中の保存データがあります。\n続きをやりますか？",
                                          "pelto 継続確認", MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
        // The picture path becomes the saved game's once its picture has loaded.
        post_continue_game(g, true);
        return true;
    }
    // Declined: the saved game goes, and so does a picture named on the command line.
    remove_file(g.savegame_file);
    g.picture_path.clear();
    return false;
}

bool ask_save_on_close(Game& g) {
    if (!g.settings.dtsave || !g.in_play() || g.jig->pmax <= 1 || g.session.saved) return true;
    int answer = IDYES;
    if (!g.quick_exit) {
        std::string text = "次回この続きを行いますか？\n「はい」で今の状態を保存します。\n（保存先 : ";
        text += g.savegame_file;
        text += "）";
        answer = host().message_box(nullptr, text, "保存確認", MB_YESNOCANCEL | MB_ICONQUESTION);
    }
    if (answer == IDCANCEL) return false;
    if (answer == IDYES && !save_dt(g, g.savegame_file)) {
        // The game could not be kept: stay open so the player does not lose it, and ask next
        // time rather than quitting silently again.
        g.quick_exit = 0;
        return false;
    }
    return true;
}

void register_emergency_save(Game* g) {
    if (!g) {
        glapi_set_emergency_save({});
        return;
    }
    g->emergency_token = std::make_shared<Game*>(g);
    glapi_set_emergency_save([token = std::weak_ptr<Game*>(g->emergency_token)] {
        const auto alive = token.lock();
        if (!alive) return;
        const Game& game = **alive;
        if (!game.in_play()) return;
        const std::string text = saved_game_text(*game.jig, game.picture_path, game.session.sv_piece_num,
                                                 game.session.sv_stretch_sz, game.clock.elapsed, game.desk.view,
                                                 game.settings.line_num);
        write_file_atomic(kEmergencySaveFile, text);
    });
}

// The puzzle's life in the running game: a new puzzle from a picture (built beside the game in
// play, which it replaces only once its picture has loaded), the end of a puzzle, saving, the
// resume from a saved game read and checked once, the start-up offer, the question on closing
// and the emergency save.
#include "play/session.h"
#include "base/i18n.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "graphics/glapi.h"
#include "base/messages.h"
#include "play/board.h"
#include "play/savegame.h"
#include "play/turning.h"
#include "presentation/background.h"
#include "presentation/desk.h"
#include "presentation/renderer.h"
#include "presentation/title.h"
#include "base/host.h"
#include "base/memory.h"
#include "base/paths.h"
#include "base/trace.h"

namespace {
constexpr const char* kSave = "save";
constexpr const char* kJig = "jig";

constexpr const char* kBrokenText = tr_noop("保存データが良くありません。\n最初からやり直してください。");
constexpr const char* kBrokenCaption = tr_noop("pelto 継続失敗");
// The file keeps angles to six decimals: an angle read back lies within this of the one saved.
constexpr double kAngleRounding = 1.0e-6;
// Puzzles of this many picture pixels and more take their pieces' memory in large pages (a
// 2000 x 2000 picture; the usual stretch sizes give well under a megapixel).
constexpr int64_t kLargePagePuzzlePixels = int64_t(4) << 20;

void remove_file(const std::string& file) {
    const std::string path = resolve_path(file);
    std::remove(path.c_str());
}

bool same_content(const std::string& a, const std::string& b) {
    FILE* fa = open_regular_file(a);
    FILE* fb = open_regular_file(b);
    bool same = fa && fb;
    char ba[65536], bb[65536];
    while (same) {
        size_t na = std::fread(ba, 1, sizeof ba, fa), nb = std::fread(bb, 1, sizeof bb, fb);
        if (na != nb || std::memcmp(ba, bb, na) != 0) same = false;
        if (na == 0 || na < sizeof ba) break;
    }
    if (fa) std::fclose(fa);
    if (fb) std::fclose(fb);
    return same;
}

// Copies src to dst unless dst exists. False when dst exists or the copy fails.
bool copy_new_file(const std::string& src, const std::string& dst) {
    // Only where the game may write (a folder it trusts, no link of another user).
    if (write_refusal(dst) != 0) return false;
    FILE* in = open_regular_file(src);
    if (!in) return false;
    const std::string target = resolve_path(dst);
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    size_t n;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) ok = ::write(fd, buf, n) == ssize_t(n);
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(target.c_str());
    return ok;
}
}  // namespace

// ---- a new puzzle -----------------------------------------------------------------------------

bool collect_picture(const Settings& s, std::string& path) {
    std::string p = path;
    for (char& ch : p)
        if (ch == '\\') ch = '/';
    size_t slash = p.rfind('/');
    std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
    size_t dot = file.rfind('.');
    std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
    std::string folder = s.picture_dir;
    for (int i = 0; i <= 100; ++i) {
        std::string target = folder + "/" + name + (i ? std::to_string(i) : std::string()) + ext;
        // The same picture collected before (or already in the folder) is used as it is, rather
        // than piling up numbered copies of one picture.
        if ((file_exists(target) && same_content(path, target)) || copy_new_file(path, target)) {
            path = target;
            return true;
        }
    }
    // No copy was made (a missing or read-only folder, or every name taken): the picture keeps
    // its own path, which still opens, so the title and a saved game name a real file.
    return false;
}

void destroy_puzzle(Game& g) {
    if (!g.jig) return;
    if (g.win) g.win->kill_timer(IDT_CLOCK);
    if (g.guide) g.guide->close();
    // The trays' pieces go with their puzzle.
    if (g.trays) g.trays->close_all();
    // The board goes on showing the background.
    renderer(g).finish(g);
    drop_renderer(g);
    g.jig.reset();
    g.session.selected = -1;
}

std::unique_ptr<Jig> build_puzzle(Game& g, const std::string& picture, std::optional<int32_t> stretch_size) {
    std::string path = picture;
    // The board's size as it is now, for the placing of the new puzzle's pieces.
    const Rect client = g.desk.client;
    if (g.win) g.desk.client = g.win->client_rect();
    // The session keeps the grid of the game in play until the new puzzle replaces it.
    JigContext ctx = g.jig_context();
    ctx.stretch_size = stretch_size;
    auto jig = std::make_unique<Jig>(ctx, path, g.seed);
    if (jig->pmax > 0) return jig;
    g.desk.client = client;
    return nullptr;
}

void replace_puzzle(Game& g, std::unique_ptr<Jig> jig, const std::string& picture) {
    destroy_puzzle(g);
    g.picture_path = picture;
    g.session.sv_piece_num = jig->built_piece_num;
    g.session.sv_stretch_sz = jig->built_stretch_sz;
    g.session.selected = -1;
    // Nothing of the pointer's hold carries over, and the space key's tour starts afresh.
    g.board.holding = 0;
    g.board.both_buttons = 0;
    g.board.tour_reset = true;
    // The desk shows no pieces until they are drawn; how they are drawn is chosen here, once
    // for the puzzle.
    g.desk.view = Point{0, 0};
    g.jig = std::move(jig);
    renderer(g).start(g);
    // The presenter renders a piece when it first shows it: most pieces of a large puzzle lie
    // out of view at the start, and their pictures would only take memory and time.
    g.jig->defer_render = renderer(g).piece_slots() != nullptr;
    // A big picture's pieces are rendered and dropped by the thousand: their memory is taken
    // in large pages.
    if (int64_t(g.jig->width) * g.jig->height >= kLargePagePuzzlePixels) heap_large_pages();
}

void begin_puzzle(Game& g, std::unique_ptr<Jig> jig, const std::string& picture) {
    replace_puzzle(g, std::move(jig), picture);
    renderer(g).show_new_desk(g);
    if (g.win) {
        g.win->push_wait_cursor();
        g.win->post(IDM_INIT_DISP);
    }
}

int32_t new_puzzle_stretch(const Game& g) {
    const int32_t s = g.settings.stretch_size;
    const double ratio = g.win ? g.win->pixel_ratio() : 1.0;
    // A saved game holds at most 10000 (play/savegame.cpp).
    constexpr double kLargest = 10000;
    if (s <= 0 || !(ratio > 1.0)) return s;
    return int32_t(std::min(std::round(s * ratio), kLargest));
}

bool start_new_puzzle(Game& g, const std::string& picture, bool collect) {
    if (g.win) g.win->push_wait_cursor();
    auto jig = build_puzzle(g, picture, new_puzzle_stretch(g));
    if (g.win) g.win->pop_cursor();
    if (!jig) {
        if (g.win) g.win->invalidate();
        return false;
    }
    std::string path = picture;
    if (collect) collect_picture(g.settings, path);
    begin_puzzle(g, std::move(jig), path);
    return true;
}

// ---- the saved game ----------------------------------------------------------------------------------

std::string game_saved_text(const Game& g) {
    return saved_game_text(*g.jig, g.picture_path, g.session.sv_piece_num, g.session.sv_stretch_sz, g.clock.elapsed,
                           g.desk.view, g.settings.line_num);
}

bool save_dt(Game& g, const std::string& file) {
    trace_line(kSave, "save_dt start\n");
    if (!g.in_play()) {
        trace_line(kSave, "save_dt end (no game)\n");
        return false;
    }
    // An autosave still under way must not land after this write.
    autosave_settle(g);
    // Written whole or not at all: a failed write leaves an older saved game as it was, and the
    // game goes on rather than ending, so the player loses nothing more than the save.
    int error = 0;
    if (!write_file_atomic(file, game_saved_text(g), &error)) {
        trace_line(kSave, "save_dt end (write error)\n");
        std::string msg = tr("保存データを書き込めませんでした。\n（保存先 : ");
        msg += file;
        msg += tr("）\n");
        msg += write_error_text(error);
        host().message_box(nullptr, msg, tr("pelto 通知"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    autosave_player_saved(g, file);
    trace_line(kSave, "save_dt end\n");
    return true;
}

namespace {
// Reads a saved game's file and checks its first three lines; text keeps the whole file.
bool read_saved_head(const std::string& file, std::string& text, SavedGame& head) {
    trace_line(kSave, "load_check start\n");
    if (!read_saved_file(file, text)) {
        trace_line(kSave, "load_check end (file not found)\n");
        return false;
    }
    std::string why;
    if (!parse_saved_head(text, head, &why)) {
        trace_line(kSave, "load_check end (broken: %s)\n", why.c_str());
        return false;
    }
    trace_line(kSave, "load_check end\n");
    return true;
}
}  // namespace

bool load_check(const std::string& file, std::string& path) {
    std::string text;
    SavedGame head;
    if (!read_saved_head(file, text, head)) return false;
    path = saved_picture(head);
    return true;
}

namespace {
// Reads and checks a whole saved game. False, with the reason traced, when it is unusable.
std::unique_ptr<SavedGame> read_saved_game(const std::string& text, int line_num) {
    auto sg = std::make_unique<SavedGame>();
    std::string why;
    if (parse_saved_game(text, line_num, *sg, &why)) return sg;
    trace_line(kSave, "saved game not readable: %s\n", why.c_str());
    return nullptr;
}
}  // namespace

bool prepare_resume(Game& g, const std::string& file) {
    std::string text;
    g.resume_from.reset();
    if (!read_saved_file(file, text)) return false;
    g.resume_from = read_saved_game(text, g.settings.line_num);
    return g.resume_from != nullptr;
}

void tell_saved_game_unusable() {
    host().message_box(nullptr, tr(kBrokenText), tr(kBrokenCaption), MB_OK | MB_ICONEXCLAMATION);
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
    const bool bevel = g.settings.bevel != 0;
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
        if (j.defer_render)
            p.place(p.ang);
        else
            p.render(p.ang, bevel);
        keep_on_desk(g.desk, p);
    }
    j.cut_count = j.pmax;
    end_hold(g);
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
    Renderer& r = renderer(g);
    r.show_board(g, ShowWhen::now);
    for (int i = 0; i < j.pmax; ++i) {
        const PieceEntry& e = j.pg[size_t(i)];
        if (!e.p || !e.p->rot) continue;
        r.draw_piece(g, *e.p, nullptr);
        if (g.win) g.win->show_now(g.desk.to_client(e.p->R));
    }
    // The guide window shows the finished picture of this puzzle.
    if (g.settings.guide_window && g.guide) g.guide->open();
    windowtitle(g, 2);
    // The whole board once more: in presenter mode the back buffer is composed anew for the
    // restored view.
    r.show_board(g, ShowWhen::now);
    trace_line(kJig, "continue_game end\n");
}

void post_continue_game(Game& g, bool offered) {
    if (g.win) g.win->post(IDM_CONTINUE_GAME, offered ? 1 : 0);
}

void resume_game(Game& g, bool offered) {
    trace_line(kJig, "IDM_CONTINUE_GAME\n");
    const std::string file = g.savegame_file;
    // The whole file is checked, and its picture loaded, before the settings or the game in
    // play change: a saved game that cannot be resumed leaves the game in play as it was. A
    // saved game read and checked before the resume was posted is not read again.
    std::unique_ptr<SavedGame> kept = std::move(g.resume_from);
    if (!kept) {
        std::string text;
        if (read_saved_file(file, text)) kept = read_saved_game(text, g.settings.line_num);
    }
    if (!kept) {
        tell_saved_game_unusable();
        return;
    }
    const SavedGame& sg = *kept;
    // The puzzle is built with the grid it was saved with.
    const int32_t piece_num = g.settings.piece_num, stretch_size = g.settings.stretch_size;
    g.settings.piece_num = sg.sv_piece_num;
    g.settings.stretch_size = sg.sv_stretch_sz;
    if (g.win) g.win->push_wait_cursor();
    const std::string picture = saved_picture(sg);
    std::unique_ptr<Jig> jig = build_puzzle(g, picture);
    // The setting follows the saved game as the player would have chosen it on this screen (a
    // game cut for a screen of twice the pixels holds twice the stretch).
    const double ratio = g.win ? g.win->pixel_ratio() : 1.0;
    if (ratio > 1.0 && sg.sv_stretch_sz > 0) g.settings.stretch_size = int32_t(std::lround(sg.sv_stretch_sz / ratio));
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
    replace_puzzle(g, std::move(jig), picture);
    // The file as read and checked above is what fills the puzzle: it is read only once.
    if (load_dt(g, sg)) {
        // The file stays: it follows the game from now on, so that a crash loses nothing. It
        // goes when the player declines to keep the game or finishes it.
        autosave_puzzle_in_play(g, offered ? AutosaveStart::offered : AutosaveStart::picked);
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
    if (!g.settings.autosave) return false;
    // The file is read once: its first lines decide whether it is offered, and the whole of it,
    // when it reads, is kept for the resume.
    std::string text;
    SavedGame head;
    g.resume_from.reset();
    if (!read_saved_head(g.savegame_file, text, head)) return false;
    const int answer = host().message_box(nullptr, tr("ゲーム途中の保存データがあります。\n続きをやりますか？"),
                                          tr("pelto 継続確認"), MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
        // The picture path becomes the saved game's once its picture has loaded.
        g.resume_from = read_saved_game(text, g.settings.line_num);
        post_continue_game(g, true);
        return true;
    }
    // Declined: the saved game goes. A picture the player opened the game with is played
    // instead (the board starts it).
    remove_file(g.savegame_file);
    g.autosave.file_ours = true;
    return false;
}

bool ask_save_on_close(Game& g) {
    if (!g.settings.autosave || !g.in_play() || g.jig->pmax <= 1 || g.session.saved) return true;
    int answer = IDYES;
    if (!g.keys.quick_exit) {
        std::string text = tr("次回この続きを行いますか？\n「はい」で今の状態を保存します。\n（保存先 : ");
        text += g.savegame_file;
        text += tr("）");
        answer = host().message_box(nullptr, text, tr("保存確認"), MB_YESNOCANCEL | MB_ICONQUESTION);
    }
    if (answer == IDCANCEL) return false;
    if (answer == IDNO) autosave_discard(g);
    if (answer == IDYES && !save_dt(g, g.savegame_file)) {
        // The game could not be kept: stay open so the player does not lose it, and ask next
        // time rather than quitting silently again.
        g.keys.quick_exit = 0;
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
        write_file_atomic(kEmergencySaveFile, game_saved_text(game));
    });
}

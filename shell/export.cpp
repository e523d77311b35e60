#include "shell/export.h"

#include <cstdio>

#include "base/i18n.h"
#include "base/write_failure.h"
#include "graphics/bitmap.h"
#include "play/game.h"
#include "presentation/desk.h"
#include "shell/dialogs.h"
#include "shell/menu.h"

std::string piece_file_name(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "PIECE_%03d.BMP", i);
    return name;
}

namespace {
// A piece's picture at its current angle (rendered for the file when the presenter holds it).
bool export_piece(Game& g, const std::string& export_name, int i, int* error) {
    if (g.win) g.win->push_wait_cursor();
    const bool ok = piece_export(g, i, export_name, error);
    if (g.win) g.win->pop_cursor();
    return ok;
}
bool has_piece(const Jig& j, int i) { return i >= 0 && i < j.pmax && j.pg[size_t(i)].p; }
}  // namespace

bool export_bitmap(Game& g, const std::string& export_name, const BitMap& bm, int x, int y, int w, int h,
                   int* error) {
    if (g.win) g.win->push_wait_cursor();
    const bool ok = bmpsave(export_name, bm, x, y, w, h, error);
    if (g.win) g.win->pop_cursor();
    return ok;
}

void bmp_export(Game& g, int id, std::string& export_name, WindowId frame, WindowId board) {
    if (!g.jig) return;
    Jig& j = *g.jig;
    switch (id) {
    case IDM_BMP_SCREEN:
    case IDM_BMP_DESK: {
        if (!g.desk.image) return;
        // A presenter draws into its own buffer: the desk image is brought up to date first.
        renderer(g).update_desk_image(g);
        export_name.clear();
        if (!out_file_select(g.settings, frame, export_name)) return;
        int error = 0;
        if (id == IDM_BMP_DESK) {
            export_bitmap(g, export_name, *g.desk.image, 0, 0, 0, 0, &error);
        } else {
            // The desk image's top-left area, whatever part of the desk the board shows.
            const Rect c = g.win ? g.win->client_rect() : Rect{};
            if (c.width() > 0 && c.height() > 0)
                export_bitmap(g, export_name, *g.desk.image, 0, 0, c.width(), c.height(), &error);
        }
        tell_write_failure(frame, export_name, error, tr("pelto 通知"), true);
        break;
    }
    case IDM_BMP_PIECE: {
        const int sel = g.session.selected;
        if (sel < 0) {
            host().message_box(board, tr("どれかピースを選択してください。"), "pelto", MB_OK);
            return;
        }
        // The index is the piece picked up last; joins since then may have shortened the table.
        if (!has_piece(j, sel)) return;
        export_name.clear();
        if (!out_file_select(g.settings, frame, export_name)) return;
        int error = 0;
        export_piece(g, export_name, sel, &error);
        tell_write_failure(frame, export_name, error, tr("pelto 通知"), true);
        break;
    }
    case IDM_BMP_ALL:
        for (int i = 0; i < j.pmax; ++i) {
            // While the puzzle is still being cut, entries past the cut ones hold no piece yet.
            if (!has_piece(j, i)) continue;
            export_name = piece_file_name(i);
            int error = 0;
            // What stopped one file (a full disk, a read-only folder) would stop the rest: one
            // message, and the files written so far stay.
            if (!export_piece(g, export_name, i, &error)) {
                tell_write_failure(frame, export_name, error, tr("pelto 通知"), true);
                break;
            }
        }
        break;
    default:
        break;
    }
}

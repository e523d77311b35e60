#include "shell/export.h"

#include <cstdio>

#include "graphics/bitmap.h"
#include "play/game.h"
#include "shell/dialogs.h"
#include "shell/menu.h"

std::string piece_file_name(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "PIECE_%03d.BMP", i);
    return name;
}

bool export_bitmap(Game& g, const std::string& export_name, const BitMap& bm, int x, int y, int w, int h) {
    if (g.win) g.win->push_wait_cursor();
    const bool ok = bmpsave(export_name, bm, x, y, w, h);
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
        export_name.clear();
        if (!out_file_select(g.settings, frame, export_name)) return;
        if (id == IDM_BMP_DESK) {
            export_bitmap(g, export_name, *g.desk.image, 0, 0, 0, 0);
        } else {
            // The desk image's top-left area, whatever part of the desk the board shows.
            const Rect c = g.win ? g.win->client_rect() : Rect{};
            if (c.width() > 0 && c.height() > 0)
                export_bitmap(g, export_name, *g.desk.image, 0, 0, c.width(), c.height());
        }
        break;
    }
    case IDM_BMP_PIECE: {
        const int sel = g.session.selected;
        if (sel < 0) {
            host().message_box(board, "どれかピースを選択してください。", "pelto", MB_OK);
            return;
        }
        // The index is the piece picked up last; joins since then may have shortened the table.
        if (sel >= j.pmax || !j.pg[size_t(sel)].p || !j.pg[size_t(sel)].p->rot) return;
        export_name.clear();
        if (!out_file_select(g.settings, frame, export_name)) return;
        // Looked up again: nothing in the dialog changes the puzzle, but the entry is read fresh.
        if (sel < j.pmax && j.pg[size_t(sel)].p && j.pg[size_t(sel)].p->rot)
            export_bitmap(g, export_name, *j.pg[size_t(sel)].p->rot, 0, 0, 0, 0);
        break;
    }
    case IDM_BMP_ALL:
        for (int i = 0; i < j.pmax; ++i) {
            const PieceEntry& e = j.pg[size_t(i)];
            // While the puzzle is still being cut, entries past the cut ones hold no piece yet.
            if (!e.p || !e.p->rot) continue;
            export_name = piece_file_name(i);
            export_bitmap(g, export_name, *e.p->rot, 0, 0, 0, 0);
        }
        break;
    default:
        break;
    }
}

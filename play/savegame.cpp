// The saved-game file: the text writer, the reader that checks a whole file before anything
// uses it, and reading the file from disk. Nothing here knows the running game.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "base/paths.h"
#include "play/savegame.h"
#include "settings/textfile.h"
#include "settings/utf8.h"

namespace {
// Bounds of the values a saved game may hold. Positions beyond kCoordMax cannot come from any
// desk; the picture may be large when it is not scaled.
constexpr int64_t kCoordMax = 1000000;
// Picture width and height must lie between 1 and this bound; cut-line reach is measured from
// them, so they also cap how far a cut point may go.
constexpr int64_t kPictureMax = 1000000;
// sv_stretch_sz is accepted from 0 up to this bound.
constexpr int32_t kStretchMax = 10000;
// An angle whose magnitude exceeds this is rejected as a bad angle.
constexpr double kAngleMax = 1.0e6;

// ---- writing ---------------------------------------------------------------------------------

void put_int(std::string& out, int64_t v) {
    // Twenty-four bytes hold any int64 in decimal, sign included, so to_chars cannot run out of
    // room here.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Writes the key, the decimal value and a newline: key "w_num=" with 8 gives "w_num=8\n", the form
// Reader::value reads back.
void put_line(std::string& out, std::string_view key, int64_t v) {
    out += key;
    put_int(out, v);
    out += '\n';
}

// Writes "{x,y}" with no spaces, e.g. {-3,12}; entry_point and cut_line expect exactly this shape.
void put_pair(std::string& out, Point p) {
    out += '{';
    put_int(out, p.x);
    out += ',';
    put_int(out, p.y);
    out += '}';
}

// "pi[k]." or "pg[i]." or "pg[i].p->".
std::string prefix(const char* table, int i, const char* tail) {
    // For example, prefix("pg", 2, ".p->") gives "pg[2].p->".
    std::string s = table;
    s += '[';
    put_int(s, i);
    s += ']';
    s += tail;
    return s;
}

// ---- reading ---------------------------------------------------------------------------------

// The text split into lines; every read takes the next line.
class Lines {
public:
    // Holds only a view, so the text must outlive the Lines and any line it hands out.
    explicit Lines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line) {
        // A final newline yields no empty last line: for "a\nb\n", pos_ reaches the size after "b"
        // and the next call returns false. Two newlines in a row do yield an empty line.
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        // Counts lines handed out, so Reader::fail names the line just read; at an early end it
        // names the last line there was.
        ++number_;
        // Lines ending in CRLF read the same as lines ending in LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    }
    int number() const { return number_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int number_ = 0;
};

// A cursor over one line: each step must match, or the line is broken.
struct Cursor {
    std::string_view s;
    // substr clips when the rest is shorter than t, so a short line simply fails to match.
    bool lit(std::string_view t) {
        if (s.substr(0, t.size()) != t) return false;
        s.remove_prefix(t.size());
        return true;
    }
    // from_chars takes a leading minus but no plus or blank; a number outside int64 fails with an
    // error code. The range is checked after parsing, and the cursor moves only on success.
    bool num(int64_t& v, int64_t lo, int64_t hi) {
        const char* b = s.data();
        const char* e = b + s.size();
        auto r = std::from_chars(b, e, v);
        if (r.ec != std::errc() || v < lo || v > hi) return false;
        s.remove_prefix(size_t(r.ptr - b));
        return true;
    }
    bool i32(int32_t& v, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) {
        int64_t t = 0;
        if (!num(t, lo, hi)) return false;
        v = int32_t(t);
        return true;
    }
    // The index that the reader skips without checking it.
    bool index() {
        int64_t t = 0;
        return num(t, INT64_MIN, INT64_MAX);
    }
    // Fixed format reads no exponent, so "1e5" stops after "1" and the caller's end check fails;
    // infinities and NaN are refused.
    bool real(double& v) {
        const char* b = s.data();
        const char* e = b + s.size();
        auto r = std::from_chars(b, e, v, std::chars_format::fixed);
        if (r.ec != std::errc() || !std::isfinite(v)) return false;
        s.remove_prefix(size_t(r.ptr - b));
        return true;
    }
    bool end() const { return s.empty(); }
};

class Reader {
public:
    Reader(std::string_view text, std::string* why) : lines_(text), why_(why) {}

    bool fail(const char* what) {
        if (why_) {
            *why_ = what;
            *why_ += " (line ";
            *why_ += std::to_string(lines_.number());
            *why_ += ')';
        }
        return false;
    }

    // The next line, which must begin with `key`; c is left after the key.
    bool line(Cursor& c, std::string_view key) {
        std::string_view l;
        // Every check reads the next line in order; the file's line order is the format.
        if (!lines_.next(l)) return fail("file ends early");
        c.s = l;
        if (!c.lit(key)) return fail("unexpected line");
        return true;
    }
    // The next line "table[<any index>].key", c left after it.
    bool indexed(Cursor& c, std::string_view table, std::string_view key) {
        std::string_view l;
        // Same as line, with the bracketed index between table and key skipped.
        if (!lines_.next(l)) return fail("file ends early");
        c.s = l;
        if (!c.lit(table) || !c.lit("[") || !c.index() || !c.lit("]") || !c.lit(key))
            return fail("unexpected line");
        return true;
    }
    // "key=<int>" with nothing after the number.
    bool value(std::string_view key, int32_t& v, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) {
        // Both bounds and trailing text fail: with lo 1, "pmax=0" and "pmax=5 " are both bad
        // numbers.
        Cursor c;
        if (!line(c, key)) return false;
        if (!c.i32(v, lo, hi) || !c.end()) return fail("bad number");
        return true;
    }
    bool entry_value(std::string_view table, std::string_view key, int32_t& v,
                     int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) {
        Cursor c;
        if (!indexed(c, table, key)) return false;
        if (!c.i32(v, lo, hi) || !c.end()) return fail("bad number");
        return true;
    }
    bool entry_point(std::string_view table, std::string_view key, Point& p) {
        Cursor c;
        if (!indexed(c, table, key)) return false;
        // Points are bounded by kCoordMax on both axes.
        if (!c.lit("{") || !c.i32(p.x, -kCoordMax, kCoordMax) || !c.lit(",") ||
            !c.i32(p.y, -kCoordMax, kCoordMax) || !c.lit("}") || !c.end())
            return fail("bad point");
        return true;
    }
    // A cut line: exactly n pairs, each where a cut line can reach: within the picture widened
    // by kLineReach cells on every side.
    bool cut_line(std::string_view key, std::array<Point, kLinePoints>& pts, int n, const SavedGame& g) {
        // One cell's size times kLineReach. body calls this only after checking that w_num and
        // h_num are at least 1 and divide the picture: width 800 with w_num 8 gives cells of 100,
        // so x may run from -100·kLineReach to 800+100·kLineReach.
        const int64_t rx = int64_t(kLineReach) * (g.width / g.w_num), ry = int64_t(kLineReach) * (g.height / g.h_num);
        Cursor c;
        if (!indexed(c, "pi", key)) return false;
        int count = 0;
        // Pairs follow each other with no separator until the line ends; an empty line with n
        // above zero fails on the count.
        while (!c.end()) {
            // Checked before the write, so at most n points are stored.
            if (count >= n) return fail("too many points");
            Point& p = pts[size_t(count)];
            if (!c.lit("{") || !c.i32(p.x, -rx, g.width + rx) || !c.lit(",") || !c.i32(p.y, -ry, g.height + ry) ||
                !c.lit("}"))
                return fail("bad point");
            ++count;
        }
        if (count != n) return fail("point count differs from line_num");
        return true;
    }

    bool head(SavedGame& g) {
        Cursor c;
        if (!line(c, "fname=")) return false;
        // A path is any bytes the system can open: no control characters, no longer than a path
        // can be.
        if (c.s.empty() || c.s.size() > kPathMax) return fail("bad picture path");
        for (unsigned char ch : c.s)
            if (ch < 0x20 || ch == 0x7F) return fail("bad picture path");
        g.fname = std::string(c.s);
        // Bytes that are not UTF-8 also get a Shift_JIS reading, kept apart; saved_picture chooses
        // between the two.
        if (!is_utf8(g.fname)) g.fname_sjis = sjis_to_utf8(g.fname);
        // Short-circuits: each line is read only when the one before it passed.
        return value("sv_piece_num=", g.sv_piece_num, 1, kMaxPieces) &&
               value("sv_stretch_sz=", g.sv_stretch_sz, 0, kStretchMax);
    }

    bool body(SavedGame& g, int n_points) {
        if (!value("width=", g.width, 1, kPictureMax) || !value("height=", g.height, 1, kPictureMax) ||
            !value("w_num=", g.w_num, 1, kMaxCells) || !value("h_num=", g.h_num, 1, kMaxCells))
            return false;
        const int64_t cells = int64_t(g.w_num) * g.h_num;
        // The product is formed in int64 so that two large factors cannot overflow before the
        // check.
        if (cells > kMaxCells) return fail("more than 1000 cells");
        // cut_line's reach uses whole cell sizes, so the grid must divide the picture exactly.
        if (g.width % g.w_num != 0 || g.height % g.h_num != 0) return fail("grid does not divide the picture");
        // pmax runs from 1 to the cell count, since no cell can be part of two pieces.
        if (!value("pmax=", g.pmax, 1, cells) || !value("elap=", g.elap, 0, INT32_MAX) ||
            !value("ddx1=", g.view.x, -kCoordMax, kCoordMax) || !value("ddy1=", g.view.y, -kCoordMax, kCoordMax))
            return false;

        // Each cell takes five lines in file order: its group number, then its left, top, right
        // and bottom cut lines.
        g.cells.assign(size_t(cells), Cell{});
        for (Cell& cell : g.cells) {
            // Keeping pno within 0..cells-1 lets groups index its table without further checks.
            if (!entry_value("pi", ".pno=", cell.pno, 0, cells - 1)) return false;
            if (!cut_line(".left=", cell.left, n_points, g) || !cut_line(".top=", cell.top, n_points, g) ||
                !cut_line(".right=", cell.right, n_points, g) || !cut_line(".bottom=", cell.bottom, n_points, g))
                return false;
        }

        // Each of the pmax entries takes fifteen lines, in the order the writer emits them.
        g.entries.assign(size_t(g.pmax), SavedEntry{});
        for (SavedEntry& e : g.entries) {
            if (!entry_value("pg", ".pno=", e.pno, 0, cells - 1) || !entry_value("pg", ".diff_x0=", e.diff_x0) ||
                !entry_value("pg", ".diff_y0=", e.diff_y0) || !entry_value("pg", ".diff_x1=", e.diff_x1) ||
                !entry_value("pg", ".diff_y1=", e.diff_y1) || !entry_value("pg", ".p->width0=", e.width0) ||
                !entry_value("pg", ".p->height0=", e.height0) || !entry_value("pg", ".p->width=", e.width) ||
                !entry_value("pg", ".p->height=", e.height) || !entry_point("pg", ".p->cen=", e.cen) ||
                !entry_point("pg", ".p->cur=", e.cur))
                return false;
            Cursor c;
            if (!indexed(c, "pg", ".p->ang=")) return false;
            // The angle must be fixed-format, finite and no larger than kAngleMax in magnitude.
            if (!c.real(e.ang) || !c.end() || std::fabs(e.ang) > kAngleMax) return fail("bad angle");
            if (!indexed(c, "pg", ".p->rev_flg=")) return false;
            // One word: TRUE means flipped, any other word not flipped.
            if (c.s.empty() || c.s.find_first_of(" \t") != std::string_view::npos) return fail("bad flip word");
            e.rev_flg = c.s == "TRUE" ? 1 : 0;
            if (!indexed(c, "pg", ".p->R=")) return false;
            // The rectangle's four values may be any int32.
            if (!c.lit("{") || !c.i32(e.R.left) || !c.lit(",") || !c.i32(e.R.top) || !c.lit(",") ||
                !c.i32(e.R.right) || !c.lit(",") || !c.i32(e.R.bottom) || !c.lit("}") || !c.end())
                return fail("bad rectangle");
        }
        // Reading stops after the last entry; any lines after it are never looked at.
        return groups(g);
    }

    // The group numbers must make up a whole puzzle: each entry a different group, each group
    // numbered after one of its own cells, and every cell in the group of some entry.
    bool groups(const SavedGame& g) {
        // Example: four cells whose group numbers are {0,0,2,2} with entries 0 and 2 pass; an
        // entry numbered 1 would fail, because cell 1 belongs to group 0.
        const size_t cells = g.cells.size();
        std::vector<int> entry_of(cells, -1);
        for (size_t i = 0; i < g.entries.size(); ++i) {
            const int32_t pno = g.entries[i].pno;
            if (entry_of[size_t(pno)] >= 0) return fail("two pieces with one group number");
            entry_of[size_t(pno)] = int(i);
            if (g.cells[size_t(pno)].pno != pno) return fail("group number is not one of its cells");
        }
        for (const Cell& cell : g.cells)
            if (entry_of[size_t(cell.pno)] < 0) return fail("cell of no piece");
        return true;
    }

private:
    Lines lines_;
    std::string* why_;
};

}  // namespace

// ---- the file format ---------------------------------------------------------------------------

std::string saved_game_text(const PuzzleCore& pz, const std::string& picture, int32_t sv_piece_num,
                            int32_t sv_stretch_sz, int32_t elapsed, Point view, int line_num) {
    // The reader computes the points per line with the same usable_line_num, so writing and
    // reading agree only when both get the same line_num.
    const int n = usable_line_num(line_num);
    // The clamps keep the loops within kMaxCells and kMaxPieces.
    const int cells = std::clamp(pz.w_num * pz.h_num, 0, kMaxCells);
    const int pmax = std::clamp(pz.pmax, 0, kMaxPieces);
    std::string out;
    // A size estimate: about 60 bytes per cell plus four lines of up to 14 bytes per pair, 400 per
    // entry, and 512 for the head.
    out.reserve(size_t(cells) * (60 + 4 * 14 * size_t(n)) + size_t(pmax) * 400 + 512);
    out += "fname=";
    // Written as raw bytes; the reader refuses any control character in it.
    out += picture;
    out += '\n';
    put_line(out, "sv_piece_num=", sv_piece_num);
    put_line(out, "sv_stretch_sz=", sv_stretch_sz);
    put_line(out, "width=", pz.width);
    put_line(out, "height=", pz.height);
    put_line(out, "w_num=", pz.w_num);
    put_line(out, "h_num=", pz.h_num);
    put_line(out, "pmax=", pz.pmax);
    put_line(out, "elap=", elapsed);
    put_line(out, "ddx1=", view.x);
    put_line(out, "ddy1=", view.y);

    for (int k = 0; k < cells; ++k) {
        const Cell& c = pz.pi[size_t(k)];
        // For example, "pi[3]." for cell 3.
        const std::string pre = prefix("pi", k, ".");
        put_line(out, pre + "pno=", c.pno);
        // The order left, top, right, bottom must match body's cut_line calls.
        const std::pair<const char*, const std::array<Point, kLinePoints>*> lines[] = {
            {"left=", &c.left}, {"top=", &c.top}, {"right=", &c.right}, {"bottom=", &c.bottom}};
        for (const auto& [key, pts] : lines) {
            out += pre;
            out += key;
            for (int i = 0; i < n; ++i) put_pair(out, (*pts)[size_t(i)]);
            out += '\n';
        }
    }

    for (int i = 0; i < pmax; ++i) {
        const PieceEntry& e = pz.pg[size_t(i)];
        const std::string pre = prefix("pg", i, ".");
        put_line(out, pre + "pno=", e.pno);
        put_line(out, pre + "diff_x0=", e.diff_x0);
        put_line(out, pre + "diff_y0=", e.diff_y0);
        put_line(out, pre + "diff_x1=", e.diff_x1);
        put_line(out, pre + "diff_y1=", e.diff_y1);
        // An entry without a piece writes default Piece values, so every entry still has fifteen
        // lines and the reader stays in step.
        static const Piece kNone;
        const Piece& p = e.p ? *e.p : kNone;
        const std::string pp = prefix("pg", i, ".p->");
        put_line(out, pp + "width0=", p.width0);
        put_line(out, pp + "height0=", p.height0);
        put_line(out, pp + "width=", p.width);
        put_line(out, pp + "height=", p.height);
        out += pp + "cen=";
        put_pair(out, p.cen);
        out += '\n';
        out += pp + "cur=";
        put_pair(out, p.cur);
        out += '\n';
        // Six digits after the point, whatever the locale says about decimal marks.
        char buf[64];
        // A non-finite angle is written as 0.000000 because the reader refuses non-finite angles.
        auto r = std::to_chars(buf, buf + sizeof buf, std::isfinite(p.ang) ? p.ang : 0.0,
                               std::chars_format::fixed, 6);
        out += pp + "ang=";
        out.append(buf, r.ptr);
        out += '\n';
        // The reader treats any word other than TRUE as not flipped.
        out += pp + (p.rev_flg ? "rev_flg=TRUE\n" : "rev_flg=FALSE\n");
        out += pp + "R={";
        put_int(out, p.R.left);
        out += ',';
        put_int(out, p.R.top);
        out += ',';
        put_int(out, p.R.right);
        out += ',';
        put_int(out, p.R.bottom);
        out += "}\n";
    }
    return out;
}

bool parse_saved_head(std::string_view text, SavedGame& out, std::string* why) {
    // Parses into a local, so out stays untouched on failure.
    SavedGame g;
    Reader r(text, why);
    // Reads only the first three lines, enough to learn the picture and piece settings; the rest
    // of the text is not checked.
    if (!r.head(g)) return false;
    out = std::move(g);
    return true;
}

bool parse_saved_game(std::string_view text, int line_num, SavedGame& out, std::string* why) {
    SavedGame g;
    Reader r(text, why);
    // line_num must be the value the file was written with, or every cut line fails its point
    // count.
    if (!r.head(g) || !r.body(g, usable_line_num(line_num))) return false;
    out = std::move(g);
    return true;
}

bool read_saved_file(const std::string& file, std::string& text) {
    FILE* f = open_regular_file(file);
    // Failing to open the file gives false and leaves text unchanged.
    if (!f) return false;
    std::string bytes;
    char buf[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Checked before appending, so bytes never grows past kSaveFileMax; a larger file fails as
        // a whole.
        if (bytes.size() + n > kSaveFileMax) {
            ok = false;
            break;
        }
        bytes.append(buf, n);
    }
    // A read error also fails; the file is closed on every path after it is opened.
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    if (!ok) return false;
    // Only the path can hold anything but ASCII, and it is kept as bytes.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    text = std::move(bytes);
    return true;
}

std::string saved_picture(const SavedGame& g) {
    // The stored path wins unless a Shift_JIS reading exists, the stored path is missing and the
    // Shift_JIS path is present; only then is the Shift_JIS path returned.
    if (g.fname_sjis.empty() || file_exists(g.fname) || !file_exists(g.fname_sjis)) return g.fname;
    return g.fname_sjis;
}


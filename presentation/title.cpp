// The main window's title: the cutting progress, then the puzzle's size, the pieces still to
// join and the play clock.
#include "presentation/title.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sys/stat.h>

#include "presentation/scene.h"
#include "base/messages.h"
#include "base/clock.h"
#include "base/i18n.h"
#include "base/paths.h"
#include "base/trace.h"

namespace {

constexpr const char* kTrace = "desk";

// The clock starts over from now: the timer is set anew and both ticks are now.
void restart_clock(Scene& g, uint32_t now) {
    if (g.win) {
        g.win->kill_timer(IDT_CLOCK);
        g.win->set_timer(IDT_CLOCK, IDT_CLOCK_MS);
    }
    g.clock.start_tick = now;
    g.clock.now_tick = now;
}

// The length of the valid UTF-8 character that starts s[i], 0 when none starts there.
size_t utf8_length(std::string_view s, size_t i) {
    const auto at = [&](size_t k) { return k < s.size() ? uint8_t(s[k]) : 0; };
    const auto tail = [&](size_t k) { return at(k) >= 0x80 && at(k) <= 0xBF; };
    const uint8_t b = at(i);
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return tail(i + 1) ? 1 + 1 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // No overlong forms (E0 80..9F) and no surrogates (ED A0..BF).
        const uint8_t lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        return at(i + 1) >= lo && at(i + 1) <= hi && tail(i + 2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // No overlong forms (F0 80..8F) and nothing beyond U+10FFFF (F4 90..).
        const uint8_t lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        return at(i + 1) >= lo && at(i + 1) <= hi && tail(i + 2) && tail(i + 3) ? 4 : 0;
    }
    return 0;
}

}  // namespace

std::string readable_name(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t b = uint8_t(bytes[i]);
        const size_t n = utf8_length(bytes, i);
        if (n == 0 || (n == 1 && (b < 0x20 || b == 0x7F))) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string title_path(const std::string& path) {
    // A name that is a file as it stands is that file, backslashes and all; only a name that is
    // not goes through the resolver, which reads backslashes as separators and letter case
    // loosely.
    struct stat st{};
    const bool exact = !path.empty() && ::lstat(path.c_str(), &st) == 0;
    return readable_name(exact ? path : resolve_path(path));
}

std::string progress_title(const std::string& path, int width, int height, int w_num, int h_num,
                           int cut_count) {
    return tr_format("pelto %s %d×%d %dﾋﾟｰｽ(%d×%d) %dﾋﾟｰｽ", path.c_str(), width, height, w_num * h_num,
                  w_num, h_num, cut_count);
}

std::string play_title(const std::string& path, int width, int height, int w_num, int h_num,
                       int pmax, int32_t elapsed) {
    const int32_t hours = elapsed / 3600;
    const int32_t minutes = (elapsed % 3600) / 60;
    const int32_t seconds = elapsed % 60;
    return tr_format("pelto %s %d×%d %dﾋﾟｰｽ(%d×%d) 残り%dﾋﾟｰｽ  %d時%d分%ld秒", path.c_str(), width, height,
                  w_num * h_num, w_num, h_num, pmax - 1, int(hours), int(minutes), long(seconds));
}

void retitle(Scene& g) {
    if (!g.jig || !g.win) return;
    const Jig& j = *g.jig;
    const std::string path = title_path(g.picture_path);
    if (j.cutting()) g.win->set_title(progress_title(path, j.width, j.height, j.w_num, j.h_num, j.cut_count));
    else g.win->set_title(play_title(path, j.width, j.height, j.w_num, j.h_num, j.pmax, g.clock.elapsed));
}

int32_t clock_elapsed(const PlayClock& c) {
    // Unsigned difference: correct across a wrap of the tick counter.
    const uint32_t played_ms = c.now_tick - c.start_tick;
    const int64_t total = int64_t(played_ms / 1000u) + c.base;
    return int32_t(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

void windowtitle(Scene& g, int kind) { windowtitle(g, kind, tick_count()); }

void windowtitle(Scene& g, int kind, uint32_t now) {
    trace_line(kTrace, "windowtitle start\n");
    if (!g.jig || kind < 0 || kind > 3) return;
    const Jig& j = *g.jig;
    if (kind == 3) {
        if (g.win) g.win->set_title(progress_title(title_path(g.picture_path), j.width, j.height, j.w_num, j.h_num, j.cut_count));
        return;
    }
    switch (kind) {
    case 0:  // play begins
        restart_clock(g, now);
        g.clock.base = 0;
        break;
    case 1:  // a clock tick
        g.clock.now_tick = now;
        break;
    case 2:  // a resumed game: the base read from the saved game stays
        restart_clock(g, now);
        break;
    }
    g.clock.elapsed = clock_elapsed(g.clock);
    if (g.win) {
        g.win->set_title(play_title(title_path(g.picture_path), j.width, j.height, j.w_num, j.h_num, j.pmax, g.clock.elapsed));
        // A complete puzzle keeps its final time in the title.
        if (j.pmax == 1) g.win->kill_timer(IDT_CLOCK);
    }
    trace_line(kTrace, "windowtitle end\n");
}

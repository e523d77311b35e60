// The main window's title: the cutting progress, then the puzzle's size, the pieces still to
// join and the play clock.
#include "presentation/title.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "presentation/scene.h"
#include "base/messages.h"
#include "base/clock.h"
#include "base/trace.h"

namespace {

constexpr const char* kTrace = "desk";

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    va_copy(ap2, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        out.resize(size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, ap2);
        out.resize(size_t(n));
    }
    va_end(ap2);
    return out;
}

// The clock starts over from now: the timer is set anew and both ticks are now.
void restart_clock(Scene& g, uint32_t now) {
    if (g.win) {
        g.win->kill_timer(IDT_CLOCK);
        g.win->set_timer(IDT_CLOCK, IDT_CLOCK_MS);
    }
    g.clock.start_tick = now;
    g.clock.now_tick = now;
}

}  // namespace

std::string progress_title(const std::string& path, int width, int height, int w_num, int h_num,
                           int cut_count) {
    return format("pelto %s %d×%d %dﾋﾟｰｽ(%d×%d) %dﾋﾟｰｽ", path.c_str(), width, height, w_num * h_num,
                  w_num, h_num, cut_count);
}

std::string play_title(const std::string& path, int width, int height, int w_num, int h_num,
                       int pmax, int32_t elapsed) {
    const int32_t hours = elapsed / 3600;
    const int32_t minutes = (elapsed % 3600) / 60;
    const int32_t seconds = elapsed % 60;
    return format("pelto %s %d×%d %dﾋﾟｰｽ(%d×%d) 残り%dﾋﾟｰｽ  %d時%d分%ld秒", path.c_str(), width, height,
                  w_num * h_num, w_num, h_num, pmax - 1, int(hours), int(minutes), long(seconds));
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
        if (g.win) g.win->set_title(progress_title(g.picture_path, j.width, j.height, j.w_num, j.h_num, j.cut_count));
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
        g.win->set_title(play_title(g.picture_path, j.width, j.height, j.w_num, j.h_num, j.pmax, g.clock.elapsed));
        // A complete puzzle keeps its final time in the title.
        if (j.pmax == 1) g.win->kill_timer(IDT_CLOCK);
    }
    trace_line(kTrace, "windowtitle end\n");
}

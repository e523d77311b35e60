// The main window's title: cutting progress, then the puzzle's size, the pieces left and the
// play clock, which this routine also starts and stops.
#pragma once
#include <cstdint>
#include <string>

struct Scene;

struct PlayClock {
    uint32_t start_tick = 0;  // tick count when the clock was last (re)started
    uint32_t now_tick = 0;    // tick count of the latest update
    int32_t base = 0;         // seconds played before the last start (a resumed game's time)
    int32_t elapsed = 0;      // last computed total in seconds
};

// kind 0: play begins (clock restarted, base 0); 1: clock tick; 2: resumed game (clock
// restarted, base kept); 3: cutting progress (no clock action).
void windowtitle(Scene& g, int kind);
// The same with the tick count given (milliseconds, wrapping at 2^32), so the clock can be
// driven without waiting; windowtitle(g, kind) passes tick_count().
void windowtitle(Scene& g, int kind, uint32_t now);

// Total seconds played: whole seconds between the start and now ticks, taken modulo 2^32 so a
// wrap of the tick counter between them does not matter, plus the base. A base so large that
// the sum leaves the 32-bit range gives the largest (smallest) 32-bit value.
int32_t clock_elapsed(const PlayClock& c);

// The title texts themselves.
std::string progress_title(const std::string& path, int width, int height, int w_num, int h_num,
                           int cut_count);
std::string play_title(const std::string& path, int width, int height, int w_num, int h_num,
                       int pmax, int32_t elapsed);

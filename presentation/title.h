// The main window's title: cutting progress, then the puzzle's size, the pieces left and the
// play clock, which this routine also starts and stops.
#pragma once
#include <cstdint>
#include <string>

struct Game;

struct PlayClock {
    uint32_t start_tick = 0;  // tick count when the clock was last (re)started
    uint32_t now_tick = 0;    // tick count of the latest update
    int32_t base = 0;         // seconds played before the last start (a resumed game's time)
    int32_t elapsed = 0;      // last computed total in seconds
};

// kind 0: play begins (clock restarted, base 0); 1: clock tick; 2: resumed game (clock
// restarted, base kept); 3: cutting progress (no clock action).
void windowtitle(Game& g, int kind);

// The title texts themselves.
std::string progress_title(const std::string& path, int width, int height, int w_num, int h_num,
                           int cut_count);
std::string play_title(const std::string& path, int width, int height, int w_num, int h_num,
                       int pmax, int32_t elapsed);

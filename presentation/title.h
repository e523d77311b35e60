// The main window's title: cutting progress, then the puzzle's size, the pieces left and the
// play clock, which this routine also starts and stops.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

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
// Shows the title again as it stands (cutting progress, or the puzzle with the time last
// counted), in the language now in force; the clock is not touched.
void retitle(Scene& g);

// Total seconds played: whole seconds between the start and now ticks, taken modulo 2^32 so a
// wrap of the tick counter between them does not matter, plus the base. A base so large that
// the sum leaves the 32-bit range gives the largest (smallest) 32-bit value.
int32_t clock_elapsed(const PlayClock& c);

// A name as the player reads it. Paths are bytes and need not be UTF-8: valid UTF-8 is kept as
// it is, and every byte that is not part of a valid UTF-8 character is written as \xHH (upper-case
// hex), as file managers show such names; control characters (below 0x20, and 0x7F) are written
// the same way, so a name always shows on one line. The title and the browser both show names
// through this.
std::string readable_name(std::string_view bytes);

// The picture path as the title shows it: the file the path names, with '/' between folders.
// A path that names a file exactly is shown exactly; a name in the old stored form (backslash
// separators, an extension whose case differs from the file's) shows the file the path resolver
// finds for it. Then made readable (readable_name).
std::string title_path(const std::string& path);

// The title texts themselves (the path as given).
std::string progress_title(const std::string& path, int width, int height, int w_num, int h_num,
                           int cut_count);
std::string play_title(const std::string& path, int width, int height, int w_num, int h_num,
                       int pmax, int32_t elapsed);

// The game's values that outlive each puzzle: what the saved game records of the puzzle in play,
// the piece picked up last and whether the game was saved since its last change.
#pragma once
#include <cstdint>

// One instance, owned by the game, outliving each puzzle.
struct SessionState {
    // The piece_num and stretch_size settings the puzzle in play was built with (saved games
    // record them). A puzzle takes its place here only when it replaces the game in play
    // (play/session.h), so a picture that fails to load, or a saved game that does not fit its
    // picture, leaves them as they were.
    int32_t sv_piece_num = 0;
    int32_t sv_stretch_sz = 0;
    int32_t selected = -1;  // piece-table index of the piece picked up last, -1 for none
    int32_t saved = 0;      // 1 after a save from the menu, until the next change
};

#!/usr/bin/env bash
# A whole game with the mouse: four pieces laid out in rows, no turning or flipping; every
# piece is dragged next to the first one, the title counts down to 残り0ﾋﾟｰｽ and the clock stops.
# Desk-image mode (ddraw FALSE); presenter mode has its own test.
source "$PELTO_E2E_LIB"
start_x

row_settings FALSE
start_four_pieces
piece_places "$win" "$pic"
play_four_pieces_to_the_end "$win" play

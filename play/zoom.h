// Changing the board's zoom (presentation/view_scale.h): the mouse wheel with Ctrl around the
// pointer, Ctrl++ / Ctrl+- / Ctrl+0 and the settings menu around the window's centre. The view
// moves so that the anchor keeps showing the desk point it showed; the zoom is kept in the
// settings (`zoom`) for the next start.
#pragma once
#include <cstdint>

#include "base/rect.h"
#include "play/game.h"

// Sets the zoom to percent (a percent that is no step counts as 100) with client point anchor
// kept on its desk point, and shows the board anew. False when the zoom stays as it was.
bool set_board_zoom(Game& g, int32_t percent, Point anchor);
// Moves the zoom `steps` steps up (positive) or down, held within the steps.
bool step_board_zoom(Game& g, int steps, Point anchor);
// The centre of the board's client rectangle: the anchor of the keys and the menu.
Point board_centre(const Game& g);

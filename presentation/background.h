// The background image under the pieces.
#pragma once

struct Game;

// Renders the background image for the current settings (back_type, back_color, ...) and, with
// redisplay, copies it into the desk image and draws every piece over it (Jig::disp without a
// rectangle) and repaints the board.
void render_background(Game& g, bool redisplay);
// The single-colour background: the back_color setting fills the background image, which is
// then copied into the desk image. With chooser the player picks the colour first (the chooser
// is not offered yet; the flag is ignored and the setting's colour used).
void backrgb(Game& g, bool chooser, bool redisplay);

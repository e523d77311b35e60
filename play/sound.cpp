// Playing the sound table's slots through the sound device.
#include "play/game.h"

void Game::play_sound(int slot) {
    // With sound effects off nothing reaches the device, a stop request included.
    if (!settings.sound) return;
    if (slot == SND_STOP) {
        if (sound) sound->stop();
        return;
    }
    if (slot < 1 || slot > SoundTable::kEvents) return;
    const SoundDef& d = sound_table.slot(slot);
    if (d.file == "none") return;
    const SoundFlags flags{d.wait == 1, d.no_stop == 1, d.loop == 1};
    // The board stops a looping sound when the buttons are released.
    if (flags.loop) board.looping_sound = 1;
    if (sound) sound->play(d.file, flags);
}

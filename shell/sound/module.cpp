// The sound module's one entry point: the program loads this module (and with it the audio
// libraries) only once sound effects are switched on, and asks it here for its sound device.
#include "shell/sound/module.h"

#include "shell/sound/sound_player.h"

extern "C" __attribute__((visibility("default"))) SoundPlayer* pelto_sound_player_new(const SoundTable* table) {
    return new QtSoundPlayer(*table);
}

// The program's sound device as the game holds it: it loads the sound module (shell/sound/) the
// first time sound effects are on, and hands every request on to the module's device. Until
// then, and for good when the module cannot be loaded, the game is silent.
#pragma once
#include <memory>

#include "play/sound.h"
#include "settings/sound_table.h"

std::unique_ptr<SoundPlayer> make_sound_player(const SoundTable& table);

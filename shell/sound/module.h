// The sound module (pelto-sound.so): the program's sound device with the audio libraries it
// needs, kept out of the program so that a game without sound effects never loads them.
#pragma once

class SoundPlayer;
struct SoundTable;

// The name of the module's entry point, and its type: a new sound device for the table, owned
// by the caller.
inline constexpr const char* kSoundModuleEntry = "pelto_sound_player_new";
using SoundModuleEntry = SoundPlayer* (*)(const SoundTable* table);
// The module's file name.
inline constexpr const char* kSoundModuleFile = "pelto-sound.so";

// The sound table (SOUND\SOUND.TXT): which sound file plays at which game event, and how.
//
// Twenty slots, numbered 1 to 20; slots 1 to 13 carry the names of the game's events, the rest
// have empty names and are never filled. A line of the file names an event, then three flags
// and a file: "joint 0 0 0 SOUND\joint.wav". The first slot whose name equals the line's first
// word (case included) takes the line; a later line for the same name overwrites an earlier
// one; a line naming no slot changes nothing. A flag counts only when it is exactly 1, and a
// missing file word means "none", which keeps the slot silent.
#pragma once
#include <array>
#include <cstdint>
#include <string>

class TextFile;

struct SoundDef {
    static constexpr size_t kNameMax = 15;   // bytes of a slot name
    static constexpr size_t kFileMax = 255;  // bytes of a file name

    std::string name;
    int32_t wait = 0;     // 1: the program waits until the sound has ended
    int32_t no_stop = 0;  // 1: a sound already playing is not interrupted (this one is skipped)
    int32_t loop = 0;     // 1: repeats until stopped
    std::string file = "none";

    friend bool operator==(const SoundDef&, const SoundDef&) = default;
};

struct SoundTable {
    static constexpr int kSlots = 20;
    static constexpr int kEvents = 13;  // slots 1..13 carry the names of the game's events

    SoundTable();
    // The slot numbered n (1..kSlots).
    const SoundDef& slot(int n) const { return entries[size_t(n - 1)]; }
    SoundDef& slot(int n) { return entries[size_t(n - 1)]; }
    // True when slot n is set to repeat until stopped.
    bool loops(int n) const { return n >= 1 && n <= kSlots && slot(n).loop == 1; }

    std::array<SoundDef, kSlots> entries;

    friend bool operator==(const SoundTable&, const SoundTable&) = default;
};

// Reads the lines of an opened sound table file into t.
void read_sound_table(SoundTable& t, TextFile& file);
// Reads the sound table file into t; a missing file leaves t as it is (every slot silent when
// t was fresh). Returns false when the file could not be opened.
bool load_sound_table(SoundTable& t, const std::string& file);

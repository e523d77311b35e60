/*
 * Fills a sound table from a text file. The constructor names the first slots after the game's
 * events, and read_sound_table matches each line's first word against those names, taking three
 * flags and a file from the rest of the line. load_sound_table opens the file first; a file it
 * cannot open leaves the table untouched.
 */
#include "settings/sound_table.h"

#include "settings/rc_text.h"
#include "settings/textfile.h"
#include "settings/utf8.h"

namespace {
// The events the game plays, in slot order from slot 1.
constexpr const char* kSlotNames[] = {
    "start", "end",  "gm_st", "gm_end", "right",   "left",    "hanten",
    "move",  "joint", "sel",  "gm_draw", "gm_wait", "gm_load",
};
}  // namespace

SoundTable::SoundTable() {
    for (size_t i = 0; i < std::size(kSlotNames); ++i) entries[i].name = kSlotNames[i];
}

void read_sound_table(SoundTable& t, TextFile& file) {
    RC_TEXT rc(520, '#');
    std::string_view line;
    while (file.next_line(line)) {
        rc.set_line(line);
        const std::string name = rc.get_word("");
        // An empty word never selects one of the unnamed slots.
        if (name.empty()) continue;
        // Only the first slot with that name takes the line, because of the break below.
        for (SoundDef& d : t.entries) {
            if (d.name != name) continue;
            d.wait = rc.get_int(0);
            d.no_stop = rc.get_int(0);
            d.loop = rc.get_int(0);
            // A longer file word is cut to kFileMax bytes without splitting a character.
            d.file = std::string(utf8_cut(rc.get_word("none"), SoundDef::kFileMax));
            break;
        }
    }
}

bool load_sound_table(SoundTable& t, const std::string& file) {
    TextFile f;
    if (!f.open(file)) return false;
    read_sound_table(t, f);
    return true;
}

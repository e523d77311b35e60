// Feeds arbitrary bytes to the sound table reader as the content of SOUND\SOUND.TXT. The slots
// keep their names, the unnamed ones stay as they were, a file name fits its field and is never
// empty, and a table written back one line per slot reads back to the same table.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/sound_table.h"
#include "settings/textfile.h"

namespace {

SoundTable read_bytes(std::string_view bytes) {
    SoundTable t;
    TextFile f;
    f.set_bytes(bytes);
    read_sound_table(t, f);
    return t;
}

// One line per named slot. A blank ends every line, so a file name ending in a carriage return
// keeps it (the reader drops one only right before the line end).
std::string table_text(const SoundTable& t) {
    std::string o;
    for (const SoundDef& d : t.entries) {
        if (d.name.empty()) continue;
        o += d.name + " " + std::to_string(d.wait) + " " + std::to_string(d.no_stop) + " " +
             std::to_string(d.loop) + " " + d.file + " \n";
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SoundTable fresh;
    const SoundTable t = read_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int n = 1; n <= SoundTable::kSlots; ++n) {
        const SoundDef& d = t.slot(n);
        if (d.name != fresh.slot(n).name) std::abort();
        if (d.name.empty() && !(d == fresh.slot(n))) std::abort();
        if (d.file.empty() || d.file.size() > SoundDef::kFileMax) std::abort();
        if (t.loops(n) != (d.loop == 1)) std::abort();
    }
    if (!(read_bytes(table_text(t)) == t)) std::abort();
    return 0;
}

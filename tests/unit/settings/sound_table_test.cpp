/*
 * Checks how a SoundTable starts out, how text lines fill its slots, when a slot counts as
 * looping, and how a file is loaded from disk. read_text feeds the given bytes through a TextFile
 * into read_sound_table. describe prints every slot as one line, so a failed comparison shows
 * which slot and which field differ. The rule cases are listed in a table and compared against a
 * fresh table that each case edits by hand.
 */
#include "settings/sound_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "settings/textfile.h"
#include "tests/unit/common/temp_dir.h"

namespace {

SoundTable read_text(std::string_view bytes) {
    SoundTable t;
    TextFile f;
    f.set_bytes(bytes);
    read_sound_table(t, f);
    return t;
}

std::string describe(const SoundTable& t) {
    std::string o;
    // Slots are numbered from 1 to kSlots inclusive, not from 0.
    for (int n = 1; n <= SoundTable::kSlots; ++n) {
        const SoundDef& d = t.slot(n);
        o += std::to_string(n) + " '" + d.name + "' " + std::to_string(d.wait) + " " +
             std::to_string(d.no_stop) + " " + std::to_string(d.loop) + " " + d.file + "\n";
    }
    return o;
}

TEST(SoundTable, FreshTableNamesTheEventsAndIsSilent) {
    const SoundTable t;
    const char* names[] = {"start", "end", "gm_st", "gm_end", "right", "left", "hanten",
                           "move", "joint", "sel", "gm_draw", "gm_wait", "gm_load"};
    for (int n = 1; n <= SoundTable::kSlots; ++n) {
        SCOPED_TRACE(n);
        // Only the first 13 slots carry event names; every later slot is expected to have an empty
        // name.
        EXPECT_EQ(t.slot(n).name, n <= 13 ? names[n - 1] : "");
        EXPECT_EQ(t.slot(n).file, "none");
        EXPECT_EQ(t.slot(n).wait + t.slot(n).no_stop + t.slot(n).loop, 0);
    }
}

// The change is applied to a default table to build the expected one, so each case lists only the
// slots its text alters.
struct Case {
    const char* name;
    std::string text;
    std::function<void(SoundTable&)> change;  // what the text does to a fresh table
};

// Slot numbers follow the order of the names in the first test: start is 1, left 6, hanten 7, move
// 8, joint 9 and sel 10.
const Case kCases[] = {
    {"a full line fills its slot", "joint 0 1 1 SOUND\\joint.wav\n",
     [](SoundTable& t) { t.slot(9).no_stop = 1, t.slot(9).loop = 1, t.slot(9).file = "SOUND\\joint.wav"; }},
    {"a line with only the name leaves the slot silent", "move 1 1 1 a.wav\nmove\n", [](SoundTable&) {}},
    {"names are case-sensitive", "Move 0 0 1 a.wav\nSEL 0 0 0 b.wav\n", [](SoundTable&) {}},
    {"flags count only when exactly 1", "sel 2 -1 01 click.wav\nleft x 1.0 +1 tick.wav\n",
     [](SoundTable& t) {
         // +1 and 01 read as the number 1.
         t.slot(10).wait = 2, t.slot(10).no_stop = -1, t.slot(10).loop = 1, t.slot(10).file = "click.wav";
         // "x" and "1.0" do not read as numbers, so wait and no_stop on slot 6 keep their
         // defaults, and only loop and the file change.
         t.slot(6).loop = 1, t.slot(6).file = "tick.wav";
     }},
    {"numbers at the ends of 32 bits are kept and count as unset; beyond them the default",
     "joint 2147483647 -2147483648 2147483648 j.wav\n",
     [](SoundTable& t) { t.slot(9).wait = 2147483647, t.slot(9).no_stop = -2147483647 - 1, t.slot(9).file = "j.wav"; }},
    {"a later line for the same name wins", "gm_st 1 1 1 a.wav\ngm_st 0 0 0 b.wav\n",
     [](SoundTable& t) { t.slot(3).file = "b.wav"; }},
    {"a missing file word is none", "hanten 1 0 0\n", [](SoundTable& t) { t.slot(7).wait = 1; }},
    {"comments, blank lines and unknown names change nothing",
     "# start 0 0 0 a.wav\n\n   \nbogus 1 1 1 x.wav\nend 0 0 0 bye.wav # leaving\n",
     [](SoundTable& t) { t.slot(2).file = "bye.wav"; }},
    {"blanks of every kind separate", "gm_end\t0\u30000 0\tSOUND\\end.wav\r\n",
     [](SoundTable& t) { t.slot(4).file = "SOUND\\end.wav"; }},
    {"a file name is cut to its field", "start 0 0 0 " + std::string(300, 'a') + "\n",
     [](SoundTable& t) { t.slot(1).file = std::string(255, 'a'); }},
};

TEST(SoundTable, ReadingRules) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SoundTable want;
        c.change(want);
        const SoundTable got = read_text(c.text);
        // The printed forms are compared first so that a mismatch reads as text, and then
        // operator== must agree with them.
        EXPECT_EQ(describe(got), describe(want));
        EXPECT_TRUE(got == want);
    }
}

TEST(SoundTable, LoopsOnlyWhenTheFlagIsExactlyOne) {
    const SoundTable t = read_text("move 0 0 1 a.wav\nsel 0 0 2 b.wav\n");
    // Slot 8 (move) has a loop value of exactly 1, while slot 10 (sel) has 2, so only the first
    // one loops.
    EXPECT_TRUE(t.loops(8));
    EXPECT_FALSE(t.loops(10));
    // Numbers outside the slot range give false.
    EXPECT_FALSE(t.loops(-1));
    EXPECT_FALSE(t.loops(21));
}

TEST(SoundTable, FileIsFoundThroughThePathResolverAndAMissingOneLeavesTheTable) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Sound");
    std::ofstream(dir / "Sound/sound.txt") << "sel 0 0 0 SOUND\\sel.wav\n";
    SoundTable t;
    // The path is given with backslashes and in a different case from the file written on disk, so
    // it only opens if the path resolver matches it.
    ASSERT_TRUE(load_sound_table(t, dir.path() + "\\SOUND\\SOUND.TXT"));
    EXPECT_EQ(t.slot(10).file, "SOUND\\sel.wav");

    SoundTable fresh;
    // A failed load returns false and leaves the table equal to a default one.
    EXPECT_FALSE(load_sound_table(fresh, dir / "missing.txt"));
    EXPECT_TRUE(fresh == SoundTable());
}

}  // namespace

// WAV files into the device's samples (16-bit mono at the output rate), and the mixer that
// plays them one at a time into the output blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "play/game.h"
#include "play/sound_mixer.h"
#include "play/wave.h"
#include "tests/unit/common/temp_dir.h"

namespace {
using Samples = std::vector<int16_t>;

// Appends the low `bytes` bytes of v, least significant first, as RIFF fields are little-endian;
// put(s, 0x1234, 2) adds 0x34 then 0x12.
void put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// A WAV file: format tag, channels, rate, bits and the data bytes; extra chunks may come first.
std::string wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                const std::string& before_data = "", bool extensible = false) {
    // The fmt chunk body holds tag, channels, rate, byte rate, block align and bits; for 16-bit
    // stereo at 44100 the byte rate is 44100 * 2 * 16 / 8 = 176400 and the block align 2 * 16 / 8
    // = 4.
    std::string fmt;
    put(fmt, extensible ? 0xFFFE : tag, 2);
    put(fmt, channels, 2);
    put(fmt, rate, 4);
    put(fmt, rate * channels * bits / 8, 4);
    put(fmt, channels * bits / 8, 2);
    put(fmt, bits, 2);
    // The extensible form writes 0xFFFE as the tag above and carries the real tag in the first two
    // bytes of the 16-byte subformat, after an extension size of 22, the valid bits and a zero
    // channel mask.
    if (extensible) {
        put(fmt, 22, 2);
        put(fmt, bits, 2);
        put(fmt, 0, 4);
        put(fmt, tag, 2);
        fmt += std::string(14, '\0');
    }
    std::string body = "WAVEfmt ";
    put(body, uint32_t(fmt.size()), 4);
    // Extra chunks sit between the fmt chunk and the data chunk, so the decoder has to walk the
    // chunks instead of expecting data at a fixed offset.
    body += fmt + before_data + "data";
    put(body, uint32_t(data.size()), 4);
    body += data;
    std::string file = "RIFF";
    // The RIFF size counts everything after its own field; with no extra chunks the header before
    // the samples is 44 bytes.
    put(file, uint32_t(body.size()), 4);
    return file + body;
}

std::string pcm16(std::initializer_list<int16_t> v) {
    std::string s;
    for (int16_t x : v) put(s, uint16_t(x), 2);
    return s;
}

TEST(Wave, DecodesEveryFormItTakes) {
    float f[2] = {0.5f, -2.0f};  // a float beyond full scale is clipped
    std::string floats(reinterpret_cast<const char*>(f), sizeof f);
    std::string odd_chunk = "LIST";
    put(odd_chunk, 3, 4);
    odd_chunk += "abc";
    // The 3-byte LIST chunk is followed by one pad byte, so the decoder must skip 3 + 1 bytes to
    // reach the data chunk.
    odd_chunk += '\0';  // pad byte of an odd-sized chunk
    struct Case {
        const char* name;
        std::string file;
        Samples want;
    } cases[] = {
        {"16-bit mono", wav(1, 1, 44100, 16, pcm16({0, 1000, -32768, 32767})), {0, 1000, -32768, 32767}},
        {"8-bit is unsigned", wav(1, 1, 44100, 8, std::string("\x80\xff\x00", 3)), {0, 32512, -32768}},
        {"24-bit", wav(1, 1, 44100, 24, std::string("\x00\x00\x40\x00\x00\xc0", 6)), {16384, -16384}},
        {"32-bit integer", wav(1, 1, 44100, 32, std::string("\x00\x00\x00\x40", 4)), {16384}},
        {"32-bit float", wav(3, 1, 44100, 32, floats), {16384, -32768}},
        {"stereo is mixed down", wav(1, 2, 44100, 16, pcm16({1000, 3000, -200, 200})), {2000, 0}},
        {"extensible PCM", wav(1, 1, 44100, 16, pcm16({7, -7}), "", true), {7, -7}},
        {"other chunks before the data", wav(1, 1, 44100, 16, pcm16({5}), odd_chunk), {5}},
        {"half the rate: samples in between", wav(1, 1, 22050, 16, pcm16({0, 1000, 2000})), {0, 500, 1000, 1500, 2000}},
        {"a data chunk longer than the file is cut", wav(1, 1, 44100, 16, pcm16({9, 9})).substr(0, 46), {9}},
    };
    // Worked values: 8-bit 0xFF gives (255 - 128) * 256 = 32512; 24-bit 0x400000 shifted down 8
    // bits is 16384; stereo 1000 and 3000 average to 2000; at 22050 the three samples gain
    // midpoints to make five; the cut file keeps 44 header bytes and one 2-byte sample though its
    // data size says 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Samples got;
        ASSERT_TRUE(decode_wave(c.file, got));
        EXPECT_EQ(got, c.want);
    }
}

// Of the cut files, 36 bytes end just before the data chunk header, 30 end inside the fmt body,
// and the last gives the fmt chunk a length of 0xFFFFFFFF right after its id.
TEST(Wave, RefusesWhatItCannotPlayWithoutReadingPastTheEnd) {
    const std::string good = wav(1, 1, 44100, 16, pcm16({1, 2}));
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + good.substr(4)},
        {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12)},
        {"compressed (ADPCM)", wav(2, 1, 44100, 4, "abcd")},
        {"12-bit PCM", wav(1, 1, 44100, 12, "abcd")},
        {"64-bit float", wav(3, 1, 44100, 64, std::string(16, '\0'))},
        {"no channels", wav(1, 0, 44100, 16, "abcd")},
        {"absurd rate", wav(1, 1, 10, 16, "abcd")},
        {"no data chunk", good.substr(0, 36)},
        {"empty data", wav(1, 1, 44100, 16, "")},
        {"less than one frame", wav(1, 2, 44100, 16, "ab")},
        {"format chunk cut short", good.substr(0, 30)},
        {"a chunk length past the end", good.substr(0, 16) + std::string("\xff\xff\xff\xff", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from one sample checks that a refusal clears the output instead of leaving it
        // as it was.
        Samples got{1};
        EXPECT_FALSE(decode_wave(c.file, got));
        EXPECT_TRUE(got.empty());
    }
}

TEST(Wave, LoadsThroughThePathResolverAndOnlyPlainFiles) {
    TempDir dir;
    InFolder in(dir.path());
    std::filesystem::create_directories("Sound");
    std::ofstream("Sound/Click.wav", std::ios::binary) << wav(1, 1, 44100, 16, pcm16({3, 4}));
    Samples got;
    // The name uses a backslash and another case than the file on disk, Sound/Click.wav, and is
    // still found.
    ASSERT_TRUE(load_wave("SOUND\\click.WAV", got));
    EXPECT_EQ(got, (Samples{3, 4}));
    EXPECT_FALSE(load_wave("SOUND\\missing.wav", got));
    EXPECT_FALSE(load_wave("SOUND", got));  // a folder
}

// The mixer with two sounds in a fresh folder: "a" of 3 samples, "b" of 2.
class Mixer : public testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir_ / "a.wav", std::ios::binary) << wav(1, 1, 44100, 16, pcm16({1, 2, 3}));
        std::ofstream(dir_ / "b.wav", std::ios::binary) << wav(1, 1, 44100, 16, pcm16({7, 8}));
        table_.slot(SND_SEL).file = "a.wav";
        table_.slot(SND_JOINT).file = "b.wav";
        table_.slot(SND_MOVE).file = "missing.wav";
    }
    Samples render(size_t n) {
        // Prefilled with -1 so any sample that render leaves unwritten shows up; silence has to
        // come out as explicit zeros.
        Samples out(n, -1);
        mixer_.render(out.data(), n);
        return out;
    }
    TempDir dir_;
    InFolder in_{dir_.path()};
    SoundTable table_;
    SoundMixer mixer_;
};

TEST_F(Mixer, PlaysOneSoundAtATimeThenSilence) {
    mixer_.load(table_);
    // The files were read at load: removing them changes nothing.
    std::filesystem::remove(dir_ / "a.wav");
    EXPECT_EQ(render(3), (Samples{0, 0, 0}));
    ASSERT_NE(mixer_.play("a.wav", {}), nullptr);
    EXPECT_TRUE(mixer_.busy());
    EXPECT_EQ(render(2), (Samples{1, 2}));
    // Sound a has three samples and two went into the previous block, so this block takes the last
    // one and pads with zeros, after which the mixer is idle.
    EXPECT_EQ(render(3), (Samples{3, 0, 0}));
    EXPECT_FALSE(mixer_.busy());
    // A new sound cuts the one that plays short.
    mixer_.play("a.wav", {});
    EXPECT_EQ(render(1), (Samples{1}));
    mixer_.play("b.wav", {});
    EXPECT_EQ(render(4), (Samples{7, 8, 0, 0}));
    // ... unless it may not interrupt: then it is dropped.
    mixer_.play("a.wav", {});
    // With the second option flag set, b does not cut a short; play returns null and a keeps all
    // three of its samples.
    EXPECT_EQ(mixer_.play("b.wav", {false, true, false}), nullptr);
    EXPECT_EQ(render(4), (Samples{1, 2, 3, 0}));
    // A file that cannot be read plays nothing and ends what played.
    mixer_.play("a.wav", {});
    EXPECT_EQ(mixer_.play("missing.wav", {}), nullptr);
    EXPECT_EQ(render(2), (Samples{0, 0}));
}

TEST_F(Mixer, ALoopGoesRoundUntilStopped) {
    mixer_.load(table_);
    mixer_.play("b.wav", {false, false, true});
    // With the third flag set, b's two samples repeat; five samples end on 7, and the position
    // carries into the next block, which starts with 8.
    EXPECT_EQ(render(5), (Samples{7, 8, 7, 8, 7}));
    EXPECT_EQ(render(2), (Samples{8, 7}));
    EXPECT_TRUE(mixer_.busy());
    mixer_.stop();
    EXPECT_FALSE(mixer_.busy());
    EXPECT_EQ(render(2), (Samples{0, 0}));
}

}  // namespace

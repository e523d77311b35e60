// The program's sound device where no sound can be heard (no sound server, as on a headless
// machine): every request, a sound the game would wait for included, returns at once, nothing
// is reported, and the device closes cleanly whether it was ever used or not. And the device's
// handling of the flags a player's own sound table may set (wait, no-stop, loop), heard through
// an output that records what it is fed, at the pace a real output takes samples.
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/qt/sound_loader.h"
#include "shell/sound/sound_player.h"

class TestSoundPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void unused_device_closes();
    void requests_without_an_output_return_at_once();
    void without_the_module_the_game_is_silent();
    void flags_as_a_player_sets_them_data();
    void flags_as_a_player_sets_them();
};

namespace {

// A WAV file of n samples at 44.1 kHz, every sample `level`, so that what is heard tells which
// sound played.
void write_level_wave(const char* name, uint32_t samples, int16_t level) {
    std::ofstream f(name, std::ios::binary);
    const uint32_t bytes = samples * 2;
    auto put = [&f](uint32_t v, int n) { for (int i = 0; i < n; ++i) f.put(char(v >> (8 * i))); };
    f.write("RIFF", 4), put(36 + bytes, 4), f.write("WAVEfmt ", 8), put(16, 4), put(1, 2), put(1, 2);
    put(44100, 4), put(88200, 4), put(2, 2), put(16, 2), f.write("data", 4), put(bytes, 4);
    for (uint32_t i = 0; i < samples; ++i) put(uint16_t(level), 2);
}

// What a recording output has heard, shared with the test (the output lives on the sound thread).
struct Heard {
    std::mutex m;
    std::vector<int16_t> samples;
    // Samples heard at each level.
    size_t count(int16_t level) {
        std::lock_guard l(m);
        return size_t(std::count(samples.begin(), samples.end(), level));
    }
    size_t size() {
        std::lock_guard l(m);
        return samples.size();
    }
    // The level of the last sample heard (0 for none).
    int16_t last() {
        std::lock_guard l(m);
        return samples.empty() ? 0 : samples.back();
    }
};

// Takes samples as a real output does: as many as have played out since it last took some,
// with 30 ms of buffer.
class RecordingOutput final : public SoundOutput {
public:
    explicit RecordingOutput(std::shared_ptr<Heard> heard) : heard_(std::move(heard)) {}
    size_t room() override {
        const auto now = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(now - since_).count();
        since_ = now;
        return std::min<size_t>(size_t(s * 44100) + owed_, 44100 * 30 / 1000);
    }
    void write(const int16_t* p, size_t n) override {
        owed_ = 0;
        std::lock_guard l(heard_->m);
        heard_->samples.insert(heard_->samples.end(), p, p + n);
    }
    bool gone() override { return false; }
    void suspend() override {}
    void resume() override { since_ = std::chrono::steady_clock::now(), owed_ = 44100 * 30 / 1000; }

private:
    std::shared_ptr<Heard> heard_;
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    size_t owed_ = 44100 * 30 / 1000;  // an empty buffer at first
};

constexpr int16_t kLong = 1000, kShort = 2000;  // the levels of the two sounds
constexpr uint32_t kShortSamples = 44100 * 3 / 10;  // 0.3 s

}  // namespace

void TestSoundPlayer::initTestCase() {
    // Whatever sound server the machine has, this test sees none.
    qputenv("PULSE_SERVER", "unix:/nonexistent/pelto-test-no-server");
    // A real sound file, so that a sound the game waits for would take its length if played.
    std::ofstream f("long.wav", std::ios::binary);
    const uint32_t samples = 44100 * 3, bytes = samples * 2;
    auto put = [&f](uint32_t v, int n) { for (int i = 0; i < n; ++i) f.put(char(v >> (8 * i))); };
    f.write("RIFF", 4), put(36 + bytes, 4), f.write("WAVEfmt ", 8), put(16, 4), put(1, 2), put(1, 2);
    put(44100, 4), put(88200, 4), put(2, 2), put(16, 2), f.write("data", 4), put(bytes, 4);
    for (uint32_t i = 0; i < samples; ++i) put(i % 100 * 200, 2);
}

void TestSoundPlayer::unused_device_closes() {
    SoundTable t;
    QtSoundPlayer p(t);
    p.stop();
    p.set_enabled(false);
}

void TestSoundPlayer::requests_without_an_output_return_at_once() {
    SoundTable t;
    t.slot(SND_GM_END).file = "long.wav";
    t.slot(SND_MOVE).file = "long.wav";
    QElapsedTimer clock;
    clock.start();
    {
        QtSoundPlayer p(t);
        p.set_enabled(true);
        p.play("long.wav", {});
        p.play("long.wav", {true, false, false});  // would wait three seconds if heard
        p.play("long.wav", {false, true, true});
        p.play("missing.wav", {true, false, false});
        p.stop();
        p.set_enabled(false);
        p.play("long.wav", {true, false, false});
    }
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString("took %1 ms").arg(clock.elapsed())));
}

// The program's device where its sound module is missing (nothing lies beside this test program):
// sound effects switched on change nothing, and a sound the game would wait for returns at once.
void TestSoundPlayer::without_the_module_the_game_is_silent() {
    SoundTable t;
    t.slot(SND_GM_END).file = "long.wav";
    QElapsedTimer clock;
    clock.start();
    {
        std::unique_ptr<SoundPlayer> p = make_sound_player(t);
        p->set_enabled(true);
        p->play("long.wav", {true, false, false});
        p->stop();
        p->set_enabled(false);
    }
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString("took %1 ms").arg(clock.elapsed())));
}

// A long sound plays; then the short one is asked for with the flags of the row. "took" is how
// long the request held the game, "heard" what the output had heard of the short sound 0.8 s
// later, in whole plays, and whether the long one still played then.
void TestSoundPlayer::flags_as_a_player_sets_them_data() {
    QTest::addColumn<bool>("wait");
    QTest::addColumn<bool>("no_stop");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<int>("min_took_ms");
    QTest::addColumn<int>("max_took_ms");
    QTest::addColumn<double>("min_plays");
    QTest::addColumn<double>("max_plays");
    QTest::addColumn<bool>("long_goes_on");
    // A sound that is waited for holds the game for its length, and no longer.
    QTest::newRow("wait") << true << false << false << 250 << 1500 << 0.9 << 1.1 << false;
    QTest::newRow("none") << false << false << false << 0 << 150 << 0.9 << 1.1 << false;
    // Repeats until stopped, so it is never waited for: wait and loop together return at once.
    QTest::newRow("loop") << false << false << true << 0 << 150 << 1.5 << 4.0 << false;
    QTest::newRow("wait and loop") << true << false << true << 0 << 150 << 1.5 << 4.0 << false;
    // Leaves the long sound alone and is dropped, even when it would be waited for.
    QTest::newRow("no stop") << false << true << false << 0 << 150 << 0.0 << 0.0 << true;
    QTest::newRow("no stop, wait") << true << true << false << 0 << 150 << 0.0 << 0.0 << true;
}

void TestSoundPlayer::flags_as_a_player_sets_them() {
    QFETCH(bool, wait);
    QFETCH(bool, no_stop);
    QFETCH(bool, loop);
    QFETCH(int, min_took_ms);
    QFETCH(int, max_took_ms);
    QFETCH(double, min_plays);
    QFETCH(double, max_plays);
    QFETCH(bool, long_goes_on);
    write_level_wave("long-level.wav", 44100 * 5, kLong);
    write_level_wave("short-level.wav", kShortSamples, kShort);
    SoundTable t;
    t.slot(SND_MOVE).file = "long-level.wav";
    t.slot(SND_SEL).file = "short-level.wav";
    auto heard = std::make_shared<Heard>();
    QtSoundPlayer p(t, [heard] { return std::make_unique<RecordingOutput>(heard); });
    p.set_enabled(true);
    p.play("long-level.wav", {});
    // The long sound is heard before the short one is asked for.
    QTRY_VERIFY_WITH_TIMEOUT(heard->count(kLong) > 2000, 2000);
    QElapsedTimer clock;
    clock.start();
    p.play("short-level.wav", {wait, no_stop, loop});
    const qint64 took = clock.elapsed();
    QVERIFY2(took >= min_took_ms && took <= max_took_ms, qPrintable(QString("the request took %1 ms").arg(took)));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const double plays = double(heard->count(kShort)) / kShortSamples;
    QVERIFY2(plays >= min_plays && plays <= max_plays, qPrintable(QString("heard %1 plays").arg(plays)));
    QCOMPARE(heard->last() == kLong, long_goes_on);
    // A stop ends whatever plays: silence follows.
    p.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const size_t short_before = heard->count(kShort), long_before = heard->count(kLong);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QCOMPARE(heard->count(kShort), short_before);
    QCOMPARE(heard->count(kLong), long_before);
}

QTEST_MAIN(TestSoundPlayer)
#include "test_sound_player.moc"

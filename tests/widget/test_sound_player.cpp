// The program's sound device where no sound can be heard (no sound server, as on a headless
// machine): every request, a sound the game would wait for included, returns at once, nothing
// is reported, and the device closes cleanly whether it was ever used or not.
#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <fstream>

#include "shell/qt/sound_loader.h"
#include "shell/sound/sound_player.h"

class TestSoundPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void unused_device_closes();
    void requests_without_an_output_return_at_once();
    void without_the_module_the_game_is_silent();
};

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

QTEST_MAIN(TestSoundPlayer)
#include "test_sound_player.moc"

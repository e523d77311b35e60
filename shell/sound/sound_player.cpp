#include "shell/sound/sound_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "play/sound_mixer.h"
#include "play/wave.h"

namespace {

// The default audio output, through a Qt Multimedia output stream.
class AudioSinkOutput final : public SoundOutput {
public:
    // nullptr when the machine has no audio output or the stream does not start.
    static std::unique_ptr<SoundOutput> open(int buffer_ms) {
        const QAudioDevice out = QMediaDevices::defaultAudioOutput();
        if (out.isNull()) return nullptr;
        QAudioFormat format;
        format.setSampleRate(kWaveRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        auto o = std::make_unique<AudioSinkOutput>();
        o->sink_ = std::make_unique<QAudioSink>(out, format);
        o->sink_->setBufferSize(buffer_ms * kWaveRate * 2 / 1000);
        o->stream_ = o->sink_->start();
        if (!o->stream_ || o->sink_->error() != QAudio::NoError) return nullptr;
        return o;
    }
    ~AudioSinkOutput() override { sink_->stop(); }

    size_t room() override { return size_t(std::max<qint64>(0, sink_->bytesFree() / 2)); }
    void write(const int16_t* samples, size_t n) override {
        stream_->write(reinterpret_cast<const char*>(samples), qint64(n) * 2);
    }
    bool gone() override { return sink_->state() == QAudio::StoppedState; }
    void suspend() override { sink_->suspend(); }
    void resume() override { sink_->resume(); }

private:
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* stream_ = nullptr;  // owned by sink_
};

}  // namespace

// Owns the mixer and the output, on the sound thread.
class SoundWorker : public QObject {
public:
    SoundWorker(const SoundTable& table, SoundOutputOpener open) : table_(table), open_(std::move(open)) {
        feed_.setTimerType(Qt::PreciseTimer);
        connect(&feed_, &QTimer::timeout, this, [this] { feed(); });
    }
    ~SoundWorker() override {
        close();
        release_waiter();
    }

    // Opens the output (and decodes the sounds, the first time). The first opening starts the
    // audio system up, which takes a moment, so it happens as soon as sound effects are on
    // rather than at the first sound. No audio output: nothing opens and every request ends at
    // once.
    void open() {
        if (out_) return;
        out_ = open_ ? open_() : AudioSinkOutput::open(kBufferMs);
        if (!out_) return;
        if (!loaded_) mixer_.load(table_);
        loaded_ = true;
        // The output never runs dry: silence while no sound plays, so a new sound waits
        // behind one buffer of silence at most.
        feed_.start(kFeedMs);
        feed();
    }

    void close() {
        feed_.stop();
        mixer_.stop();
        out_.reset();
        release_waiter();
    }

    // Plays file; done, when given, is released once the sound has ended (or did not start).
    void play(const std::string& file, SoundFlags flags, std::shared_ptr<QSemaphore> done) {
        open();
        SoundVoice* v = out_ ? mixer_.play(file, flags) : nullptr;
        if (v) wake();
        if (!done) return;
        release_waiter();
        waiter_ = std::move(done);
        waited_ = v;
        // A sound that did not start, or loops for ever, is not waited for.
        if (!v || flags.loop) release_waiter();
    }

    void stop() { mixer_.stop(); }

    // The output buffer, and how often it is topped up.
    static constexpr int kBufferMs = 30;
    static constexpr int kFeedMs = 10;
    static constexpr int kRestAfterMs = 100;

private:
    // Tops the output's buffer up with what plays now.
    void feed() {
        if (!out_) return;
        if (out_->gone()) {
            // The output went away (unplugged, server gone): silence from here on.
            close();
            return;
        }
        if (const size_t n = out_->room(); n > 0) {
            block_.resize(n);
            mixer_.render(block_.data(), n);
            out_->write(block_.data(), n);
        }
        if (waiter_ && !(waited_ && waited_->playing())) release_waiter();
        // After a while of silence the stream rests (no wake-ups, no work) until the next sound.
        if (mixer_.busy()) {
            quiet_feeds_ = 0;
        } else if (++quiet_feeds_ >= kRestAfterMs / kFeedMs) {
            feed_.stop();
            out_->suspend();
        }
    }

    // The stream goes on from rest.
    void wake() {
        quiet_feeds_ = 0;
        if (feed_.isActive()) return;
        out_->resume();
        feed_.start(kFeedMs);
        feed();
    }

    void release_waiter() {
        if (waiter_) waiter_->release();
        waiter_.reset();
        waited_ = nullptr;
    }

    SoundTable table_;
    SoundOutputOpener open_;
    bool loaded_ = false;
    SoundMixer mixer_;
    std::unique_ptr<SoundOutput> out_;
    QTimer feed_{this};
    int quiet_feeds_ = 0;
    std::vector<int16_t> block_;
    std::shared_ptr<QSemaphore> waiter_;
    SoundVoice* waited_ = nullptr;
};

QtSoundPlayer::QtSoundPlayer(const SoundTable& table, SoundOutputOpener open)
    : table_(table), open_(std::move(open)) {}

QtSoundPlayer::~QtSoundPlayer() {
    if (!thread_) return;
    // The stream and the sounds go with the thread that plays them.
    SoundWorker* w = worker_;
    QMetaObject::invokeMethod(w, [w] { delete w; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

void QtSoundPlayer::start_thread() {
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName("sound");
    worker_ = new SoundWorker(table_, open_);
    worker_->moveToThread(thread_.get());
    thread_->start();
}

void QtSoundPlayer::set_enabled(bool on) {
    if (!on && !thread_) return;
    if (!thread_) start_thread();
    SoundWorker* w = worker_;
    if (on)
        QMetaObject::invokeMethod(w, [w] { w->open(); }, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(w, [w] { w->close(); }, Qt::QueuedConnection);
}

void QtSoundPlayer::play(const std::string& file, SoundFlags flags) {
    if (!thread_) start_thread();
    SoundWorker* w = worker_;
    std::shared_ptr<QSemaphore> done;
    if (flags.wait) done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(w, [w, file, flags, done] { w->play(file, flags, done); }, Qt::QueuedConnection);
    if (done) done->tryAcquire(1, kWaitLimitMs);
}

void QtSoundPlayer::stop() {
    if (!thread_) return;  // nothing was ever played
    SoundWorker* w = worker_;
    QMetaObject::invokeMethod(w, [w] { w->stop(); }, Qt::QueuedConnection);
}

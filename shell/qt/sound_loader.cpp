#include "shell/qt/sound_loader.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <string>
#include <vector>

#include "base/trace.h"
#include "shell/sound/module.h"

namespace {

// Where the module lies: beside the program (a game folder), or where an installed program's
// private files are (PELTO_SOUND_FROM_BIN, relative to the program's folder). Only these two
// absolute paths are tried; the library search path is never asked.
std::vector<std::string> module_candidates() {
    const std::string dir = QCoreApplication::applicationDirPath().toStdString();
    std::vector<std::string> out{dir + "/" + kSoundModuleFile};
#ifdef PELTO_SOUND_FROM_BIN
    out.push_back(dir + "/" PELTO_SOUND_FROM_BIN + kSoundModuleFile);
#endif
    return out;
}

class ModuleSoundPlayer final : public SoundPlayer {
public:
    explicit ModuleSoundPlayer(const SoundTable& table) : table_(table) {}
    // The module stays loaded to the end of the program: its device's thread and Qt's records of
    // its classes may outlive the device by a moment.
    ~ModuleSoundPlayer() override = default;

    void play(const std::string& file, SoundFlags flags) override {
        if (SoundPlayer* d = device()) d->play(file, flags);
    }
    void stop() override {
        if (real_) real_->stop();
    }
    void set_enabled(bool on) override {
        if (!on) {
            if (real_) real_->set_enabled(false);
            return;
        }
        if (SoundPlayer* d = device()) d->set_enabled(true);
    }

private:
    SoundPlayer* device() {
        if (!tried_) load();
        return real_.get();
    }
    void load() {
        tried_ = true;
        for (const std::string& path : module_candidates()) {
            if (!QFile::exists(QString::fromStdString(path))) continue;
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = ::dlerror();
                trace_line("sound", "sound module %s not loaded: %s\n", path.c_str(), why ? why : "");
                continue;
            }
            auto entry = reinterpret_cast<SoundModuleEntry>(::dlsym(handle, kSoundModuleEntry));
            if (!entry) {
                trace_line("sound", "sound module %s has no entry point\n", path.c_str());
                continue;
            }
            real_.reset(entry(&table_));
            trace_line("sound", "sound module %s\n", path.c_str());
            return;
        }
        trace_line("sound", "no sound module: sound effects stay silent\n");
    }

    SoundTable table_;
    std::unique_ptr<SoundPlayer> real_;
    bool tried_ = false;
};

}  // namespace

std::unique_ptr<SoundPlayer> make_sound_player(const SoundTable& table) {
    return std::make_unique<ModuleSoundPlayer>(table);
}

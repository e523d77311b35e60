#include "shell/app.h"

#include <unistd.h>

#include "base/i18n.h"
#include "base/paths.h"
#include "base/trace.h"
#include "base/write_failure.h"

std::string picture_arg(const std::vector<std::string>& args, const std::string& start_dir) {
    std::string text;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) text += ' ';
        text += args[i];
    }
    if (!text.empty() && text[0] == '"')
        text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    if (text.empty()) return text;
    return make_absolute(text, start_dir);
}

void prepare_startup(App& app, const std::string& game_folder,
                     const std::vector<std::string>& args, const std::string& start_dir) {
    // The picture is taken relative to where the player started the program, so work it out
    // before the current directory changes.
    std::string picture = picture_arg(args, start_dir);

    app.game_folder = game_folder;
    if (!game_folder.empty() && ::chdir(game_folder.c_str()) != 0) app.game_folder.clear();

    app.files = DataFiles{};
    load_settings(app.settings, app.files.settings);
    // Everything from here on speaks the language the settings choose.
    use_language(choose_language(app.settings.language, LocaleEnv::current()));
    // Read even on a first run without a settings file, so that switching 効果音 on from the
    // menu is heard at once rather than only after a restart.
    load_sound_table(app.sounds, app.files.sound);
    app.skin.start(app.files.skin);

    TraceLog& trace = app_trace();
    trace.set_file_name(app.files.trace);
    trace.set_enabled(app.settings.trace != 0);
    trace.open("w");
    // 501 filler lines: the last one makes the log wrap, so it is a full ring from the start.
    for (int i = 0; i <= TraceLog::kLineLimit; ++i) trace.line("MAIN", "        \n");

    app.picture_path = picture;
}

void finish_run(App& app) {
    int error = 0;
    // A game folder that must not be written was told at start; any other failure is told now,
    // or the player's changes of this run would be lost without a word.
    if (!save_settings(app.settings, app.files.settings, &error) && error != kWriteRefusedFolder)
        tell_write_failure(nullptr, app.files.settings, error);
    app_trace().close();
}

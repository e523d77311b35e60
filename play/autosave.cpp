// Autosave: the writer thread, and when the game in play is written, kept or deleted.
#include "play/autosave.h"
#include "base/i18n.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/clock.h"
#include "base/host.h"
#include "base/messages.h"
#include "base/paths.h"
#include "base/trace.h"
#include "play/game.h"
#include "play/session.h"

// ---- the writer thread ------------------------------------------------------------------------

SaveWriter::~SaveWriter() {
    {
        std::lock_guard<std::mutex> lk(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SaveWriter::submit(std::string file, std::string text) {
    {
        std::lock_guard<std::mutex> lk(mutex_);
        file_ = std::move(file);
        text_ = std::move(text);
        waiting_ = true;
        if (!thread_.joinable()) thread_ = std::thread(&SaveWriter::run, this);
    }
    wake_.notify_one();
}

void SaveWriter::settle() {
    std::unique_lock<std::mutex> lk(mutex_);
    waiting_ = false;
    text_.clear();
    idle_.wait(lk, [this] { return !busy_; });
}

void SaveWriter::flush() {
    std::unique_lock<std::mutex> lk(mutex_);
    idle_.wait(lk, [this] { return !waiting_ && !busy_; });
}

int SaveWriter::take_error() {
    std::lock_guard<std::mutex> lk(mutex_);
    const int e = error_;
    error_ = 0;
    return e;
}

void SaveWriter::run() {
    std::unique_lock<std::mutex> lk(mutex_);
    for (;;) {
        wake_.wait(lk, [this] { return waiting_ || stop_; });
        if (!waiting_) return;  // asked to stop, and nothing left to write
        const std::string file = std::move(file_);
        const std::string text = std::move(text_);
        waiting_ = false;
        busy_ = true;
        lk.unlock();
        int error = 0;
        const bool ok = write_file_atomic(file, text, &error);
        lk.lock();
        busy_ = false;
        error_ = ok ? 0 : (error ? error : EIO);
        idle_.notify_all();
    }
}

// ---- the game's autosave ----------------------------------------------------------------------

namespace {
constexpr const char* kSave = "save";
// How soon after a write its outcome is looked at.
constexpr int kCheckMs = 1000;

bool autosaving(const Game& g) {
    return g.settings.autosave && g.autosave.may_write && g.in_play() && g.jig->pmax > 1;
}

// Tells the player once when an autosave could not be written; never in the middle of a drag.
void tell_failure(Game& g) {
    AutosaveState& a = g.autosave;
    if (a.failure_told || g.board.captured) return;
    const int error = a.writer.take_error();
    if (!error) return;
    a.failure_told = true;
    // A game folder the game may not write was told at the start: nothing is saved there.
    if (error == kWriteRefusedFolder) return;
    trace_line(kSave, "autosave failed: %d\n", error);
    std::string msg = tr("ゲームを自動保存できませんでした。\n（保存先 : ");
    msg += g.savegame_file;
    msg += tr("）\n");
    msg += write_error_text(error);
    host().message_box(nullptr, msg, tr("pelto 通知"), MB_OK | MB_ICONEXCLAMATION);
}

void write_now(Game& g) {
    AutosaveState& a = g.autosave;
    a.pending = false;
    if (!autosaving(g)) {
        if (g.win) g.win->kill_timer(IDT_AUTOSAVE);
        return;
    }
    a.writer.submit(g.savegame_file, game_saved_text(g));
    // The outcome is looked at a little later, when the write has had time to end.
    if (g.win) g.win->set_timer(IDT_AUTOSAVE, kCheckMs);
}

void delete_saved_game(Game& g) {
    AutosaveState& a = g.autosave;
    a.writer.settle();
    std::remove(resolve_path(g.savegame_file).c_str());
    a.file_ours = true;
}
}  // namespace

void autosave_start_run(Game& g) { g.autosave.file_ours = !file_exists(g.savegame_file); }

void autosave_puzzle_in_play(Game& g, AutosaveStart how) {
    AutosaveState& a = g.autosave;
    a.pending = false;
    switch (how) {
    case AutosaveStart::new_puzzle:
        // A file that another puzzle's game holds stays as it is.
        if (!file_exists(g.savegame_file)) a.file_ours = true;
        a.may_write = a.file_ours;
        // The new puzzle is on disk at once: a crash before the first move still finds it.
        write_now(g);
        break;
    case AutosaveStart::offered:
        a.file_ours = true;
        a.may_write = true;
        break;
    case AutosaveStart::picked:
        // A file the player picked holds their game: it follows the play but is never deleted.
        a.file_ours = false;
        a.may_write = true;
        break;
    }
}

void note_change(Game& g) {
    g.session.saved = 0;
    AutosaveState& a = g.autosave;
    const uint32_t now = tick_count();
    a.last_change = now;
    if (a.pending || !autosaving(g)) return;
    a.pending = true;
    a.first_change = now;
    if (g.win) g.win->set_timer(IDT_AUTOSAVE, int(kAutosaveQuietMs));
}

void note_join(Game& g) {
    note_change(g);
    AutosaveState& a = g.autosave;
    if (g.jig && g.jig->pmax == 1) {
        // Finished: the game is not offered again.
        a.pending = false;
        if (g.win) g.win->kill_timer(IDT_AUTOSAVE);
        if (g.settings.autosave && a.may_write && a.file_ours) delete_saved_game(g);
        a.may_write = false;
        return;
    }
    write_now(g);
}

void autosave_timer(Game& g) {
    AutosaveState& a = g.autosave;
    tell_failure(g);
    if (!a.pending) {
        if (g.win) g.win->kill_timer(IDT_AUTOSAVE);
        return;
    }
    const uint32_t now = tick_count();
    const uint32_t quiet = now - a.last_change, waited = now - a.first_change;
    if (quiet >= kAutosaveQuietMs || waited >= kAutosaveMaxWaitMs) {
        write_now(g);
        return;
    }
    const uint32_t left = std::min(kAutosaveQuietMs - quiet, kAutosaveMaxWaitMs - waited);
    if (g.win) g.win->set_timer(IDT_AUTOSAVE, int(left));
}

void autosave_player_saved(Game& g, const std::string& file) {
    if (resolve_path(file) != resolve_path(g.savegame_file)) return;
    AutosaveState& a = g.autosave;
    a.file_ours = false;
    a.may_write = true;
}

void autosave_discard(Game& g) {
    AutosaveState& a = g.autosave;
    a.pending = false;
    if (g.win) g.win->kill_timer(IDT_AUTOSAVE);
    if (a.may_write && a.file_ours) delete_saved_game(g);
    a.may_write = false;
}

void autosave_settle(Game& g) {
    g.autosave.pending = false;
    g.autosave.writer.settle();
}

#include "shell/commands.h"

#include <unistd.h>

#include <cstdio>

#include "base/i18n.h"
#include "graphics/bitmap.h"
#include "play/board.h"
#include "play/game.h"
#include "play/picture_browser.h"
#include "base/messages.h"
#include "play/session.h"
#include "play/zoom.h"
#include "presentation/background.h"
#include "base/paths.h"
#include "base/trace.h"
#include "shell/dialogs.h"
#include "shell/export.h"

namespace {
constexpr const char* kMod = "MAIN";
// The clipboard picture is refused beyond this many pixels a side: the bitmap copy and the BMP
// file stay of a size the game can load back.
constexpr int kClipMaxSide = 16384;
constexpr int kPasteNames = 1000;

const char* trace_label(int id) {
    switch (id) {
    case IDM_FOPEN: return "IDM_FOPEN\n";
    case IDM_ICHIRAN: return "IDM_ICHIRAN\n";
    case IDM_RESTART: return "IDM_RESTART\n";
    case IDM_COMP_DATE: return "IDM_COMP_DATE\n";
    case IDM_EXIT: return "IDM_EXIT\n";
    case IDM_KAITEN: return "IDM_KAITEN\n";
    case IDM_KAITEN_NASI: return "IDM_KAITEN_NASI\n";
    case IDM_KAITEN_90: return "IDM_KAITEN_90\n";
    case IDM_HANTEN: return "IDM_HANTEN\n";
    case IDM_HANTEN_NASI: return "IDM_HANTEN_NASI\n";
    case IDM_IMAGE_ON: return "IDM_IMAGE_ON\n";
    case IDM_IMAGE_GUIDE: return "IDM_IMAGE_GUIDE\n";
    case IDM_IMAGE_GUIDE_SHIFT: return "IDM_IMAGE_GUIDE_SHIFT\n";
    case IDM_IMAGE_OFF: return "IDM_IMAGE_OFF\n";
    case IDM_BACK_RGB: return "IDM_BACK_RGB\n";
    case IDM_BACK_IMG_REN: return "IDM_BACK_IMG_REN\n";
    case IDM_BACK_IMG_CEN: return "IDM_BACK_IMG_CEN\n";
    case IDM_BACK_IMG_ON: return "IDM_BACK_IMG_ON\n";
    case IDM_BACK_IMG_LINE: return "IDM_BACK_IMG_LINE\n";
    case IDM_BACK_IMG_OFF: return "IDM_BACK_IMG_OFF\n";
    case IDM_SOUND_ON: return "IDM_SOUND_ON\n";
    case IDM_SOUND_OFF: return "IDM_SOUND_OFF\n";
    default: return nullptr;
    }
}
}  // namespace

std::string web_target(const std::string& entry) {
    // An address names its scheme ("http://...", "mailto:..."); anything else is a file.
    const size_t colon = entry.find(':');
    if (colon != std::string::npos && colon > 1) {
        bool scheme = true;
        for (size_t i = 0; i < colon; ++i) {
            const char c = entry[i];
            scheme = scheme && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')));
        }
        if (scheme) return entry;
    }
    return resolve_path(entry);
}

std::string Commands::build_date_text() {
    return tr_format("このプログラムは\n%s  %s\nにコンパイルされました。", __DATE__, __TIME__);
}

void Commands::menu_state() {
    menu_check(g_.settings, marks_);
    f_.show_marks(marks_);
}

void Commands::run(int id) {
    if (const char* label = trace_label(id)) trace_line(kMod, "%s", label);
    if (auto v = piece_count_of(id)) {
        trace_line(kMod, "IDM_%d_PIECE\n", int(*v));
        piece_count(*v);
        return;
    }
    if (auto v = stretch_of(id)) {
        trace_line(kMod, "IDM_%d_STRETCH\n", int(*v));
        stretch_size(*v);
        return;
    }
    if (auto setting = language_of_command(id)) {
        trace_line(kMod, "IDM_LANG %s\n", setting->c_str());
        language(*setting);
        return;
    }
    if (auto v = zoom_of(id)) {
        trace_line(kMod, "IDM_ZOOM_%d\n", int(*v));
        set_board_zoom(g_, *v, board_centre(g_));
        menu_state();
        return;
    }
    if (int n = web_index(MessageId(id)); n >= 0) {
        trace_line(kMod, "IDM_WEB_%02d\n", n);
        web_link(n);
        return;
    }
    Settings& s = g_.settings;
    switch (id) {
    case IDM_FOPEN: open_picture(); break;
    case IDM_ICHIRAN:
        if (PictureBrowser* b = browser_window()) b->show();
        else open_puzzle_browser(g_);
        break;
    case IDM_RESTART: restart(); break;
    case IDM_LOAD_GAME: load_game(); break;
    case IDM_SAVE_GAME: save_game(); break;
    case IDM_BMP_SCREEN:
    case IDM_BMP_DESK:
    case IDM_BMP_PIECE:
    case IDM_BMP_ALL:
        bmp_export(g_, id, export_name_, f_.frame_id(), f_.board_id());
        break;
    case IDM_COMP_DATE:
        host().message_box(nullptr, build_date_text(), "pelto", MB_OK);
        break;
    case IDM_EXIT: f_.close_program(); break;
    case IDM_KAITEN:
    case IDM_KAITEN_NASI:
    case IDM_KAITEN_90:
        s.rotation = id;
        menu_state();
        break;
    case IDM_HANTEN:
    case IDM_HANTEN_NASI:
        s.flip = id == IDM_HANTEN ? 1 : 0;
        menu_state();
        break;
    case IDM_IMAGE_ON:
    case IDM_IMAGE_GUIDE:
    case IDM_IMAGE_GUIDE_SHIFT:
        guide_mode(id - IDM_IMAGE_ON);
        break;
    case IDM_IMAGE_OFF: guide_off(); break;
    case IDM_BACK_RGB: back_colour(); break;
    case IDM_BACK_IMG_REN:
    case IDM_BACK_IMG_CEN:
        back_picture(id);
        break;
    case IDM_BACK_IMG_ON:
    case IDM_BACK_IMG_LINE:
    case IDM_BACK_IMG_OFF:
        backdrop(id);
        break;
    case IDM_SOUND_ON:
    case IDM_SOUND_OFF: {
        // Switching off silences a sound that plays now: once off, not even a stop request
        // reaches the device, so a looping sound would otherwise go on for good.
        if (id == IDM_SOUND_OFF) {
            g_.play_sound(SND_STOP);
            g_.board.looping_sound = 0;
        }
        const int was = s.sound;
        s.sound = id == IDM_SOUND_ON ? 1 : 0;
        if (g_.sound && s.sound != was) g_.sound->set_enabled(s.sound != 0);
        menu_state();
        break;
    }
    case IDM_TRAY_ADD: add_tray(); break;
    case IDM_CLIP_START: clipboard_start(); break;
    case IDM_CLIP_BACK: clipboard_back(); break;
    default: break;
    }
}

bool Commands::start_puzzle(const std::string& picture) {
    if (!start_new_puzzle(g_, picture, false)) return false;
    // The empty desk shows at once; the new puzzle's pieces then appear one by one.
    if (g_.win) g_.win->repaint_now();
    return true;
}

void Commands::open_picture() {
    close_browser();
    // The game in play, its title and its picture path stay until the chosen picture has
    // loaded: a cancelled dialog or a picture that cannot be read changes nothing.
    std::string chosen;
    if (!file_select(g_.settings, f_.frame_id(), chosen)) return;
    start_puzzle(chosen);
}

void Commands::restart() {
    if (g_.picture_path.empty() || !g_.jig) return;
    if (host().message_box(f_.frame_id(), tr("始めからやり直しますか？"), tr("確認"), MB_YESNO) != IDYES) return;
    if (PictureBrowser* b = browser_window()) b->hide();
    start_puzzle(g_.picture_path);
}

void Commands::load_game() {
    std::string& file = g_.savegame_file;
    if (load_file_select(g_.settings, f_.frame_id(), file)) {
        // The whole file is read and checked before anything changes (and only once: the resume
        // takes it as read): a file that is no saved game is reported, and the game goes on.
        // The game in play goes once the saved game and its picture have loaded.
        if (prepare_resume(g_, file)) {
            close_browser();
            post_continue_game(g_, false);
            // The resume keeps this file as the saved game until the player picks another.
            return;
        }
        tell_saved_game_unusable();
    }
    file = kSaveGameFile;
}

void Commands::save_game() {
    if (!g_.jig || g_.jig->pmax <= 1) return;
    std::string& file = g_.savegame_file;
    file.clear();
    if (save_file_select(g_.settings, f_.frame_id(), file) && save_dt(g_, file)) g_.session.saved = 1;
    file = kSaveGameFile;
}

void Commands::piece_count(int v) {
    Settings& s = g_.settings;
    // A count the skin's display does not offer becomes the one it shows, so the display and
    // the next puzzle agree.
    const int answer = f_.skin_set_num(v);
    if (answer == s.piece_num) return;
    s.piece_num = answer;
    menu_state();
    if (g_.jig && g_.jig->pmax > 1)
        host().message_box(f_.frame_id(), tr("次回より有効となります。"), tr("設定"), MB_OK);
}

void Commands::stretch_size(int v) {
    Settings& s = g_.settings;
    const int answer = f_.skin_set_sz(v);
    if (answer == s.stretch_size) return;
    s.stretch_size = answer;
    menu_state();
    if (g_.jig && g_.jig->pmax > 1)
        host().message_box(f_.frame_id(), tr("次回より有効となります。"), tr("設定"), MB_OK);
}

void Commands::guide_mode(int guide) {
    Settings& s = g_.settings;
    s.guide = guide;
    if (!s.guide_window) {
        if (g_.guide && g_.guide->is_open()) g_.guide->close();
        if (g_.guide && !g_.picture_path.empty()) g_.guide->open();
        s.guide_window = 1;
    }
    menu_state();
}

void Commands::guide_off() {
    Settings& s = g_.settings;
    if (!s.guide_window) return;
    if (g_.guide && g_.guide->is_open()) g_.guide->close();
    s.guide_window = 0;
    s.guide = 0;
    menu_state();
}

void Commands::back_colour() {
    if (!backrgb(g_, true, true)) return;
    if (g_.win) g_.win->invalidate();
    g_.settings.back_type = BACK_COLOUR;
    menu_state();
}

void Commands::back_picture(int type) {
    close_browser();
    if (g_.browser) g_.browser->open("bkimg\\", PickMode::background);
    g_.settings.back_type = type;
    menu_state();
}

void Commands::backdrop(int id) {
    Settings& s = g_.settings;
    s.show_picture = id == IDM_BACK_IMG_OFF ? 0 : 1;
    s.show_picture_lines = id == IDM_BACK_IMG_LINE ? 1 : 0;
    rerender_background(g_);
    menu_state();
}

void Commands::add_tray() {
    if (!trays_possible(g_.settings)) {
        host().message_box(nullptr, tr("peltorc.txtのddraw行をTRUEにしてください。"), "pelto", MB_OK);
        return;
    }
    if (!g_.jig) {
        host().message_box(nullptr, tr("ゲーム開始前はトレイを追加できません。"), "pelto", MB_OK);
        return;
    }
    if (!f_.add_tray())
        host().message_box(nullptr, tr("これ以上のトレイは追加できません。"), "pelto", MB_OK);
}

PictureBrowser* Commands::browser_window() const {
    return g_.browser && g_.browser->exists() ? g_.browser : nullptr;
}

void Commands::close_browser() {
    if (g_.browser) g_.browser->close();
}

ClipSave Commands::clipboard_to_file(const std::string& folder, std::string& target) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    clip_error_ = 0;
    if (!host().clipboard_image(w, h, pixels)) return ClipSave::no_picture;
    if (w <= 0 || h <= 0 || w > kClipMaxSide || h > kClipMaxSide || pixels.size() != size_t(w) * size_t(h))
        return ClipSave::no_picture;
    BitMap bm(0, 1, 1, kMod, __LINE__);
    bm.replace_pixels(w, h, std::move(pixels));

    for (int n = 0; n < kPasteNames; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "paste_%d.bmp", n);
        std::string file = folder + "/" + name;
        // Any entry of that name is taken (a pipe of that name is never opened, which would wait).
        if (::access(resolve_path(file).c_str(), F_OK) == 0) continue;
        export_name_ = file;
        // A file that could not be written is not taken as the new picture.
        if (!export_bitmap(g_, export_name_, bm, 0, 0, 0, 0, &clip_error_)) return ClipSave::not_written;
        target = file;
        return ClipSave::saved;
    }
    return ClipSave::not_written;
}

bool Commands::clipboard_saved(ClipSave result, const std::string& folder) {
    if (result == ClipSave::saved) return true;
    if (result == ClipSave::no_picture) {
        host().message_box(f_.frame_id(), tr("クリップボードに画像がコピーされていません。"), tr("通知"), MB_OK);
    } else {
        // Nothing changes: the game in play (or the background) stays as it was.
        std::string text = tr("クリップボードの画像を保存できませんでした。\n（保存先 : ");
        text += folder;
        if (clip_error_ != 0) {
            text += " : ";
            text += write_error_text(clip_error_);
        }
        text += tr("）");
        host().message_box(f_.frame_id(), text, tr("pelto 通知"), MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

void Commands::clipboard_start() {
    std::string picture;
    const std::string& folder = g_.settings.picture_dir;
    if (!clipboard_saved(clipboard_to_file(folder, picture), folder)) return;
    close_browser();
    start_puzzle(picture);
}

void Commands::clipboard_back() {
    if (!clipboard_saved(clipboard_to_file("bkimg", g_.settings.back_img), "bkimg")) return;
    close_browser();
    g_.settings.back_type = BACK_TILED;
    backimg(g_, true);
    if (g_.win) g_.win->invalidate();
    menu_state();
}

void Commands::language(const std::string& setting) {
    g_.settings.language = setting;
    use_language(choose_language(setting, LocaleEnv::current()));
    f_.language_changed();
    menu_state();
}

void Commands::web_link(int n) {
    const std::string entry = web_entry_in_language(g_.settings.web[size_t(n)]);
    if (!host().shell_open(f_.frame_id(), web_target(entry)))
        host().message_box(f_.frame_id(), tr("ファイルを開けませんでした"), "pelto", MB_OK);
}

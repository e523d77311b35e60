// A game folder, a game with a recording board window, a scripted host and a recording frame,
// for the main window's commands.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

#include "graphics/bitmap.h"
#include "play/board.h"
#include "play/game.h"
#include "play/picture_browser.h"
#include "base/host.h"
#include "shell/commands.h"
#include "tests/unit/play/fake_board_window.h"

// Stands in for the platform host: it records every request and answers from fields that the test
// sets beforehand.
struct ScriptedHost : Host {
    struct Box {
        std::string text, caption;
        WindowId owner;
        unsigned type;
    };
    std::vector<Box> boxes;
    int answer = IDOK;  // what every message box answers (IDYES for questions when set)
    std::vector<FileDialogRequest> dialogs;
    // Each file dialog consumes the front answer. An empty queue and nullopt both return false and
    // leave the caller's path untouched.
    std::deque<std::optional<std::string>> dialog_answers;  // nullopt: cancelled
    // When set, the clipboard yields a picture of w times h pixels, all in clip_colour. The
    // product is taken in size_t.
    std::optional<std::pair<int, int>> clip_size;           // a clipboard picture of that size
    uint32_t clip_colour = 0x00336699;
    std::vector<std::string> opened;
    bool open_ok = true;
    // When unset, the colour chooser reports a cancel and leaves the colour unchanged.
    std::optional<uint32_t> chosen_colour;

    int message_box(WindowId owner, std::string_view t, std::string_view c, unsigned type) override {
        boxes.push_back({std::string(t), std::string(c), owner, type});
        return answer;
    }
    bool has_gui() const override { return true; }
    bool file_dialog(WindowId, const FileDialogRequest& r, std::string& path) override {
        dialogs.push_back(r);
        if (dialog_answers.empty()) return false;
        auto a = dialog_answers.front();
        dialog_answers.pop_front();
        if (!a) return false;
        path = *a;
        return true;
    }
    bool clipboard_image(int& w, int& h, std::vector<uint32_t>& px) override {
        if (!clip_size) return false;
        w = clip_size->first;
        h = clip_size->second;
        px.assign(size_t(w) * size_t(h), clip_colour);
        return true;
    }
    bool shell_open(WindowId, std::string_view target) override {
        opened.emplace_back(target);
        return open_ok;
    }
    bool choose_colour(WindowId, uint32_t& c) override {
        if (!chosen_colour) return false;
        c = *chosen_colour;
        return true;
    }
};

// frame_id and board_id return the addresses of two separate ints, so a test can tell which window
// owned a message box.
struct RecordingFrame : Frame {
    int frame_tag = 0, board_tag = 0;
    MenuMarks shown;
    int mark_updates = 0, closes = 0;
    WindowId frame_id() override { return &frame_tag; }
    WindowId board_id() override { return &board_tag; }
    void show_marks(const MenuMarks& m) override {
        shown = m;
        ++mark_updates;
    }
    void close_program() override { ++closes; }
    int language_changes = 0;
    void language_changed() override { ++language_changes; }
    // A skin's piece-count display: the counts it offers and the one it shows (none: no skin).
    std::vector<int> skin_nums;
    int skin_num_shown = 0;
    // With no skin every value is accepted. Otherwise a value that is not offered gives back the
    // one shown: with skin_nums {9, 12} and 12 shown, asking for 20 returns 12.
    int skin_set_num(int v) override {
        if (skin_nums.empty() || std::find(skin_nums.begin(), skin_nums.end(), v) != skin_nums.end()) return v;
        return skin_num_shown;
    }
};

// The picture browser: records what the commands ask of it.
struct RecordingBrowser : PictureBrowser {
    // Each entry is "open <folder> <caption>", "show", "hide" or "close", in call order.
    std::vector<std::string> calls;
    bool open_ = false;
    void open(const std::string& folder, PickMode mode) override {
        calls.push_back("open " + folder + " " + pick_caption(mode));
        open_ = true;
    }
    bool exists() const override { return open_; }
    void show() override { calls.push_back("show"); }
    void hide() override { calls.push_back("hide"); }
    void close() override {
        calls.push_back("close");
        open_ = false;
    }
    void mouse_out() override {}
};

// Counts opens and closes, and is_open follows the last of the two.
struct RecordingGuide : GuideWindow {
    bool open_ = false;
    int opens = 0, closes = 0;
    void open() override { open_ = true; ++opens; }
    void close() override { open_ = false; ++closes; }
    bool is_open() const override { return open_; }
    void repaint() override {}
};

// Each test runs inside its own temporary folder, so relative names such as data/pic.bmp and
// PIECE_000.BMP are created there and removed afterwards.
class ShellTest : public ::testing::Test {
protected:
    // The order matters: the host is installed before the Game is built, and Commands is made last
    // because it is given the Game and the frame.
    void SetUp() override {
        old_ = std::filesystem::current_path();
        char tmpl[] = "/tmp/pelto-shell-XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::filesystem::current_path(dir_);
        std::filesystem::create_directory("data");
        std::filesystem::create_directory("bkimg");
        // A 400 x 300 picture with detail everywhere.
        BitMap pic(0, 400, 300, "test", __LINE__);
        // Red follows x, green follows y and blue follows x^y. OR-ing 0x010101 keeps every channel
        // at least 1, so pixel (0, 0) is 0x010101 and no pixel is pure black.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                pic.row(y)[x] = uint32_t((x * 5) & 0xFF) << 16 | uint32_t((y * 3) & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF) | 0x010101;
        ASSERT_TRUE(bmpsave("data/pic.bmp", pic, 0, 0, 0, 0));
        s_.piece_num = 12;
        s_.stretch_size = 0;
        s_.collect_pictures = 0;
        s_.open_browser = 0;
        s_.desk_w = 1000;
        s_.desk_h = 800;
        s_.back_type = 243;
        s_.use_presenter = 0;
        s_.autosave = 0;
        s_.guide_window = 0;
        // The previous host is kept so that TearDown can put it back.
        prev_ = set_host(&host_);
        g_ = std::make_unique<Game>(s_, path_);
        g_->seed = 3;
        g_->win = &win_;
        g_->guide = &guide_;
        g_->browser = &browser_;
        commands_ = std::make_unique<Commands>(*g_, frame_);
    }
    // This is the reverse of SetUp: Commands goes before the Game it was built on, and the working
    // folder is restored before the temporary one is deleted.
    void TearDown() override {
        commands_.reset();
        g_.reset();
        set_host(prev_);
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

    // Starts again from a new folder and a new game, for tables of cases in one test.
    void fresh_fixture() {
        // Clears everything SetUp built. gtest will still call TearDown once more at the end, and
        // that call then cleans up the fixture made here.
        TearDown();
        s_ = Settings{};
        path_.clear();
        host_ = ScriptedHost{};
        win_ = FakeBoardWindow{};
        frame_ = RecordingFrame{};
        browser_ = RecordingBrowser{};
        guide_ = RecordingGuide{};
        SetUp();
    }

    // Creates the board with the picture and cuts every piece.
    void start_game(const std::string& picture = "data/pic.bmp") {
        // path_ is the string the Game was constructed with, and it is assigned before
        // board_create.
        path_ = picture;
        board_create(*g_, 1000, 800);
        // The board window's posted work is run before in_play is checked.
        run_posted();
        ASSERT_TRUE(g_->in_play());
    }
    void run_posted() {
        win_.run_posted(*g_);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& b : host_.boxes) t.push_back(b.text);
        return t;
    }

    std::filesystem::path old_;
    std::string dir_;
    Settings s_;
    std::string path_;
    ScriptedHost host_;
    Host* prev_ = nullptr;
    FakeBoardWindow win_;
    RecordingFrame frame_;
    RecordingBrowser browser_;
    RecordingGuide guide_;
    std::unique_ptr<Game> g_;
    std::unique_ptr<Commands> commands_;
};

// Width, height and the first stored pixel (bottom-left, 0x00RRGGBB) of a BMP file the export
// wrote; nullopt when the file is missing or not ours.
struct BmpInfo {
    int w = 0, h = 0;
    uint32_t bottom_left = 0;
    // The byte count of the whole file.
    uintmax_t size = 0;
};
inline std::optional<BmpInfo> read_bmp_info(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 54-byte header plus one 3-byte pixel needs at least 57 bytes.
    if (b.size() < 57 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    // Reads a little-endian 32-bit value. Width sits at offset 18 and height at offset 22.
    auto u32 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
    BmpInfo i;
    i.w = int(u32(18));
    i.h = int(u32(22));
    // Pixel bytes are stored blue, green, red, so the bytes 1E 14 0A give 0x0A141E.
    i.bottom_left = uint32_t(b[56]) << 16 | uint32_t(b[55]) << 8 | b[54];
    i.size = b.size();
    return i;
}

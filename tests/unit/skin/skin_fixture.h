// A game folder with a skin description and its pictures, a recording host and a recording main
// window, for the skin's tests.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/host.h"
#include "graphics/bitmap.h"
#include "skin/skin.h"
#include "tests/unit/common/temp_dir.h"

struct RecordingHost : Host {
    std::vector<std::string> texts, captions;
    int message_box(WindowId, std::string_view t, std::string_view c, unsigned) override {
        texts.emplace_back(t);
        captions.emplace_back(c);
        return IDOK;
    }
};

// Every line is 7 pixels per byte wide; the font is 12 pixels high with 2 pixels of leading.
struct RecordingSkinWindow : SkinWindow {
    Rect client{0, 0, 400, 300};
    std::vector<Rect> shown;
    int closes = 0, marks = 0;
    std::vector<int> commands;
    std::vector<Point> moves;
    void show_now(const Rect& r) override { shown.push_back(r); }
    void close_window() override { ++closes; }
    void post_command(int id) override { commands.push_back(id); }
    void move_by(int dx, int dy) override { moves.push_back(Point{dx, dy}); }
    void settings_changed() override { ++marks; }
    Rect client_rect() const override { return client; }
    int text_width(std::string_view line) const override { return 7 * int(line.size()); }
    int font_height() const override { return 12; }
    int external_leading() const override { return 2; }
};

// 0x00RRGGBB of every pixel of a picture, as a function of the point.
using Paint = std::function<uint32_t(int x, int y)>;

class SkinTest : public ::testing::Test {
public:
    void SetUp() override {
        prev_ = set_host(&host_);
        s_.skin = 1;
        s_.piece_num = 20;
        s_.stretch_size = 300;
    }
    void TearDown() override {
        skin_.reset();
        set_host(prev_);
    }
    // A new folder, skin, window and messages, for tables of cases in one test.
    void fresh() {
        skin_.reset();
        dir_ = std::make_unique<TempDir>();
        skin_ = std::make_unique<Skin>(s_);
        win_ = RecordingSkinWindow{};
        host_.texts.clear();
        host_.captions.clear();
    }

    // skin/<name>.bmp of w x h pixels.
    void picture(const std::string& name, int w, int h, const Paint& paint) {
        BitMap bm(0, w, h, "test", __LINE__);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bm.row(y)[x] = paint(x, y);
        std::filesystem::create_directories(*dir_ / "skin");
        ASSERT_TRUE(bmpsave(*dir_ / ("skin/" + name + ".bmp"), bm, 0, 0, 0, 0));
    }
    void picture(const std::string& name, int w, int h, uint32_t colour) {
        picture(name, w, h, [colour](int, int) { return colour; });
    }
    // The three pictures of a button, each of one colour.
    void button(const std::string& name, int w = 20, int h = 10) {
        picture(name + "_0", w, h, 0x000080);
        picture(name + "_1", w, h, 0x0000C0);
        picture(name + "_2", w, h, 0x0000F0);
    }
    // A 400 x 300 blue-grey background and a board rectangle.
    void background() { picture("win_0", 400, 300, [](int x, int y) { return uint32_t(0x203040 + (x % 7) + (y % 5) * 256); }); }
    void description(const std::string& text) { write_bytes(*dir_ / "SKIN/SKIN.TXT", text); }

    // Reads the description as the program does at start-up and attaches the recording window.
    bool start() {
        InFolder in(dir_->path());
        const bool on = skin_->start("SKIN\\SKIN.TXT");
        skin_->attach(&win_, 640, 480);
        return on;
    }
    uint32_t surface_pixel(int x, int y) const { return skin_->surface()->row(y)[x] & 0x00FFFFFF; }

protected:
    std::unique_ptr<TempDir> dir_ = std::make_unique<TempDir>();
    RecordingHost host_;
    Host* prev_ = nullptr;
    Settings s_;
    std::unique_ptr<Skin> skin_ = std::make_unique<Skin>(s_);
    RecordingSkinWindow win_;
};

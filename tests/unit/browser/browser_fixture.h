// A picture folder for the browser's tests, a host that records message boxes from any thread,
// a recording browser window, and picture makers.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "base/host.h"
#include "browser/view.h"
#include "graphics/bitmap.h"
#include "tests/unit/common/temp_dir.h"
#include "tests/unit/graphics/test_picture_util.h"

// Records message boxes; the loader asks from its own thread.
struct ThreadSafeHost : Host {
    struct Box { std::string text, caption; };
    int message_box(WindowId, std::string_view t, std::string_view c, unsigned) override {
        std::lock_guard<std::mutex> lock(mutex);
        boxes.push_back({std::string(t), std::string(c)});
        return IDOK;
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return boxes.size();
    }
    std::mutex mutex;
    std::vector<Box> boxes;
};

struct FakeViewWindow : ViewWindow {
    int invalidates = 0, view_ends = 0;
    std::vector<int> timers, killed;  // set_timer and kill_timer ids, in order
    std::vector<Point> menus;         // where "削除" was offered
    bool post_ok = true;
    void invalidate() override { ++invalidates; }
    void set_timer(int id, int) override { timers.push_back(id); }
    void kill_timer(int id) override { killed.push_back(id); }
    bool post_view_end() override {
        ++view_ends;
        return post_ok;
    }
    void delete_menu(Point p) override { menus.push_back(p); }
};

// Pixels that are never the browser's ground: every picture shows in its thumbnail.
inline void fill_pattern(BitMap& pic, uint32_t seed = 0) {
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            pic.row(y)[x] = (uint32_t((x * 7 + seed * 40) & 0x7F) << 16) | (uint32_t((y * 3) & 0x7F) << 8) | ((x ^ y ^ seed) & 0xFF);
}

// "" when a and b are equal, else where they first differ.
inline std::string first_difference(const BitMap& a, const BitMap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.row(y)[x] != b.row(y)[x]) return "at " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

class BrowserFolder : public ::testing::Test {
protected:
    void SetUp() override { prev_ = set_host(&host_); }
    void TearDown() override { set_host(prev_); }

    std::string folder() const { return tmp_.path() + "/"; }
    void touch(const std::string& name) { write_bytes(tmp_ / name, ""); }
    // A BMP picture whose pixels depend on seed, so thumbnails can be told apart.
    void write_bmp(const std::string& name, int w, int h, uint32_t seed = 0) {
        BitMap pic(0, w, h, "test", __LINE__);
        fill_pattern(pic, seed);
        ASSERT_TRUE(bmpsave(tmp_ / name, pic, 0, 0, 0, 0));
    }
    void write_jpeg(const std::string& name, int w, int h) {
        picture_test::JpegParams p;
        p.width = w;
        p.height = h;
        picture_test::write_file(tmp_ / name, picture_test::make_jpeg(p, picture_test::quadrants(w, h, 3, {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {120, 120, 20}})));
    }

    TempDir tmp_;
    std::filesystem::path dir_{tmp_.path()};
    ThreadSafeHost host_;
    Host* prev_ = nullptr;
};

// The loader thread and its hand-over: every picture of a folder arrives once, in order, with
// its path; broken pictures are skipped; closing waits for the picture being made only. These
// tests also run under ThreadSanitizer (README).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "browser/loader.h"
#include "browser/thumbnail.h"
#include "tests/unit/browser/browser_fixture.h"

namespace {
using namespace std::chrono_literals;

// Polls like the browser's timer until the loader has finished; the thumbnails' paths in order.
std::vector<std::string> poll_all(Loader& l, std::vector<std::unique_ptr<BitMap>>* thumbs = nullptr) {
    std::vector<std::string> paths;
    for (int i = 0; i < 20000; ++i) {
        auto t = std::make_unique<BitMap>(0, 80, 80, "test", __LINE__);
        std::string p;
        const Loader::Poll r = l.poll(*t, p);
        if (r == Loader::Poll::finished) return paths;
        if (r == Loader::Poll::thumbnail) {
            paths.push_back(p);
            if (thumbs) thumbs->push_back(std::move(t));
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
    ADD_FAILURE() << "the loader never finished";
    return paths;
}
}  // namespace

using LoaderTest = BrowserFolder;

TEST_F(LoaderTest, FoldersOfThreeTwelveAndNonePicturesArriveInOrderWithTheirPaths) {
    for (int n : {3, 12, 0}) {
        TempDir sub;
        for (int i = 0; i < n; ++i) {
            BitMap pic(0, 30 + i, 20, "test", __LINE__);
            fill_pattern(pic, uint32_t(i));
            ASSERT_TRUE(bmpsave(sub / ("p" + std::string(1, char('a' + i)) + ".bmp"), pic, 0, 0, 0, 0));
        }
        Loader l;
        l.start(sub.path() + "/");
        std::vector<std::unique_ptr<BitMap>> thumbs;
        const std::vector<std::string> got = poll_all(l, &thumbs);
        ASSERT_EQ(got.size(), size_t(n));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(got[size_t(i)], sub.path() + "/p" + std::string(1, char('a' + i)) + ".bmp");
            // Each thumbnail is its own picture's.
            BitMap pic(0, 30 + i, 20, "test", __LINE__);
            fill_pattern(pic, uint32_t(i));
            BitMap want(0, 80, 80, "test", __LINE__);
            make_thumbnail(pic, want);
            EXPECT_EQ(first_difference(*thumbs[size_t(i)], want), "") << i;
        }
        EXPECT_FALSE(l.running());
        EXPECT_TRUE(l.finished());
    }
}

TEST_F(LoaderTest, BrokenPicturesAreSkippedQuietly) {
    write_bmp("a.bmp", 20, 20);
    write_bytes(tmp_ / "b.bmp", "BM broken");
    touch("c.jpg");
    write_jpeg("d.jpg", 64, 48);
    std::filesystem::create_directory(dir_ / "e.bmp");
    write_bmp("f.bmp", 20, 20);
    Loader l;
    l.start(folder());
    EXPECT_EQ(poll_all(l), (std::vector<std::string>{folder() + "a.bmp", folder() + "d.jpg", folder() + "f.bmp"}));
    EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(LoaderTest, AThousandAndFivePicturesGiveAThousandThumbnailsAndOneMessage) {
    write_bmp("one.bmp", 8, 8);
    for (int i = 0; i < 1005; ++i) std::filesystem::copy_file(dir_ / "one.bmp", dir_ / ("p" + std::to_string(i) + ".bmp"));
    std::filesystem::remove(dir_ / "one.bmp");
    Loader l;
    l.start(folder());
    EXPECT_EQ(poll_all(l).size(), 1000u);
    ASSERT_EQ(host_.count(), 1u);
    EXPECT_EQ(host_.boxes[0].text, "1000個以上のファイルは無視します。");
}

// A picture that takes as long as the test wants: closing during its decoding waits for it,
// and no further picture is read.
TEST_F(LoaderTest, ClosingDuringADecodeWaitsForThatPictureOnly) {
    for (const char* n : {"a.bmp", "b.bmp", "c.bmp"}) write_bmp(n, 10, 10);
    std::mutex m;
    std::condition_variable cv;
    bool in_decode = false, let_go = false;
    std::atomic<int> loads{0};
    Loader l([&](const std::string& path, BitMap& out) {
        ++loads;
        {
            std::unique_lock<std::mutex> lock(m);
            in_decode = true;
            cv.notify_all();
            cv.wait(lock, [&] { return let_go; });
        }
        return load_thumbnail_picture(path, out);
    });
    l.start(folder());
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return in_decode; });
    }
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        l.close();
        closed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(closed) << "the close did not wait for the picture being decoded";
    {
        std::lock_guard<std::mutex> lock(m);
        let_go = true;
        cv.notify_all();
    }
    closer.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(loads.load(), 1);
    EXPECT_FALSE(l.running());
}

TEST_F(LoaderTest, ClosingAfterTheLastPictureEndsTheThread) {
    write_bmp("a.bmp", 10, 10);
    for (int polls : {0, 1, 2}) {  // hand-overs taken before the close
        Loader l;
        l.start(folder());
        for (int i = 0; i < polls;) {
            BitMap t(0, 80, 80, "test", __LINE__);
            std::string p;
            if (l.poll(t, p) == Loader::Poll::nothing) std::this_thread::sleep_for(1ms);
            else ++i;
        }
        l.close();
        EXPECT_FALSE(l.running()) << polls;
    }
}

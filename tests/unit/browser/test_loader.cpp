// The loader thread and its hand-over: every picture of a folder arrives once, in order, with
// its path; broken pictures are skipped; the worker runs ahead by its ring of slots and no
// further; a slot is filled again only after its thumbnail was copied; closing cancels the
// picture being read. These tests also run under ThreadSanitizer (README, test.sh).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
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

// Closing while a picture is read cancels it: the load is told to stop, the close does not wait
// for the picture's end, and no further picture is read.
TEST_F(LoaderTest, ClosingCancelsThePictureBeingReadAndReadsNoOther) {
    for (const char* n : {"a.bmp", "b.bmp", "c.bmp"}) write_bmp(n, 10, 10);
    std::atomic<int> loads{0};
    std::atomic<bool> saw_cancel{false};
    Loader l([&](const std::string&, BitMap&, const std::atomic<bool>& cancel) {
        ++loads;
        // A picture that would take ten seconds unless cancelled.
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!cancel && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
        saw_cancel = cancel.load();
        return false;
    });
    l.start(folder());
    while (loads == 0) std::this_thread::sleep_for(1ms);
    const auto t0 = std::chrono::steady_clock::now();
    l.close();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s) << "the close waited for the whole picture";
    EXPECT_TRUE(saw_cancel);
    EXPECT_EQ(loads.load(), 1);
    EXPECT_FALSE(l.running());
    EXPECT_TRUE(l.finished());
}

namespace {
// A folder of pictures whose loads the test can watch: how many began, and each picture held
// while held(path) is true (or until the loader cancels it).
struct WatchedLoad {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> begun;
    std::function<bool(const std::string&)> held = [](const std::string&) { return false; };

    PictureLoad load() {
        return [this](const std::string& path, BitMap& out, const std::atomic<bool>& cancel) {
            {
                std::lock_guard<std::mutex> lock(m);
                begun.push_back(path);
                cv.notify_all();
            }
            while (held(path) && !cancel) std::this_thread::sleep_for(1ms);
            return load_thumbnail_picture(path, out);
        };
    }
    // Waits up to limit for n loads to have begun.
    bool wait_begun(size_t n, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, limit, [&] { return begun.size() >= n; });
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(m);
        return begun.size();
    }
};
}  // namespace

// The worker fills the whole ring while nobody polls, and no more: the next picture waits for a
// free slot. Then the thumbnails come in their order.
TEST_F(LoaderTest, TheWorkerRunsAheadByTheRingAndNoFurther) {
    for (int i = 0; i < kLoaderQueue + 2; ++i) write_bmp("p" + std::to_string(i) + ".bmp", 30, 20, uint32_t(i));
    WatchedLoad watch;
    Loader l(watch.load());
    l.start(folder());
    ASSERT_TRUE(watch.wait_begun(size_t(kLoaderQueue), 10s)) << "the worker did not run ahead";
    EXPECT_FALSE(watch.wait_begun(size_t(kLoaderQueue) + 1, 300ms)) << "the worker read beyond the ring";
    std::vector<std::string> want;
    for (int i = 0; i < kLoaderQueue + 2; ++i) want.push_back(folder() + "p" + std::to_string(i) + ".bmp");
    EXPECT_EQ(poll_all(l), want);
}

// A slot stays the browser's until its thumbnail is copied out: while the first hand-over is
// under way with the ring full, the worker reads no further picture, and every thumbnail is its
// own path's picture.
TEST_F(LoaderTest, AThumbnailIsCopiedBeforeItsSlotIsFilledAgain) {
    const int n = kLoaderQueue + 2;
    for (int i = 0; i < n; ++i) write_bmp("p" + std::to_string(i) + ".bmp", 30, 20, uint32_t(i * 3));
    WatchedLoad watch;
    Loader l(watch.load());
    bool first = true, read_during_copy = false;
    l.set_before_copy([&] {
        if (!first) return;
        first = false;
        // The ring is full once the worker has begun every picture it can hold; a worker let go
        // too early begins the next one now, into the slot being copied.
        ASSERT_TRUE(watch.wait_begun(size_t(kLoaderQueue), 10s));
        read_during_copy = watch.wait_begun(size_t(kLoaderQueue) + 1, 1000ms);
        if (read_during_copy) std::this_thread::sleep_for(100ms);  // lets it overwrite the slot
    });
    l.start(folder());
    std::vector<std::unique_ptr<BitMap>> thumbs;
    const std::vector<std::string> got = poll_all(l, &thumbs);
    EXPECT_FALSE(read_during_copy) << "the worker went on before the thumbnail was copied";
    ASSERT_EQ(got.size(), size_t(n));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(got[size_t(i)], folder() + "p" + std::to_string(i) + ".bmp");
        BitMap pic(0, 30, 20, "test", __LINE__);
        fill_pattern(pic, uint32_t(i * 3));
        BitMap want(0, 80, 80, "test", __LINE__);
        make_thumbnail(pic, want);
        EXPECT_EQ(first_difference(*thumbs[size_t(i)], want), "") << "thumbnail " << i;
    }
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

// The thumbnail loader: the game's one worker thread. It lists the pictures of a folder, sorts
// them and makes their 80 x 80 thumbnails one after another, running ahead of the browser by up
// to kLoaderQueue thumbnails. They are handed over through a ring of kLoaderQueue slots under two
// counting semaphores:
//   go    (starts at kLoaderQueue)  a slot is free: the loader takes go before it reads the next
//                                   picture, and looks at the stop flag after each take;
//   ready (starts at 0)             a slot is filled: with a thumbnail, or with the end mark that
//                                   follows the last one.
// A slot belongs to the loader from taking go to releasing ready, and to the browser from taking
// ready to releasing go, which it does only after it has copied the thumbnail out. Both sides go
// round the ring in the same order, so each knows its next slot without asking the other; go
// stays within 0..kLoaderQueue (plus the one release that wakes the worker to stop) and ready
// within 0..kLoaderQueue.
//
// The loader keeps its own list of paths and hands each thumbnail over with its path: the
// browser's lists (which the player may shorten by deleting) are never read by the loader, and a
// picture that cannot be read is skipped without leaving a gap between thumbnails and paths.
//
// Closing does not wait for the picture being decoded: the cancel flag handed to the picture
// load stops the decoders between rows, so the worker ends within a row of any picture.
//
// Threads: start, poll, close, finished and the destructor belong to the GUI thread; the worker
// only runs the loop in loader.cpp, at a lower priority (nice) than the game. The worker writes
// no trace lines; the host runs its one message box (more than 1000 pictures) on the GUI thread,
// which serves it while it waits for the worker.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "graphics/bitmap.h"

// Reads the picture at path into out; false when it cannot be read (the path is skipped). When
// cancel becomes true (the loader is closing), it should stop soon and return false.
using PictureLoad = std::function<bool(const std::string& path, BitMap& out, const std::atomic<bool>& cancel)>;

// How many thumbnails the worker may make before the browser takes them.
inline constexpr int kLoaderQueue = 4;

class Loader {
public:
    // load reads each picture (load_thumbnail_picture when empty).
    explicit Loader(PictureLoad load = {});
    ~Loader();  // closes
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // Starts the worker on folder (ending in a separator) with an empty ring.
    void start(const std::string& folder);

    enum class Poll { nothing, thumbnail, finished };
    // Takes the next handed-over thumbnail without waiting; called again, the one after it.
    // thumbnail: its copy is in thumb (80 x 80) and its path in path, and its slot is free for
    // the worker again. finished: no more will come; the worker has ended. nothing: not ready
    // yet, or no worker.
    Poll poll(BitMap& thumb, std::string& path);

    // Ends the worker: cancels the picture it is reading, stops it and waits for its end (a row
    // of decoding at most). Thumbnails not yet taken are dropped. Nothing happens without a
    // worker.
    void close();

    bool running() const { return thread_.joinable(); }
    // No more thumbnails will come: poll gave finished, or the loader was closed.
    bool finished() const { return finished_; }

    // For tests: runs in poll after a filled slot was taken and before its thumbnail is copied.
    void set_before_copy(std::function<void()> f) { before_copy_ = std::move(f); }

private:
    struct Slot {
        Slot();
        BitMap thumb;
        std::string path;
        bool end = false;  // the end mark: no thumbnail, nothing follows
    };
    void run(std::string folder);
    // Waits for the worker's last step, serving the host's requests from it, and joins it.
    void end_worker();

    PictureLoad load_;
    std::vector<std::unique_ptr<Slot>> slots_;
    size_t next_taken_ = 0;  // the browser's next slot (the worker keeps its own)
    std::counting_semaphore<kLoaderQueue + 1> go_{kLoaderQueue};
    std::counting_semaphore<kLoaderQueue> ready_{0};
    std::binary_semaphore done_{0};  // the worker has ended
    std::atomic<int> stop_{0};
    std::atomic<bool> cancel_{false};
    bool finished_ = false;
    std::function<void()> before_copy_;
    std::thread thread_;
};

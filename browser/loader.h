// The thumbnail loader: the game's one worker thread. It lists the pictures of a folder, sorts
// them and makes one 80 x 80 thumbnail at a time, handing each to the browser through one
// scratch thumbnail under two semaphores:
//   go    (starts at 1)  the loader may make the next thumbnail, or must look at the stop flag;
//   ready (starts at 0)  a thumbnail is ready, or the loader has finished.
// The scratch thumbnail belongs to the loader from taking go to releasing ready, and to the
// browser from taking ready to releasing go, so both semaphores stay at 0 or 1.
//
// The loader keeps its own list of paths and hands each thumbnail over with its path: the
// browser's lists (which the player may shorten by deleting) are never read by the loader, and a
// picture that cannot be read is skipped without leaving a gap between thumbnails and paths.
//
// Threads: start, poll, close and the destructor belong to the GUI thread; the worker only runs
// the loop in loader.cpp. The worker writes no trace lines; the host runs its one message box
// (more than 1000 pictures) on the GUI thread, which serves it while it waits for the worker.
#pragma once
#include <atomic>
#include <functional>
#include <semaphore>
#include <string>
#include <thread>

#include "graphics/bitmap.h"

// Reads the picture at path into out; false when it cannot be read (the path is skipped).
using PictureLoad = std::function<bool(const std::string& path, BitMap& out)>;

class Loader {
public:
    // load reads each picture (load_thumbnail_picture when empty).
    explicit Loader(PictureLoad load = {});
    ~Loader();  // closes
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // Starts the worker on folder (ending in a separator) with both flags clear.
    void start(const std::string& folder);

    enum class Poll { nothing, thumbnail, finished };
    // Looks for a handed-over thumbnail without waiting. thumbnail: its copy is in thumb (80 x
    // 80) and its path in path, and the worker goes on with the next one. finished: no more will
    // come; the worker has been stopped and has ended. nothing: not ready yet, or no worker.
    Poll poll(BitMap& thumb, std::string& path);

    // Ends the worker: waits for the picture it is making (that one only), then stops it and
    // waits for its end. Nothing happens without a worker.
    void close();

    bool running() const { return thread_.joinable(); }
    // No more thumbnails will come (may be read at any time; a stale value only delays).
    bool finished() const { return finished_.load(std::memory_order_acquire) != 0; }

private:
    void run(std::string folder);
    // Takes ready, serving the host's requests from the worker while waiting.
    void wait_ready();
    // After taking ready: sets the stop flag, lets the worker run once more and waits for its end.
    void stop();

    PictureLoad load_;
    BitMap scratch_;
    std::string scratch_path_;
    std::binary_semaphore go_{1}, ready_{0};
    std::atomic<int> stop_{0}, finished_{0};
    std::thread thread_;
};

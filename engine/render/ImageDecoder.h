// ImageDecoder: decodes image files into ARGB8888 surfaces on a worker thread, so that the
// images a screen will need are ready before the screen is built. TextureCache owns one and
// feeds it through TextureCache::preload; nothing else needs it.
//
// Jobs are full paths, decoded one after another in the order they were queued, each with the
// fit its texture is drawn at (see ImageReduction.h: the pixels are reduced on the worker too,
// so that a preload waiting to be taken holds no more than the texture will). The worker
// runs only while jobs are waiting and ends when the queue is empty. Failures are kept as
// text and handed back with the job, so that the thread that takes it logs them. A decoder
// without a worker (a platform without threads) queues nothing: every image is then decoded
// on the thread that asks for it, when it asks.
#pragma once

#include "engine/platform/Threads.h"
#include "engine/render/ImageReduction.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

struct SDL_Surface;

namespace engine {

/// Decodes `fullPath` (PNG or JPEG) into an ARGB8888 surface the caller frees. Null on
/// failure, with the reason in `error`. Safe on any thread once SDL_image is initialised.
SDL_Surface* decodeImageFile(const std::string& fullPath, std::string& error);

class ImageDecoder {
public:
    /// What take() found for a path.
    enum class Outcome {
        NotQueued, ///< not decoded ahead (never queued, taken, or not started): decode it now
        Decoded,   ///< `kept` holds the pixels, now the caller's
        Failed,    ///< decoding failed; `error` says why
    };

    /// `useWorker` false: enqueue() does nothing and take() always reports NotQueued.
    explicit ImageDecoder(bool useWorker = kThreadsAvailable) : useWorker_(useWorker) {}
    ~ImageDecoder();
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    /// Queues `fullPath` for the worker, to be kept for drawing at `fit` (keepForDrawing); a
    /// path already queued or decoded is not queued twice. Starts the worker if it is idle.
    void enqueue(const std::string& fullPath, float fit = 1);
    /// The result for `fullPath`, handed over once. A job the worker is decoding is waited
    /// for; a job still waiting in the queue is dropped from it and reported NotQueued, since
    /// the caller decoding it at once is sooner than the worker reaching it. A result kept for
    /// another fit than `fit` is freed and reported NotQueued too.
    Outcome take(const std::string& fullPath, float fit, KeptPixels& kept, std::string& error);
    /// Waits until the worker has decoded every waiting job.
    void waitUntilIdle();
    /// Forgets the job for `fullPath`: not decoded if still waiting, its pixels freed if
    /// decoded (after the decoding if it is under way).
    void drop(const std::string& fullPath);
    /// Jobs waiting, being decoded, or decoded and not yet taken.
    std::size_t size() const;
    /// Drops the waiting jobs and every result not taken, after the job being decoded ends.
    void clear();

private:
    struct Job {
        std::string path;
        float fit = 1;
    };
    struct Result {
        KeptPixels kept;
        float fit = 1;
        std::string error;
    };
    void work();
    /// Removes the result for `fullPath` into `result` (waiting for a decoding under way), or
    /// drops the job from the queue and returns false.
    bool takeResult(const std::string& fullPath, Result& result);

    mutable std::mutex mutex_;
    std::condition_variable finished_;
    std::deque<Job> waiting_;
    std::string decoding_; ///< Path the worker is decoding now, or empty.
    std::unordered_map<std::string, Result> results_;
    std::thread worker_;
    bool working_ = false; ///< The worker thread is running (it may be about to end).
    bool useWorker_ = true;
};

} // namespace engine

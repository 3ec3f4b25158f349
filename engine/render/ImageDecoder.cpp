#include "engine/render/ImageDecoder.h"

#include "engine/render/ImageSize.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace engine {

namespace {

/// Why an image of `width` x `height` is not loaded; empty when it may be.
std::string sizeProblem(const std::string& fullPath, int width, int height) {
    const int limit = maxImageSide();
    if (width <= limit && height <= limit) return {};
    return "image too large: " + fullPath + " (" + std::to_string(width) + " x " +
           std::to_string(height) + " pixels; at most " + std::to_string(limit) + " on a side)";
}

} // namespace

SDL_Surface* decodeImageFile(const std::string& fullPath, std::string& error) {
    // Refused from the header, before the pixels are allocated; formats without a header we
    // read are checked once decoded.
    int width = 0, height = 0;
    if (readImageSize(fullPath, width, height) &&
        !(error = sizeProblem(fullPath, width, height)).empty())
        return nullptr;
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        error = std::string("cannot read image ") + fullPath + ": " + IMG_GetError();
        return nullptr;
    }
    if (!(error = sizeProblem(fullPath, loaded->w, loaded->h)).empty()) {
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) error = std::string("cannot convert image ") + fullPath + ": " + SDL_GetError();
    return argb;
}

ImageDecoder::~ImageDecoder() {
    clear();
    if (worker_.joinable()) worker_.join();
}

void ImageDecoder::enqueue(const std::string& fullPath, float fit) {
    if (!useWorker_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (decoding_ == fullPath || results_.count(fullPath) ||
        std::find_if(waiting_.begin(), waiting_.end(),
                     [&](const Job& job) { return job.path == fullPath; }) != waiting_.end())
        return;
    waiting_.push_back(Job{fullPath, fit});
    if (working_) return;
    // A worker that has ended let go of the mutex for good, so it can be joined under it.
    if (worker_.joinable()) worker_.join();
    // The first decode from another thread must not race SDL_image's own lazy set-up.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    working_ = true;
    worker_ = std::thread([this] { work(); });
}

void ImageDecoder::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!waiting_.empty()) {
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        decoding_ = job.path;
        lock.unlock();
        Result result;
        result.fit = job.fit;
        result.kept = keepForDrawing(decodeImageFile(job.path, result.error), job.fit);
        if (!result.kept.pixels && result.error.empty())
            result.error = "cannot reduce image " + job.path + ": " + SDL_GetError();
        lock.lock();
        results_[job.path] = std::move(result);
        decoding_.clear();
        finished_.notify_all();
    }
    working_ = false;
    lock.unlock();
    // SDL keeps its error text per thread; a thread SDL did not start frees it itself.
    SDL_TLSCleanup();
}

ImageDecoder::Outcome ImageDecoder::take(const std::string& fullPath, float fit, KeptPixels& kept,
                                         std::string& error) {
    kept = KeptPixels{};
    Result result;
    if (!takeResult(fullPath, result)) return Outcome::NotQueued;
    if (result.kept.pixels && result.fit != fit) {
        SDL_FreeSurface(result.kept.pixels);
        return Outcome::NotQueued;
    }
    kept = result.kept;
    error = std::move(result.error);
    return kept.pixels ? Outcome::Decoded : Outcome::Failed;
}

bool ImageDecoder::takeResult(const std::string& fullPath, Result& result) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return decoding_ != fullPath; });
    auto done = results_.find(fullPath);
    if (done == results_.end()) {
        // A job still waiting is dropped: decoding it now beats waiting for the jobs before it.
        if (auto queued = std::find_if(waiting_.begin(), waiting_.end(),
                                       [&](const Job& job) { return job.path == fullPath; });
            queued != waiting_.end())
            waiting_.erase(queued);
        return false;
    }
    result = std::move(done->second);
    results_.erase(done);
    return true;
}

void ImageDecoder::drop(const std::string& fullPath) {
    Result result;
    if (takeResult(fullPath, result) && result.kept.pixels) SDL_FreeSurface(result.kept.pixels);
}

std::size_t ImageDecoder::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_.size() + results_.size() + (decoding_.empty() ? 0 : 1);
}

void ImageDecoder::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return waiting_.empty() && decoding_.empty(); });
}

void ImageDecoder::clear() {
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_.clear();
    finished_.wait(lock, [&] { return decoding_.empty(); });
    for (auto& entry : results_)
        SDL_FreeSurface(entry.second.kept.pixels);
    results_.clear();
}

} // namespace engine

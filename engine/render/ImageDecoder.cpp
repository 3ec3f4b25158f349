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

void ImageDecoder::enqueue(const std::string& fullPath) {
    if (!useWorker_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (decoding_ == fullPath || results_.count(fullPath) ||
        std::find(waiting_.begin(), waiting_.end(), fullPath) != waiting_.end())
        return;
    waiting_.push_back(fullPath);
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
        decoding_ = std::move(waiting_.front());
        waiting_.pop_front();
        const std::string path = decoding_;
        lock.unlock();
        Result result;
        result.pixels = decodeImageFile(path, result.error);
        lock.lock();
        results_[path] = std::move(result);
        decoding_.clear();
        finished_.notify_all();
    }
    working_ = false;
    lock.unlock();
    // SDL keeps its error text per thread; a thread SDL did not start frees it itself.
    SDL_TLSCleanup();
}

ImageDecoder::Outcome ImageDecoder::take(const std::string& fullPath, SDL_Surface*& pixels,
                                         std::string& error) {
    pixels = nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return decoding_ != fullPath; });
    auto done = results_.find(fullPath);
    if (done == results_.end()) {
        // A job still waiting is dropped: decoding it now beats waiting for the jobs before it.
        if (auto queued = std::find(waiting_.begin(), waiting_.end(), fullPath);
            queued != waiting_.end())
            waiting_.erase(queued);
        return Outcome::NotQueued;
    }
    pixels = done->second.pixels;
    error = std::move(done->second.error);
    results_.erase(done);
    return pixels ? Outcome::Decoded : Outcome::Failed;
}

void ImageDecoder::drop(const std::string& fullPath) {
    SDL_Surface* pixels = nullptr;
    std::string ignored;
    if (take(fullPath, pixels, ignored) == Outcome::Decoded) SDL_FreeSurface(pixels);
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
        SDL_FreeSurface(entry.second.pixels);
    results_.clear();
}

} // namespace engine

/*
 * Holds back preloads and music whose files are still on their way. Those calls first ask the
 * page's loader about the file, and a held one is kept by name until packageArrived() asks again.
 * Music has one slot for a preload and one for a play, so a newer held name replaces the older;
 * effect preloads queue up.
 */
#include "host/web/ArrivingAudio.h"

#include "engine/platform/Files.h"

#include <emscripten.h>

#include <algorithm>
#include <utility>

namespace web {

namespace {

/// True while the file `name` (a search-path name) waits for its package; asks the loader to
/// fetch that package next.
bool waitsForPackage(const std::string& name) {
    const std::string path = engine::Files::getInstance().fullPathForFilename(name);
    // A name that resolves to no path is not held; the wrapped player gets the call.
    if (path.empty()) return false;
    return EM_ASM_INT(
               {
                   const loader = Module.velvaneLoader;
                   const path = UTF8ToString($0);
                   if (!loader || !loader.isPending(path)) return 0;
                   loader.wantFile(path);
                   return 1;
               },
               path.c_str()) != 0;
}

} // namespace

ArrivingAudio::ArrivingAudio(std::unique_ptr<engine::AudioPlayer> inner)
    : inner_(std::move(inner)) {}

void ArrivingAudio::preloadMusic(const std::string& name) {
    if (waitsForPackage(name))
        heldMusicPreload_ = name;
    else
        inner_->preloadMusic(name);
}

void ArrivingAudio::preloadEffect(const std::string& name) {
    if (waitsForPackage(name))
        heldEffectPreloads_.push_back(name);
    else
        inner_->preloadEffect(name);
}

void ArrivingAudio::playMusic(const std::string& name, bool loop) {
    if (waitsForPackage(name)) {
        inner_->stopMusic();
        heldPlay_ = name;
        heldLoop_ = loop;
        return;
    }
    // Without this, an older held track would replace this one once its package came in.
    heldPlay_.clear();
    inner_->playMusic(name, loop);
}

void ArrivingAudio::stopMusic() {
    heldPlay_.clear();
    inner_->stopMusic();
}

void ArrivingAudio::packageArrived() {
    if (!heldMusicPreload_.empty() && !waitsForPackage(heldMusicPreload_)) {
        inner_->preloadMusic(heldMusicPreload_);
        heldMusicPreload_.clear();
    }
    // Waiting names go to the front, arrived ones to the back, both in their old order: with only
    // b in, a, b, c becomes a, c, b, and b is preloaded and erased.
    const auto arrived =
        std::stable_partition(heldEffectPreloads_.begin(), heldEffectPreloads_.end(),
                              [](const std::string& name) { return waitsForPackage(name); });
    for (auto it = arrived; it != heldEffectPreloads_.end(); ++it)
        inner_->preloadEffect(*it);
    heldEffectPreloads_.erase(arrived, heldEffectPreloads_.end());
    if (!heldPlay_.empty() && !waitsForPackage(heldPlay_)) {
        const std::string name = std::exchange(heldPlay_, std::string());
        inner_->playMusic(name, heldLoop_);
    }
}

} // namespace web

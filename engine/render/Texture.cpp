/*
 * Turns image names into shared textures and holds each texture's pixels only as long as they are
 * needed. A name is resolved to a file, plain or doubled, then its pixels come from the
 * ahead-of-time decoder or straight from disk, and the resulting texture is kept under the file's
 * full path. The SDL texture is made later, at the first bind, after which pixels that can be made
 * again are freed. Unloading a texture leaves the object in place, so pointers to it stay valid
 * and the next bind fetches the pixels again. Shortcuts from names to textures are marked with a
 * generation number and dropped together when a lookup could give another result.
 */
#include "engine/render/Texture.h"

#include "engine/core/Director.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/ImageReduction.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace engine {

namespace {

/// Every live texture, so that a renderer going away can clear the SDL textures it owned
/// (SDL frees them with the renderer). Never destroyed: textures may outlive static objects.
std::unordered_set<Texture*>& liveTextures() {
    static auto* textures = new std::unordered_set<Texture*>();
    return *textures;
}

/// Whether every pixel's alpha is 255 (opaque), and whether every one is 0 (invisible).
struct Coverage {
    bool opaque = true;
    bool invisible = true;
};

// Scans rows until both answers are settled: a pixel of alpha 0xFF rules out invisible, one of 0
// rules out opaque, and one of 0x80 rules out both and ends the scan. A surface that cannot be
// locked or has no pixels counts as neither, so nothing is skipped on a guess.
Coverage coverageOf(SDL_Surface* argb) {
    if (SDL_MUSTLOCK(argb) && SDL_LockSurface(argb) != 0) return {false, false};
    Coverage coverage;
    for (int y = 0; y < argb->h && (coverage.opaque || coverage.invisible); ++y) {
        // Rows are stepped in bytes by the pitch, which may be larger than four times the width.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          std::size_t(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const Uint32 alpha = row[x] >> 24;
            if (alpha != 0xFF) coverage.opaque = false;
            if (alpha != 0) coverage.invisible = false;
            if (!coverage.opaque && !coverage.invisible) break;
        }
    }
    if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
    if (argb->w <= 0 || argb->h <= 0) coverage = {false, false};
    return coverage;
}

/// Loads an image file as an ARGB8888 surface; null with a log line on failure.
SDL_Surface* loadArgb(const std::string& fullPath) {
    std::string error;
    SDL_Surface* argb = decodeImageFile(fullPath, error);
    if (!argb) Log::print("%s", error.c_str());
    return argb;
}

} // namespace

// Takes over the surface, which the texture frees from then on. The serial is used up even when
// the surface is null, so no two textures share one. Only a texture that got its pixels is
// registered as live; the destructor's erase does no harm for the others.
bool Texture::adopt(SDL_Surface* argb) {
    static std::uint64_t nextSerial = 1;
    serial_ = nextSerial++;
    if (!argb) return false;
    pixels_ = argb;
    width_ = imageWidth_ = argb->w;
    height_ = imageHeight_ = argb->h;
    const Coverage coverage = coverageOf(argb);
    opaque_ = coverage.opaque;
    invisible_ = coverage.invisible;
    liveTextures().insert(this);
    return true;
}

// Converts into a new surface, so the caller still owns the one passed in. With no way to remake
// them, the pixels stay in memory after the upload and unload() refuses to drop them.
Texture* Texture::createFromSurface(SDL_Surface* surface, const std::string& key) {
    if (!surface) return nullptr;
    auto* texture = new (std::nothrow) Texture();
    if (!texture) return nullptr;
    texture->path_ = key;
    if (!texture->adopt(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0))) {
        Log::print("cannot copy the pixels of %s: %s", key.c_str(), SDL_GetError());
        delete texture;
        return nullptr;
    }
    return texture;
}

// Owns the surface from the call on, also on failure: in any format but ARGB8888 it is freed here,
// so the caller must not touch it after a null result.
Texture* Texture::createAdopting(SDL_Surface* argb, const std::string& key) {
    if (!argb) return nullptr;
    auto* texture = new (std::nothrow) Texture();
    if (!texture || argb->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_FreeSurface(argb);
        delete texture;
        return nullptr;
    }
    texture->path_ = key;
    texture->adopt(argb);
    return texture;
}

Texture* Texture::createRemakable(SDL_Surface* argb, const std::string& key, Remake remake) {
    Texture* texture = createAdopting(argb, key);
    if (!texture) return nullptr;
    // Set only after the coverage is known. An invisible texture keeps its size and flags without
    // pixels, and bind() returns before it would remake them.
    texture->remake_ = std::move(remake);
    // Nothing of an invisible texture is ever drawn: its pixels can go now.
    if (texture->invisible_ && texture->remake_) {
        SDL_FreeSurface(texture->pixels_);
        texture->pixels_ = nullptr;
    }
    return texture;
}

Texture* Texture::createFromFile(const std::string& fullPath) {
    return createFromFilePixels(keepForDrawing(loadArgb(fullPath), 1), fullPath, 1);
}

// Null pixels give a null texture. The fit is captured by value, so pixels made again get the
// reduction of the first load even if the view's scale has changed since.
Texture* Texture::createFromFilePixels(KeptPixels kept, const std::string& fullPath, float fit,
                                       int density) {
    // The file can be read again: its pixels go once uploaded, and come back from a preload
    // or the file, kept as they were the first time.
    Texture* texture = createRemakable(kept.pixels, fullPath, [fullPath, fit] {
        return TextureCache::getInstance().pixelsOf(fullPath, fit);
    });
    if (texture) {
        // Overrides the size adopt() took from the surface: a doubled file (density 2) with an
        // image width of 200 reports 100, as the plain file would. width_ and height_ stay those
        // of the surface held.
        texture->imageWidth_ = kept.imageWidth / std::max(1, density);
        texture->imageHeight_ = kept.imageHeight / std::max(1, density);
    }
    return texture;
}

// Returns the SDL texture for this renderer, uploading on first use, after unload() or when the
// renderer changed. Null means there is nothing to draw; after a failure the next call tries
// again.
SDL_Texture* Texture::bind(SDL_Renderer* renderer) {
    if (sdl_ && owner_ == renderer) return sdl_;
    if (sdl_) {
        SDL_DestroyTexture(sdl_);
    }
    sdl_ = nullptr;
    owner_ = nullptr;
    if (!renderer || invisible_) return nullptr;
    if (!pixels_ && remake_) {
        pixels_ = remake_();
        // Made again, the pixels must fit what was laid out with the first ones.
        if (pixels_ && (pixels_->w != width_ || pixels_->h != height_)) {
            // The texture then draws nothing, and each later bind remakes the pixels and checks
            // them again.
            Log::print("the pixels of %s changed size: %dx%d, was %dx%d", path_.c_str(), pixels_->w,
                       pixels_->h, width_, height_);
            SDL_FreeSurface(pixels_);
            pixels_ = nullptr;
        }
    }
    if (!pixels_) return nullptr;
    sdl_ = SDL_CreateTextureFromSurface(renderer, pixels_);
    if (!sdl_) {
        Log::print("cannot upload texture %s: %s", path_.c_str(), SDL_GetError());
        return nullptr;
    }
    owner_ = renderer;
    // SDL gives the new texture the surface's blend mode, so it is set here rather than left to
    // how the surface was made.
    SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    // Pixels that can be made again need not stay in memory twice.
    if (remake_) {
        SDL_FreeSurface(pixels_);
        pixels_ = nullptr;
    }
    return sdl_;
}

// Must run while the renderer still exists: SDL frees a renderer's textures along with it, and
// destroying them afterwards would touch freed memory. The next bind() to another renderer uploads
// again.
void Texture::forgetRenderer(SDL_Renderer* renderer) {
    for (Texture* texture : liveTextures()) {
        if (texture->owner_ == renderer) {
            SDL_DestroyTexture(texture->sdl_);
            texture->sdl_ = nullptr;
            texture->owner_ = nullptr;
        }
    }
}

bool Texture::unload() {
    // Without a remake function the pixels could not come back, so such a texture stays loaded.
    if (!remake_) return false;
    if (sdl_) SDL_DestroyTexture(sdl_);
    sdl_ = nullptr;
    owner_ = nullptr;
    if (pixels_) SDL_FreeSurface(pixels_);
    pixels_ = nullptr;
    return true;
}

Texture::~Texture() {
    liveTextures().erase(this);
    if (sdl_) SDL_DestroyTexture(sdl_);
    if (pixels_) SDL_FreeSurface(pixels_);
}

// ---- TextureCache ------------------------------------------------------------------------------

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

// Makes every NamedImage filled earlier look its texture up again, since its stored number no
// longer matches. Counting starts at 1, which leaves 0 to mean that no generation has begun.
void TextureCache::renewNames() {
    static std::uint64_t generations = 0;
    names_ = ++generations;
}

namespace {

/// Whether images are loaded from the doubled set: on frames of kDoubledFromScale frame pixels
/// per design unit or more.
bool usesDoubledSet() {
    Director* director = Director::getLiveInstance();
    // Without a live Director there is no view scale to judge by, and the plain set is used.
    return director && director->getView().getScale() >= TextureCache::kDoubledFromScale;
}

} // namespace

// Gives the file to load and its density: 2 for a doubled copy, 1 for the plain file, which is
// also the fallback at each step that fails. An empty path means the image was not found.
TextureCache::ImageFile TextureCache::fileOf(const std::string& name) const {
    const Files& files = Files::getInstance();
    ImageFile file{files.fullPathForFilename(name), 1};
    if (file.fullPath.empty() || !usesDoubledSet()) return file;
    // The doubled copy has the image's path under the asset root's 2x/ folder
    // (assets/2x/particle/a.png for assets/particle/a.png, found through a search path too);
    // an image found outside the root has none.
    std::error_code error;
    const std::filesystem::path root =
        std::filesystem::absolute(files.getAssetRoot(), error).lexically_normal();
    if (error) return file;
    const std::filesystem::path inRoot =
        std::filesystem::path(file.fullPath).lexically_relative(root);
    // A relative path starting with ".." leaves the root: for root /a/assets, the file
    // /a/other/x.png gives ../other/x.png.
    if (inRoot.empty() || *inRoot.begin() == "..") return file;
    std::string doubled = files.fullPathForFilename((root / kDoubledFolder / inRoot).string());
    if (!doubled.empty()) file = {std::move(doubled), 2};
    return file;
}

Texture* TextureCache::get(const std::string& name) {
    Files& files = Files::getInstance();
    const bool doubled = usesDoubledSet();
    // Any of these can make a name lead to another file. Only the name shortcuts go; textures_ is
    // keyed by full path and keeps what it has, so an unchanged file is not loaded twice.
    if (files.getLookupGeneration() != lookupGeneration_ || names_ == 0 || doubled != doubled_) {
        byName_.clear();
        renewNames();
        lookupGeneration_ = files.getLookupGeneration();
        doubled_ = doubled;
    }
    if (auto known = byName_.find(name); known != byName_.end()) return known->second;
    Texture* texture = load(name);
    // A missing image is not remembered, so asking again looks again and logs again.
    if (texture) byName_.emplace(name, texture);
    return texture;
}

// Saves the map lookup while nothing that decides the result has changed. A null texture is never
// taken as current.
Texture* TextureCache::get(NamedImage& image) {
    if (image.texture && image.names == names_ &&
        Files::getInstance().getLookupGeneration() == lookupGeneration_ &&
        usesDoubledSet() == doubled_)
        return image.texture;
    image.texture = get(image.name);
    // Read after get(), which may itself have started a new generation.
    image.names = names_;
    return image.texture;
}

Texture* TextureCache::load(const std::string& name) {
    const ImageFile file = fileOf(name);
    const std::string& fullPath = file.fullPath;
    if (fullPath.empty()) {
        Log::print("image not found: %s", name.c_str());
        return nullptr;
    }
    auto found = textures_.find(fullPath);
    // Names leading to the same file share one texture, with the fit of whichever name loaded it
    // first.
    if (found != textures_.end()) return found->second;
    const float fit = fitOf(name, file.density);
    const KeptPixels kept = keptPixelsOf(fullPath, fit);
    if (!kept.pixels) return nullptr;
    Texture* texture = Texture::createFromFilePixels(kept, fullPath, fit, file.density);
    if (!texture) return nullptr;
    // The reference from creation becomes the cache's own, so there is no retain here; clear() and
    // remove() release it.
    textures_.emplace(fullPath, texture);
    return texture;
}

SDL_Surface* TextureCache::pixelsOf(const std::string& fullPath, float fit) {
    return keptPixelsOf(fullPath, fit).pixels;
}

// Prefers pixels decoded ahead. A queued decode that failed is logged and not tried again from
// disk; only a file that was not queued is decoded here, at the caller's expense. The caller owns
// the returned surface.
KeptPixels TextureCache::keptPixelsOf(const std::string& fullPath, float fit) {
    KeptPixels kept;
    std::string error;
    switch (decoder_->take(fullPath, fit, kept, error)) {
    case ImageDecoder::Outcome::Decoded:
        ++counts_.ahead;
        return kept;
    case ImageDecoder::Outcome::Failed:
        Log::print("%s", error.c_str());
        return {};
    case ImageDecoder::Outcome::NotQueued:
        break;
    }
    ++counts_.onDemand;
    return keepForDrawing(loadArgb(fullPath), fit);
}

// Only scales strictly between 0 and 1 are stored; any other, 1 included, removes the entry and
// means full size. A texture already loaded keeps the fit it was made with.
void TextureCache::setDrawnScale(const std::string& name, float scale) {
    if (scale > 0 && scale < 1)
        drawnScales_[name] = scale;
    else
        drawnScales_.erase(name);
}

float TextureCache::fitOf(const std::string& name) const {
    const auto declared = drawnScales_.find(name);
    return declared == drawnScales_.end() ? 1 : fitOf(name, fileOf(name).density);
}

float TextureCache::fitOf(const std::string& name, int density) const {
    const auto declared = drawnScales_.find(name);
    if (declared == drawnScales_.end()) return 1;
    // Frame pixels per design unit: the reduction is to the size the frame shows, from the
    // file's own pixels per design unit.
    Director* director = Director::getLiveInstance();
    const float view = director ? director->getView().getScale() : 1.0f;
    // With a declared scale of 0.5 on a view of 1.5, a plain file is kept at 0.75 of its size and
    // a doubled one at 0.375. On a view of 3 the plain file would need 1.5 and is held at 1, as
    // images are never enlarged.
    return std::min(1.0f, declared->second * (view > 0 ? view : 1.0f) / float(density));
}

void TextureCache::preload(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const ImageFile file = fileOf(name);
        // A missing file is reported when a screen asks for it, as it would be unqueued.
        if (file.fullPath.empty()) continue;
        const auto loaded = textures_.find(file.fullPath);
        // An unloaded texture is worth queueing: its next bind takes the pixels through
        // pixelsOf().
        if (loaded != textures_.end() && !loaded->second->isUnloaded()) continue;
        decoder_->enqueue(file.fullPath, fitOf(name, file.density));
    }
}

// Also unloads textures still in use; those are read and uploaded again at their next bind.
void TextureCache::unload(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::string fullPath = fileOf(name).fullPath;
        if (fullPath.empty()) continue;
        decoder_->drop(fullPath); // decoded ahead and never shown, too
        const auto loaded = textures_.find(fullPath);
        if (loaded != textures_.end()) loaded->second->unload();
    }
}

void TextureCache::unloadUnused(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::string fullPath = fileOf(name).fullPath;
        if (fullPath.empty()) continue;
        decoder_->drop(fullPath);
        const auto loaded = textures_.find(fullPath);
        // A count of 1 is the cache's own reference, so nobody else holds the texture.
        if (loaded != textures_.end() && loaded->second->getReferenceCount() == 1)
            loaded->second->unload();
    }
}

void TextureCache::finishPreloading() {
    decoder_->waitUntilIdle();
}

void TextureCache::dropPreloads(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::string fullPath = fileOf(name).fullPath;
        if (!fullPath.empty()) decoder_->drop(fullPath);
    }
}

std::size_t TextureCache::pendingPreloads() const {
    return decoder_->size();
}

// Drops the cache's references only: a texture retained elsewhere lives on, but the cache no
// longer knows it and the next request for its file makes a new one.
void TextureCache::clear() {
    decoder_->clear();
    byName_.clear();
    renewNames();
    auto textures = std::move(textures_);
    // A moved-from map is valid but not promised to be empty, so it is emptied before any texture
    // is released.
    textures_.clear();
    for (auto& entry : textures)
        entry.second->release();
}

std::size_t TextureCache::size() const {
    return textures_.size();
}

void TextureCache::remove(const std::string& name) {
    const std::string fullPath = fileOf(name).fullPath;
    const auto found = textures_.find(fullPath);
    if (found == textures_.end()) return;
    Texture* texture = found->second;
    textures_.erase(found);
    // Every name it was asked for by goes with it.
    std::erase_if(byName_, [texture](const auto& entry) { return entry.second == texture; });
    // NamedImages may still hold this pointer, so they are made out of date before the release
    // that may delete the texture.
    renewNames();
    texture->release();
}

TextureCache::TextureCache() : decoder_(std::make_unique<ImageDecoder>()) {}

TextureCache::~TextureCache() {
    clear();
}

} // namespace engine

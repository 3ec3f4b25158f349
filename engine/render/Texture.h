// Texture: an image in the renderer's memory, and the cache that loads each file once
// (PNG and JPEG), keyed by its full path. The cache can decode images ahead of time on a
// worker thread (preload), so that a screen built later only uploads them.
//
// A texture's pixels may be fewer than its image's: an image the game always draws scaled down
// (TextureCache::setDrawnScale) is kept at the size it is drawn at, and a fully transparent
// image of one value (never drawn) as one pixel. Its size (getSize, what a sprite lays out with)
// stays the image's; only the pixels drawn from (getWidth, getHeight) are fewer.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/NamedImage.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class ImageDecoder;
struct KeptPixels;

class Texture : public Ref {
public:
    /// Width and height of the pixels held and uploaded (what a draw's source rectangle counts).
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    /// The image's own size in pixels: a sprite's content size. Larger than getWidth() and
    /// getHeight() for an image kept reduced.
    Size getSize() const { return Size(float(imageWidth_), float(imageHeight_)); }
    SDL_Texture* getSdlTexture() const { return sdl_; }
    const std::string& getPath() const { return path_; }
    /// A number no other texture of this run has (the renderer tells pictures apart by it).
    std::uint64_t getSerial() const { return serial_; }

    /// A texture holding a copy of `surface` (the surface stays the caller's); `key` becomes
    /// its path. The caller owns the one reference. Null when the copy fails.
    static Texture* createFromSurface(SDL_Surface* surface, const std::string& key);
    /// A texture that takes over `argb` (an ARGB8888 surface; freed even on failure) and keeps
    /// it for uploads to another renderer.
    static Texture* createAdopting(SDL_Surface* argb, const std::string& key);
    /// Makes the same pixels again (an ARGB8888 surface the caller frees), or null.
    using Remake = std::function<SDL_Surface*()>;
    /// A texture that takes over `argb` and lets go of it once uploaded: `remake` makes the
    /// pixels again when another renderer needs them (after a device reset). A text's pixels,
    /// for instance, are rendered again rather than kept twice.
    static Texture* createRemakable(SDL_Surface* argb, const std::string& key, Remake remake);
    /// A texture of the image file at `fullPath` (the caller owns the reference); null (and
    /// one log line naming the file) when unreadable.
    static Texture* createFromFile(const std::string& fullPath);
    /// The same, from the file's pixels decoded already and kept for drawing at `fit` (taken
    /// over; see ImageReduction.h): made again at that fit when needed. `density`: the file's
    /// pixels per design unit (2 for the doubled set), so that the image lays out at the same
    /// size in design units from either set.
    static Texture* createFromFilePixels(KeptPixels kept, const std::string& fullPath, float fit,
                                         int density = 1);
    /// The SDL texture for `renderer`, uploaded on first use and again when the texture is
    /// drawn by another renderer. Null when the upload fails.
    SDL_Texture* bind(SDL_Renderer* renderer);
    /// True when every pixel is opaque (the renderer then copies instead of blending).
    bool isOpaque() const { return opaque_; }
    /// True when every pixel is fully transparent: drawing it changes nothing, so it is never
    /// uploaded and its pixels are not kept (a full-screen image used only for its size).
    bool isInvisible() const { return invisible_; }
    /// Forgets the SDL textures made for `renderer` (called when it is destroyed).
    static void forgetRenderer(SDL_Renderer* renderer);
    /// Lets go of the upload and the pixels of a remakable texture, which stays with its size
    /// for whoever holds it and makes its pixels again when it is drawn next. False (nothing
    /// happens) for a texture whose pixels cannot be made again.
    bool unload();
    /// True while the texture holds neither pixels nor an upload.
    bool isUnloaded() const { return !sdl_ && !pixels_ && !invisible_; }
    ~Texture() override;

protected:
    Texture() = default;
    bool adopt(SDL_Surface* argb);
    SDL_Texture* sdl_ = nullptr;
    SDL_Renderer* owner_ = nullptr; ///< Renderer that sdl_ belongs to.
    /// ARGB pixels kept for uploads; a remakable texture drops them once uploaded.
    SDL_Surface* pixels_ = nullptr;
    Remake remake_; ///< Makes pixels_ again; empty when they are kept.
    bool opaque_ = false;
    bool invisible_ = false;
    int width_ = 0, height_ = 0;
    int imageWidth_ = 0, imageHeight_ = 0;
    std::string path_;
    std::uint64_t serial_ = 0;
};

/// Images are looked up in two sets: the images themselves, and beside them in the folder
/// `2x/` (assets/2x/image/top/btn_start.png for image/top/btn_start.png) the same images at
/// twice the pixel size. On a frame of kDoubledFromScale frame pixels per design unit or more
/// an image is loaded from the doubled set where it has one, else from the single set; its
/// texture has the same size in design units either way, so positions, sizes and hit tests do
/// not change. Textures loaded stay in their set when the frame's scale changes later.
class TextureCache {
public:
    static constexpr float kDoubledFromScale = 1.5f;
    static constexpr const char* kDoubledFolder = "2x/";

    /// The cache every sprite and button loads through (the renderer's cache is this one).
    static TextureCache& getInstance();

    /// The texture of an image file found through the search paths; null (and one log line
    /// naming the file) when it is missing or unreadable. Loaded once per full path.
    Texture* get(const std::string& name);
    /// The same for `image.name`, without looking the name up again while the cache's names
    /// are as they were when `image` was last looked up (no texture removed, the cache not
    /// cleared, the same search paths); `image` then remembers what was found.
    Texture* get(NamedImage& image);
    /// Starts decoding the named images on a worker thread, in this order, so that a later
    /// get() of one of them only uploads it. Call it while the screen before them is shown;
    /// names already loaded, already queued or not found are skipped. get() of an image whose
    /// decoding is under way waits for it.
    void preload(const std::vector<std::string>& names);
    /// Waits until every preload has been decoded (for tests and benchmarks).
    void finishPreloading();
    /// Forgets the preloads of these images that were not asked for yet: a waiting one is not
    /// decoded, decoded pixels are freed; loaded textures stay. For a screen that will not come
    /// after all, whose pixels would otherwise wait for it.
    void dropPreloads(const std::vector<std::string>& names);
    /// Preloads waiting, being decoded, or decoded and not yet asked for.
    std::size_t pendingPreloads() const;
    /// How the images loaded so far were decoded: on the worker ahead of time, or on the
    /// thread that asked for them when they were needed.
    struct DecodeCounts {
        std::size_t ahead = 0;
        std::size_t onDemand = 0;
    };
    DecodeCounts getDecodeCounts() const { return counts_; }
    /// Declares that the image `name` is always drawn at `scale` of its size (a node's scale,
    /// below 1): from its next load or preload on, its pixels are decoded and then kept at the
    /// size it is drawn at in frame pixels (scale × the view's scale, at most the image's size),
    /// on the worker when preloaded. Its sprites keep the image's content size; the pixels they
    /// draw are the ones SDL's software renderer would have sampled from the whole image. A
    /// texture keeps the reduction made when it was loaded, also when its pixels are made again
    /// (after a device reset); a window enlarged later draws it scaled up. 1 or more (or 0)
    /// forgets the declaration. Declare before the image's first preload.
    void setDrawnScale(const std::string& name, float scale);
    /// The fraction of the image's size in frame pixels that the image `name` is kept at: 1
    /// unless declared with setDrawnScale.
    float fitOf(const std::string& name) const;
    /// Forgets every texture and every preload not yet taken.
    void clear();
    std::size_t size() const;
    /// Lets go of the cache's reference to the texture of that image file: whoever holds it
    /// still has it, it goes with its last holder, and the next get() loads the file again.
    /// For images that are not needed again soon (a stage's illustration once the stage is
    /// left). Nothing happens when the image is not loaded.
    void remove(const std::string& name);
    /// Lets go of the pixels and uploads of these loaded images (Texture::unload), for a screen
    /// that stays in memory but cannot come next (one covered by two others). Their textures
    /// stay in the cache; drawn again, they take their pixels from a preload of the same names
    /// (preload() queues unloaded images again) or else decode them there and then. Their
    /// preloads not taken go too.
    void unload(const std::vector<std::string>& names);
    /// The same for those of these images that nothing but the cache holds (no node shows
    /// them), and their preloads not taken: for popups closed, whose images may be shown again.
    void unloadUnused(const std::vector<std::string>& names);

    TextureCache();
    ~TextureCache();

private:
    friend class Texture;
    /// Where the image `name` is read from at the view's current scale, and its pixels per
    /// design unit there (2 for a file of the doubled set); an empty path when it is missing.
    struct ImageFile {
        std::string fullPath;
        int density = 1;
    };
    ImageFile fileOf(const std::string& name) const;
    /// fitOf for a file of `density` pixels per design unit.
    float fitOf(const std::string& name, int density) const;
    Texture* load(const std::string& name);
    /// The pixels of the image file at `fullPath` kept for drawing at `fit`: decoded ahead if a
    /// preload holds them, else decoded now. Null (one log line) when unreadable.
    SDL_Surface* pixelsOf(const std::string& fullPath, float fit);
    /// Kept for drawing at `fit`: from a preload of that fit, else decoded now.
    KeptPixels keptPixelsOf(const std::string& fullPath, float fit);
    std::unordered_map<std::string, Texture*> textures_; ///< Full path -> retained texture.
    /// Name asked for -> its texture in textures_: a name seen before is found without
    /// resolving it through the file system again (no allocation, no file lookup).
    std::unordered_map<std::string, Texture*> byName_;
    std::uint64_t lookupGeneration_ = 0; ///< Files' lookup generation byName_ was made with.
    bool doubled_ = false;               ///< Whether byName_ was made with the doubled set.
    /// byName_'s generation: a new one, unique among all caches, whenever an entry goes.
    std::uint64_t names_ = 0;
    void renewNames();
    std::unordered_map<std::string, float> drawnScales_; ///< Name -> setDrawnScale's scale.
    std::unique_ptr<ImageDecoder> decoder_;              ///< Decodes preloads on its worker thread.
    DecodeCounts counts_;
};

} // namespace engine

// Texture: an image in the renderer's memory, and the cache that loads each file once
// (PNG and JPEG), keyed by its full path.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <string>

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Texture : public Ref {
public:
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Size getSize() const { return Size(float(width_), float(height_)); }
    SDL_Texture* getSdlTexture() const { return sdl_; }
    const std::string& getPath() const { return path_; }

    // Implementation is free to change what is below.
    static Texture* createFromSurface(SDL_Surface* surface, const std::string& key);
    ~Texture() override;

protected:
    Texture() = default;
    SDL_Texture* sdl_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string path_;
};

class TextureCache {
public:
    /// The texture of an image file found through the search paths; null (and one log line
    /// naming the file) when it is missing or unreadable. Loaded once per full path.
    Texture* get(const std::string& name);
    void clear();
    std::size_t size() const;

    // Implementation is free to change what is below.
    ~TextureCache();
};

} // namespace engine

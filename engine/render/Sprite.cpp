/*
 * Draws one texture over the node's content box and keeps a reference to it while it is shown.
 * Both ways of setting an image look the texture up in the shared cache and end in one method,
 * which swaps references, path and content size together. Drawing reads that state each frame, so
 * a sprite whose texture is null simply draws nothing.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Redraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <new>

namespace engine {

Sprite* Sprite::create(const std::string& imagePath) {
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->initWithFile(imagePath)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::create() {
    auto* sprite = new (std::nothrow) Sprite();
    if (sprite && sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setAnchorAffectsPosition(true);
    return true;
}

bool Sprite::initWithFile(const std::string& imagePath) {
    // The anchor is set before the image, and a missing image fails the whole init, so create
    // returns null.
    return init() && setImage(imagePath);
}

bool Sprite::setImage(const std::string& path) {
    return show(TextureCache::getInstance().get(path), path);
}

bool Sprite::setImage(NamedImage& image) {
    return show(TextureCache::getInstance().get(image), image.name);
}

// A null texture returns before path_ is written, so path and picture keep matching after a failed
// lookup. The sprite takes its own reference because the cache may drop its one while the sprite
// still shows the picture.
bool Sprite::show(Texture* texture, const std::string& path) {
    if (!texture) return false;
    path_ = path;
    if (texture == texture_) {
        setContentSize(texture->getSize()); // the same picture: drawn again only if resized
        return true;
    }
    texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    setContentSize(texture->getSize()); // a new size requests a frame by itself
    requestRedraw();
    return true;
}

void Sprite::draw(Renderer& renderer, const Transform& nodeToWorld) {
    if (!texture_) return;
    const Size size = getContentSize();
    const Color3B color = getColor();
    const Color4B tint{color.r, color.g, color.b, getDisplayedOpacity()};
    // The source counts held pixels while size is the image's: 200 units may be filled from 100
    // pixels.
    const Rect source(0, 0, float(texture_->getWidth()), float(texture_->getHeight()));
    // The mirror is applied before nodeToWorld: at width 100, x = 30 goes to 70.
    if (flippedX_) {
        // Mirror inside the content box: x -> width - x.
        renderer.drawTexture(*texture_, source, size,
                             nodeToWorld * Transform{-1, 0, 0, 1, size.width, 0}, tint);
    } else {
        renderer.drawTexture(*texture_, source, size, nodeToWorld, tint);
    }
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

} // namespace engine

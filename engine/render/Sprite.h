// Sprite: a node that draws one image at its content size (the image's pixel size in design
// units). Its anchor is the centre and counts for positioning.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Redraw.h"

#include <string>

namespace engine {

class Texture;

class Sprite : public Node {
public:
    /// Null (one log line naming the file) when the image is missing or unreadable.
    static Sprite* create(const std::string& imagePath);
    /// A sprite without an image (draws nothing) until setImage.
    static Sprite* create();
    bool init() override;
    bool initWithFile(const std::string& imagePath);

    /// Shows another image; the content size follows it. False (image unchanged) when missing.
    bool setImage(const std::string& path) override;
    bool setImage(NamedImage& image) override;
    const std::string& getImagePath() const override { return path_; }
    Texture* getTexture() const { return texture_; }
    void setFlippedX(bool flipped) {
        if (flippedX_ == flipped) return;
        flippedX_ = flipped;
        requestRedraw();
    }
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;

protected:
    Sprite() = default;
    ~Sprite() override;
    Texture* texture_ = nullptr; ///< Retained.
    std::string path_;
    bool flippedX_ = false;

private:
    /// Shows `texture` (null: none found, nothing changes), the image named `path`.
    bool show(Texture* texture, const std::string& path);
};

} // namespace engine

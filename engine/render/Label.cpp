#include "engine/render/Label.h"

#include "engine/core/Director.h"
#include "engine/core/Redraw.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/HitTest.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextTextureCache.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

namespace {

/// Larger boxes are refused rather than allocated (a width of 1e9 is a bug, not a label).
constexpr int kMaxTextureSide = 8192;

std::string upToNul(const std::string& text) {
    const std::size_t nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

/// The part of a text longer than Label::kMaxLaidOutBytes that a label lays out: that many
/// bytes, cut before the character that would not fit whole (one log line says so).
std::string laidOutPart(const std::string& text) {
    const std::size_t cut = utf8::boundaryAtOrBefore(text, Label::kMaxLaidOutBytes);
    Log::print("label text of %zu bytes: only the first %zu are shown", text.size(), cut);
    return text.substr(0, cut);
}

int pixelSize(float fontSize) {
    return std::clamp(int(std::lround(fontSize)), 1, 1000);
}

float lineSkipOf(TTF_Font* font, float lineHeight) {
    return lineHeight > 0 ? lineHeight : float(TTF_FontLineSkip(font));
}

/// Copies the coverage of white glyphs `glyphs` into `canvas` at (x, y), keeping the larger
/// alpha where lines overlap. Both surfaces are ARGB8888; the colour stays white so that the
/// label's colour tints the texture exactly.
void stamp(SDL_Surface* canvas, SDL_Surface* glyphs, int x, int y) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(canvas->w, x + glyphs->w), y1 = std::min(canvas->h, y + glyphs->h);
    for (int py = y0; py < y1; ++py) {
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(canvas->pixels) +
                                              std::size_t(py) * canvas->pitch);
        const auto* src = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(glyphs->pixels) + std::size_t(py - y) * glyphs->pitch);
        for (int px = x0; px < x1; ++px) {
            const Uint32 a = src[px - x] >> 24;
            if (a > (dst[px] >> 24)) dst[px] = (a << 24) | 0x00FFFFFFu;
        }
    }
}

/// Where a line `lineWidth` pixels wide starts in a box `boxWidth` wide.
int lineLeft(TextHAlign align, int boxWidth, int lineWidth) {
    if (align == TextHAlign::Center) return (boxWidth - lineWidth) / 2;
    if (align == TextHAlign::Right) return boxWidth - lineWidth;
    return 0;
}

/// What decides a label texture's pixels: the lines in their font, each at its row and
/// aligned across the width. Kept with the texture, which renders it again when it is lost.
struct TextPicture {
    std::string fontPath;
    int pixelSize = 0;
    int boxWidth = 0; ///< the width the lines are aligned across
    int left = 0;     ///< the box's first column in the texture
    int width = 0, height = 0;
    TextHAlign hAlign = TextHAlign::Left;
    std::vector<std::string> lines;
    std::vector<int> rows; ///< Top row of each line's glyphs in the texture.
};

/// Renders `picture` into a new ARGB8888 surface (white glyphs on transparent); null when the
/// font or the surface cannot be had.
SDL_Surface* paint(const TextPicture& picture) {
    TTF_Font* font = FontCache::get(picture.fontPath, picture.pixelSize);
    if (!font) return nullptr;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32,
                                                         SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return nullptr;
    SDL_FillRect(canvas, nullptr, 0x00FFFFFFu);
    for (std::size_t i = 0; i < picture.lines.size(); ++i) {
        if (picture.lines[i].empty()) continue;
        SDL_Surface* rendered =
            TTF_RenderUTF8_Blended(font, picture.lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!rendered) continue;
        SDL_Surface* glyphs = rendered;
        if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
            glyphs = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(rendered);
            if (!glyphs) continue;
        }
        const int x = lineLeft(picture.hAlign, picture.boxWidth, glyphs->w) - picture.left;
        stamp(canvas, glyphs, x, picture.rows[i]);
        SDL_FreeSurface(glyphs);
    }
    return canvas;
}

} // namespace

Label* Label::create(const std::string& text, const std::string& fontPath, float fontSize,
                     float wrapWidth, TextHAlign hAlign, TextVAlign vAlign) {
    auto* label = new (std::nothrow) Label();
    if (label && label->init(text, fontPath, fontSize, wrapWidth, hAlign, vAlign)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool Label::init(const std::string& text, const std::string& fontPath, float fontSize,
                 float wrapWidth, TextHAlign hAlign, TextVAlign vAlign) {
    if (!Node::init()) return false;
    fontPath_ = FontCache::resolve(fontPath);
    if (fontPath_.empty()) return false;
    fontSize_ = fontSize;
    if (!FontCache::get(fontPath_, pixelSize(fontSize_))) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setAnchorAffectsPosition(true);
    text_ = upToNul(text);
    wrapWidth_ = std::max(0.0f, wrapWidth);
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    std::string clipped = upToNul(text);
    if (clipped == text_) return;
    text_ = std::move(clipped);
    layout();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    textureDirty_ = true;
    requestRedraw();
}

void Label::setWrapWidth(float width) {
    width = std::max(0.0f, width);
    if (width == wrapWidth_) return;
    wrapWidth_ = width;
    layout();
}

void Label::setDimensions(float width, float height) {
    wrapWidth_ = std::max(0.0f, width);
    boxHeight_ = std::max(0.0f, height);
    layout();
}

void Label::setLineHeight(float height) {
    if (height == lineHeight_) return;
    lineHeight_ = std::max(0.0f, height);
    layout();
}

const std::vector<std::string>& Label::getLines() {
    return lines_;
}

void Label::layout() {
    textureDirty_ = true;
    requestRedraw(); // a new size requests a frame by itself
    TTF_Font* font = FontCache::get(fontPath_, pixelSize(fontSize_));
    if (!font) {
        lines_.clear();
        setContentSize(Size(wrapWidth_, boxHeight_));
        return;
    }
    const auto measure = [font](const std::string& s) {
        int w = 0, h = 0;
        if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0.0f;
        return float(w);
    };
    lines_ = text_.size() <= kMaxLaidOutBytes ? breakLines(text_, wrapWidth_, measure)
                                              : breakLines(laidOutPart(text_), wrapWidth_, measure);
    float widest = 0;
    if (wrapWidth_ <= 0)
        for (const std::string& line : lines_)
            widest = std::max(widest, measure(line));
    const float width = wrapWidth_ > 0 ? wrapWidth_ : widest;
    const float height =
        boxHeight_ > 0 ? boxHeight_ : float(lines_.size()) * lineSkipOf(font, lineHeight_);
    setContentSize(Size(width, height));
}

void Label::renderTexture(bool onlyGlyphColumns) {
    textureDirty_ = false;
    if (texture_) texture_->release();
    texture_ = nullptr;

    TTF_Font* font = FontCache::get(fontPath_, pixelSize(fontSize_));
    const Size box = getContentSize();
    const int w = int(std::ceil(box.width)), h = int(std::ceil(box.height));
    if (!font || lines_.empty() || w <= 0 || h <= 0) return;
    if (w > kMaxTextureSide || h > kMaxTextureSide) {
        Log::print("label of %dx%d is too large to render", w, h);
        return;
    }
    const float skip = lineSkipOf(font, lineHeight_);
    const float textHeight = float(lines_.size()) * skip;
    float top = 0;
    if (vAlign_ == TextVAlign::Center) top = (float(h) - textHeight) / 2;
    if (vAlign_ == TextVAlign::Bottom) top = float(h) - textHeight;
    // Glyph rows are centred on their lines (and reach past them when the line height is less
    // than the font's height).
    const float glyphOffset = (skip - float(TTF_FontHeight(font))) / 2;
    const auto rowOf = [&](std::size_t line) {
        return int(std::lround(top + float(line) * skip + glyphOffset));
    };
    // The texture holds only the band of rows the glyphs reach: a few lines in a tall box
    // cost the lines, not the box.
    const int bandTop = std::clamp(rowOf(0), 0, h);
    const int bandBottom = std::clamp(rowOf(lines_.size() - 1) + TTF_FontHeight(font), bandTop, h);
    textureTop_ = bandTop;
    if (bandBottom == bandTop) return;
    // Likewise the columns, for a label drawn at its pixel size: there a copy cut to the glyphs
    // gives the same pixels, while a scaled copy of fewer columns would sample others. A line's
    // glyphs come rendered exactly as wide as TTF_SizeUTF8 measures them.
    int left = 0, right = w;
    if (onlyGlyphColumns) {
        left = w;
        right = 0;
        for (const std::string& line : lines_) {
            int lineWidth = 0, lineHeight = 0;
            if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &lineWidth, &lineHeight) != 0)
                continue;
            const int x = lineLeft(hAlign_, w, lineWidth);
            left = std::min(left, std::max(0, x));
            right = std::max(right, std::min(w, x + lineWidth));
        }
        if (right <= left) return;
    }
    textureLeft_ = left;
    std::string key = fontPath_ + '\x1f' + std::to_string(pixelSize(fontSize_)) + '\x1f' +
                      std::to_string(w) + 'x' + std::to_string(h) + '\x1f' + std::to_string(skip) +
                      '\x1f' + char('0' + int(hAlign_)) + char('0' + int(vAlign_)) +
                      (onlyGlyphColumns ? 'c' : 'w') + '\x1f' + text_;
    TextTextureCache& cache = TextTextureCache::getInstance();
    if (Texture* shared = cache.find(key)) {
        shared->retain();
        texture_ = shared;
        return;
    }

    TextPicture picture;
    picture.fontPath = fontPath_;
    picture.pixelSize = pixelSize(fontSize_);
    picture.boxWidth = w;
    picture.left = left;
    picture.width = right - left;
    picture.height = bandBottom - bandTop;
    picture.hAlign = hAlign_;
    picture.lines = lines_;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        picture.rows.push_back(rowOf(i) - bandTop);
    // The texture keeps no copy of its pixels: after a device reset the text is rendered again.
    SDL_Surface* canvas = paint(picture);
    texture_ =
        canvas ? Texture::createRemakable(canvas, "text:" + text_,
                                          [picture = std::move(picture)] { return paint(picture); })
               : nullptr;
    cache.put(key, texture_);
}

bool Label::drawnAtPixelSize(const Transform& nodeToWorld) {
    Director* director = Director::getLiveInstance();
    const float view = director ? director->getView().getScale() : 1.0f;
    constexpr float kEps = 1e-4f;
    return std::fabs(nodeToWorld.a * view - 1) < kEps &&
           std::fabs(nodeToWorld.d * view - 1) < kEps && std::fabs(nodeToWorld.b) < kEps &&
           std::fabs(nodeToWorld.c) < kEps;
}

void Label::draw(Renderer& renderer, const Transform& nodeToWorld) {
    const Size box = getContentSize();
    if (box.width <= 0 || box.height <= 0 || lines_.empty()) return;
    if (textureDirty_) {
        // Text that lies outside the clip (a row scrolled away) is not rendered yet.
        if (renderer.missesClip(box, nodeToWorld)) return;
        renderTexture(drawnAtPixelSize(nodeToWorld));
    }
    if (!texture_) return;
    const Color3B color = getColor();
    const Size pixels = texture_->getSize();
    // The texture's top-left corner sits textureLeft_ right of and textureTop_ below the
    // top-left of the content box.
    const float bottom = box.height - float(textureTop_) - pixels.height;
    renderer.drawTexture(*texture_, Rect(0, 0, pixels.width, pixels.height), pixels,
                         nodeToWorld * Transform{1, 0, 0, 1, float(textureLeft_), bottom},
                         Color4B{color.r, color.g, color.b, getDisplayedOpacity()});
}

Label::~Label() {
    if (texture_) texture_->release();
}

} // namespace engine

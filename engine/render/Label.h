// Label: text in a TrueType font. With a wrap width the text is broken into lines by our own
// rules (Latin at spaces; Japanese between any two characters except before closing
// punctuation and small kana, and after opening brackets; never on either side of a word
// joiner U+2060, which is not drawn (unless it stands between malformed bytes); "\n" always
// breaks). The content width is the wrap width when one is set (else the widest line); the height
// follows the lines; only the first kMaxLaidOutBytes of a text are laid out. The text is laid out
// and rendered into one texture, again only when text, font, size or box change; colour and opacity
// only tint that texture. Text is taken up to its first NUL.
#pragma once

#include "engine/core/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Texture;

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Node {
public:
    /// Null (one log line naming the font) when the font cannot be opened.
    /// `fontSize` in design units; `wrapWidth` 0 means no wrapping.
    static Label* create(const std::string& text, const std::string& fontPath, float fontSize,
                         float wrapWidth = 0, TextHAlign hAlign = TextHAlign::Left,
                         TextVAlign vAlign = TextVAlign::Top);
    using Node::init;
    bool init(const std::string& text, const std::string& fontPath, float fontSize, float wrapWidth,
              TextHAlign hAlign, TextVAlign vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(Color3B color) { setColor(color); }
    void setAlignment(TextHAlign h, TextVAlign v);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    TextVAlign getVerticalAlignment() const { return vAlign_; }
    void setWrapWidth(float width);
    /// Fixed box; text is aligned inside it. Zero height: the height follows the lines.
    void setDimensions(float width, float height);
    /// Distance between baselines in design units; 0 = the font's own line height.
    void setLineHeight(float height);
    /// The lines after breaking (for tests and measuring).
    const std::vector<std::string>& getLines();
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    /// The texture of the text as last rendered (null before the first draw or when empty).
    Texture* getTexture() const { return texture_; }

    /// A label lays out and draws at most this many bytes of its text (5,461 Japanese
    /// characters, far more than any screen holds), cut before a character that would not fit
    /// whole; the rest is not shown and one line is logged. A longer text costs no more.
    static constexpr std::size_t kMaxLaidOutBytes = 16 * 1024;

    /// Breaks `text` into lines no wider than `width` with the rules above, measuring with
    /// `measure` (width of a UTF-8 string in design units; a longer prefix of a text must never
    /// measure narrower than a shorter one). Time is linear in the text (times the logarithm of
    /// a line's length). Exposed for tests, fuzzing and the catalogue tool.
    static std::vector<std::string>
    breakLines(const std::string& text, float width,
               const std::function<float(const std::string&)>& measure);

    // Implementation is free to change what is below.
protected:
    Label() = default;
    ~Label() override;
    /// Breaks the text into lines and sets the content size; the texture is redrawn later.
    void layout();
    /// Renders the lines into texture_ (or takes an identical one from the text cache): only
    /// the rows the glyphs reach, and only their columns when `onlyGlyphColumns`.
    void renderTexture(bool onlyGlyphColumns);
    /// True when `nodeToWorld` draws the label upright at one frame pixel per texture pixel.
    static bool drawnAtPixelSize(const Transform& nodeToWorld);
    std::string text_;
    std::string fontPath_; ///< Full path of the font file.
    float fontSize_ = 0;
    float wrapWidth_ = 0;
    float boxHeight_ = 0;
    float lineHeight_ = 0;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    std::vector<std::string> lines_;
    bool textureDirty_ = true;
    Texture* texture_ = nullptr; ///< Retained; null while there is nothing to show.
    int textureTop_ = 0;         ///< Rows of the box above the texture's first row.
    int textureLeft_ = 0;        ///< Columns of the box left of the texture's first column.
};

} // namespace engine

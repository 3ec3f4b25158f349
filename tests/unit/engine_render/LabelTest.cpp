// Labels with the game's TrueType font on the headless renderer: wrapping, alignment (and a
// texture no taller than the text), the cached texture, colour and bad input.
#include "RenderTestSupport.h"

#include "engine/platform/Log.h"
#include "engine/render/Label.h"

#include <SDL_ttf.h>

namespace render_test {
namespace {

using engine::Label;
using engine::TextHAlign;
using engine::TextVAlign;

/// Exposes the label's texture so tests can see when it is rendered again.
class ProbeLabel : public Label {
public:
    static ProbeLabel* make(const std::string& text, float size, float width) {
        auto* label = new ProbeLabel();
        if (!label->init(text, testFontPath(), size, width, TextHAlign::Left, TextVAlign::Top)) {
            delete label;
            return nullptr;
        }
        label->autorelease();
        return label;
    }
    engine::Texture* texture() const { return texture_; }
};

/// The same font opened directly, to measure what the label should have done.
class Ruler {
public:
    explicit Ruler(int size) {
        if (!TTF_WasInit()) TTF_Init();
        font_ = TTF_OpenFont(testFontPath().c_str(), size);
    }
    ~Ruler() {
        if (font_) TTF_CloseFont(font_);
    }
    int width(const std::string& s) const {
        int w = 0, h = 0;
        if (!s.empty()) TTF_SizeUTF8(font_, s.c_str(), &w, &h);
        return w;
    }
    int lineSkip() const { return TTF_FontLineSkip(font_); }
    /// Distance from the top of a line box to the top of the ink of `glyphs`, as the label
    /// places glyph rows (centred in the line box).
    float inkTop(std::initializer_list<char32_t> glyphs) const {
        int highest = 0;
        for (char32_t g : glyphs) {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            TTF_GlyphMetrics32(font_, Uint32(g), &minx, &maxx, &miny, &maxy, &advance);
            highest = std::max(highest, maxy);
        }
        const float centring = float(lineSkip() - TTF_FontHeight(font_)) / 2;
        return centring + float(TTF_FontAscent(font_) - highest);
    }
    bool provides(char32_t glyph) const { return TTF_GlyphIsProvided32(font_, Uint32(glyph)); }
    bool ok() const { return font_ != nullptr; }

private:
    TTF_Font* font_ = nullptr;
};

const std::string kStory =
    "今日はラーメンを食べに行った。店の前には長い行列ができていて、一時間ほど待った。"
    "スープーはとても濃くて、麺はちょうどいい硬さだった。また来たいと思う。";

class LabelTest : public RenderTest {
protected:
    LabelTest() {
        frameSize = {640, 400};
        designSize = {640, 400};
    }

    /// Bounds of the lit pixels (any channel above 100) inside the design rectangle r, as
    /// design coordinates; empty when nothing is lit.
    struct Lit {
        bool any = false;
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    Lit litIn(engine::Rect r) {
        Lit lit;
        for (float y = r.getMinY() + 0.5f; y < r.getMaxY(); y += 1) {
            for (float x = r.getMinX() + 0.5f; x < r.getMaxX(); x += 1) {
                const Color4B c = pixelAt({x, y});
                if (std::max({c.r, c.g, c.b}) <= 100) continue;
                if (!lit.any) lit = {true, x, x, y, y};
                lit.minX = std::min(lit.minX, x);
                lit.maxX = std::max(lit.maxX, x);
                lit.minY = std::min(lit.minY, y);
                lit.maxY = std::max(lit.maxY, y);
            }
        }
        return lit;
    }
};

TEST_F(LabelTest, WrapsJapaneseAtTheWrapWidthWithoutBadLineStarts) {
    Ruler ruler(30);
    ASSERT_TRUE(ruler.ok());
    for (float width = 200; width <= 420; width += 11) {
        SCOPED_TRACE(width);
        Label* label = Label::create(kStory, testFontPath(), 30, width);
        ASSERT_NE(label, nullptr);
        const auto& lines = label->getLines();
        ASSERT_GT(lines.size(), 2u);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(ruler.width(line), width) << line;
            EXPECT_NE(line.rfind("。", 0), 0u) << line;
            EXPECT_NE(line.rfind("ー", 0), 0u) << line;
            EXPECT_NE(line.rfind("、", 0), 0u) << line;
            joined += line;
        }
        EXPECT_EQ(joined, kStory);
        // A line is as full as it can be: the next line's first character, or its first word
        // when that is a katakana word (which moves down whole), did not fit.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            std::string next = lines[i + 1].substr(0, 3); // one kana or kanji
            for (const char* word : {"ラーメン", "スープー"})
                if (lines[i + 1].rfind(word, 0) == 0) next = word;
            EXPECT_GT(ruler.width(lines[i] + next), width * 0.8f) << lines[i];
        }
        EXPECT_EQ(label->getContentSize().width, width);
        EXPECT_EQ(label->getContentSize().height, float(lines.size() * ruler.lineSkip()));
    }
}

TEST_F(LabelTest, WrappedGlyphsStayInsideTheWidth) {
    Label* label = Label::create(kStory, testFontPath(), 30, 300);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint({0, 1});
    label->setPosition(20, 390);
    scene_->addChild(label);
    frame();
    const Lit lit = litIn({0, 0, 640, 400});
    ASSERT_TRUE(lit.any);
    EXPECT_GE(lit.minX, 20);
    EXPECT_LE(lit.maxX, 320);
    EXPECT_GT(lit.maxX, 280); // the lines do use the width
    EXPECT_LE(lit.maxY, 390);
    EXPECT_GE(lit.minY, 390 - label->getContentSize().height);
}

TEST_F(LabelTest, AlignmentMovesTheGlyphsInsideTheBox) {
    Ruler ruler(40);
    const float textWidth = float(ruler.width("あい"));
    struct Case {
        TextHAlign h;
        TextVAlign v;
        float expectLeft, expectTop; // design units from the box's left and top edges
    };
    // Box 300 × 200 with its bottom-left corner at (100, 100).
    const Case cases[] = {
        {TextHAlign::Left, TextVAlign::Top, 0, 0},
        {TextHAlign::Center, TextVAlign::Top, (300 - textWidth) / 2, 0},
        {TextHAlign::Right, TextVAlign::Top, 300 - textWidth, 0},
        {TextHAlign::Left, TextVAlign::Center, 0, (200 - float(ruler.lineSkip())) / 2},
        {TextHAlign::Left, TextVAlign::Bottom, 0, 200 - float(ruler.lineSkip())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        ProbeLabel* label = ProbeLabel::make("あい", 40, 0);
        ASSERT_NE(label, nullptr);
        label->setDimensions(300, 200);
        label->setAlignment(c.h, c.v);
        label->setAnchorPoint({0, 0});
        label->setPosition(100, 100);
        EXPECT_EQ(label->getContentSize(), Size(300, 200));
        scene_->addChild(label);
        frame();
        const Lit lit = litIn({100, 100, 300, 200});
        ASSERT_TRUE(lit.any);
        // Glyphs have side bearings: allow a few units around the advance box.
        EXPECT_NEAR(lit.minX - 100, c.expectLeft, 6);
        EXPECT_NEAR(300 - lit.maxY, c.expectTop + ruler.inkTop({U'あ', U'い'}), 2);
        // The texture holds the line's rows and columns only, not the whole box.
        ASSERT_NE(label->texture(), nullptr);
        EXPECT_EQ(label->texture()->getWidth(), int(textWidth));
        EXPECT_LE(label->texture()->getHeight(), ruler.lineSkip() + 2);
        label->removeFromParent();
    }
    // Drawn scaled, the texture keeps the box's columns: a copy of fewer columns scaled would
    // sample other pixels than the whole line's.
    ProbeLabel* scaled = ProbeLabel::make("あい", 40, 0);
    ASSERT_NE(scaled, nullptr);
    scaled->setDimensions(300, 200);
    scaled->setAlignment(TextHAlign::Center, TextVAlign::Top);
    scaled->setScale(0.5f);
    scaled->setPosition(100, 100);
    scene_->addChild(scaled);
    frame();
    ASSERT_NE(scaled->texture(), nullptr);
    EXPECT_EQ(scaled->texture()->getWidth(), 300);
}

// Cut to its glyphs' columns, a label draws the pixels its whole box's texture draws: lines of
// several widths, centred, at a whole and at a half pixel.
TEST_F(LabelTest, ATextureCutToItsGlyphsDrawsWhatTheWholeBoxDraws) {
    for (float x : {100.0f, 100.5f}) {
        SCOPED_TRACE(x);
        std::vector<std::vector<Color4B>> frames;
        for (bool cut : {false, true}) {
            ProbeLabel* label = ProbeLabel::make("あいうえおか\nき\nくけこ", 30, 0);
            ASSERT_NE(label, nullptr);
            label->setDimensions(300, 150);
            label->setAlignment(TextHAlign::Center, TextVAlign::Center);
            label->setAnchorPoint({0, 0});
            label->setPosition(x, 20);
            scene_->removeAllChildren();
            scene_->addChild(label);
            if (!cut) {
                label->setScale(0.5f); // rendered scaled: the whole box's columns
                frame();
                label->setScale(1);
            }
            frame();
            ASSERT_NE(label->texture(), nullptr);
            EXPECT_EQ(label->texture()->getWidth() < 300, cut);
            std::vector<Color4B> pixels;
            for (int row = 0; row < int(frameSize.height); ++row)
                for (int column = 0; column < int(frameSize.width); ++column)
                    pixels.push_back(renderer_->readPixel(column, row));
            frames.push_back(std::move(pixels));
        }
        EXPECT_TRUE(frames[0] == frames[1]);
    }
}

TEST_F(LabelTest, ColourTintsTheGlyphs) {
    ASSERT_TRUE(Ruler(40).provides(U'■'));
    Label* label = Label::create("■", testFontPath(), 40);
    ASSERT_NE(label, nullptr);
    label->setTextColor({255, 0, 0});
    label->setPosition(320, 200);
    scene_->addChild(label);
    frame();
    const Lit lit = litIn({200, 150, 240, 100});
    ASSERT_TRUE(lit.any);
    const Color4B centre = pixelAt({(lit.minX + lit.maxX) / 2, (lit.minY + lit.maxY) / 2});
    EXPECT_TRUE(near(centre, kRed, 8)) << describe(centre);
}

TEST_F(LabelTest, TextureIsRenderedOnlyWhenTextOrBoxChanges) {
    ProbeLabel* label = ProbeLabel::make("こんにちは", 30, 200);
    ASSERT_NE(label, nullptr);
    label->setPosition(320, 200);
    scene_->addChild(label);
    frame();
    engine::Texture* first = label->texture();
    ASSERT_NE(first, nullptr);

    label->setTextColor({0, 0, 255});
    label->setOpacity(100);
    label->setString("こんにちは");
    frame();
    EXPECT_EQ(label->texture(), first);

    label->setString("さようなら");
    frame();
    EXPECT_NE(label->texture(), first);
    engine::Texture* second = label->texture();

    label->setWrapWidth(250);
    frame();
    EXPECT_NE(label->texture(), second);

    // Another label with the same text, font, size and box shares the texture.
    ProbeLabel* twin = ProbeLabel::make("さようなら", 30, 250);
    ASSERT_NE(twin, nullptr);
    twin->setPosition(320, 100);
    scene_->addChild(twin);
    frame();
    EXPECT_EQ(twin->texture(), label->texture());
}

TEST_F(LabelTest, TextIsTakenUpToItsFirstNulAndEmptyTextKeepsTheWidth) {
    Label* label = Label::create(std::string("12/60\0hidden", 12), testFontPath(), 45, 200);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "12/60");
    EXPECT_EQ(label->getLines(), std::vector<std::string>{"12/60"});
    EXPECT_EQ(label->getContentSize().width, 200);

    label->setString(std::string("\0abc", 4));
    EXPECT_EQ(label->getString(), "");
    EXPECT_TRUE(label->getLines().empty());
    EXPECT_EQ(label->getContentSize().width, 200);
    label->setPosition(320, 200);
    scene_->addChild(label);
    frame();
    EXPECT_FALSE(litIn({0, 0, 640, 400}).any);
}

TEST_F(LabelTest, WithoutWrapWidthTheWidestLineDecidesAndNewlinesBreak) {
    Ruler ruler(30);
    Label* label = Label::create("あ\nあいうえお\nあい", testFontPath(), 30);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLines().size(), 3u);
    EXPECT_EQ(label->getContentSize().width, float(ruler.width("あいうえお")));
    label->setLineHeight(50);
    EXPECT_EQ(label->getContentSize().height, 150);
}

TEST_F(LabelTest, WordJoinerIsDroppedFromTheLinesItJoins) {
    // The font has no glyph for U+2060: the label neither measures nor draws it.
    Ruler ruler(30);
    ASSERT_FALSE(ruler.provides(U'\u2060'));
    Label* label = Label::create("プリ\u2060クラ\nまくら\u2060もと", testFontPath(), 30);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"プリクラ", "まくらもと"}));
    EXPECT_EQ(label->getContentSize().width, float(ruler.width("まくらもと")));
    // Kana of this font are equally wide: without the joiner the text would break after ら.
    const float width = float(ruler.width("まくら"));
    ASSERT_EQ(ruler.width("らもと"), ruler.width("まくら"));
    label->setString("まくら\u2060もと");
    label->setWrapWidth(width);
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"まく", "らもと"}));
}

TEST_F(LabelTest, OnlyTheFirstBytesOfAHugeTextAreLaidOutWholeCharactersOnly) {
    const std::size_t cap = Label::kMaxLaidOutBytes;
    std::string kana; // 3 bytes each: the cap would split the last one
    while (kana.size() < cap + 30)
        kana += "あ";
    const std::pair<std::string, std::string> cases[] = {
        {std::string(1 << 20, 'a'), std::string(cap, 'a')}, // a megabyte without a break point
        {kana, kana.substr(0, cap / 3 * 3)},
    };
    for (const auto& [text, shown] : cases) {
        engine::LogCapture log;
        Label* label = Label::create(text, testFontPath(), 24, 600);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), text);
        std::string joined;
        for (const std::string& line : label->getLines())
            joined += line;
        EXPECT_EQ(joined, shown);
        EXPECT_TRUE(log.contains("only the first " + std::to_string(shown.size())));
    }
}

TEST_F(LabelTest, MissingFontGivesNullAndALogLineNamingIt) {
    writeFile("fonts/broken.ttf", "not a font at all");
    for (const std::string name : {"fonts/missing.ttf", "fonts/broken.ttf"}) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        EXPECT_EQ(Label::create("あ", name, 30), nullptr);
        EXPECT_TRUE(log.contains(name.substr(6)));
    }
}

} // namespace
} // namespace render_test

// NativeAdKit: the native-advertisement kit. The game builds an ad node of its own out of the
// kit's native sprite and native labels, names those children, and gives the kit a binder
// that carries the names. A client, one per ad slot, loads an ad and then renders it into the
// named children of the node, on a later frame, on the main thread.
//
//     NativeAdClient* client = ...;   // NativeAdKit::get().createClient(key, spot, 0)
//     client->loadAd([=](int code, const std::string&) {
//         if (code == NativeAdClient::kLoaded) client->renderAdViews(node, binder);
//     });
//
// A port implements NativeAdKit and NativeAdClient; the desktop and the browser install a stand-in
// that shows a local house advertisement. Without an installed kit every load fails.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

/// An image node that the kit fills with the ad image. The image is drawn at the content size
/// the node had before it arrived (the game sets the size), not at the image's own size.
class NativeAdSprite : public Sprite {
public:
    static NativeAdSprite* create();
    /// Shows the image at `path` stretched to the current content size (the image's own size
    /// when none was set). False, and nothing changes, when the image is missing.
    bool setAdImage(const std::string& path);

protected:
    NativeAdSprite() = default;
    friend class Node;
};

/// A text node that the kit fills with ad text: a box of width × height design units, the
/// text aligned inside it, a text colour and a font size. The font is the kit's own.
class NativeAdLabel : public Node {
public:
    static NativeAdLabel* create();
    bool init() override;

    /// Space kept free inside the box on every side, design units: the text never touches
    /// the box's edges.
    static constexpr float kMargin = 16;

    /// Size of the box in design units; it is also the node's content size. The text is set in
    /// it less kMargin on every side.
    void setDimensions(float width, float height);
    void setAlignment(TextHAlign horizontal, TextVAlign vertical);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    TextVAlign getVerticalAlignment() const { return vAlign_; }
    void setTextColor(Color3B color);
    Color3B getTextColor() const { return textColor_; }
    /// Font size in design units (usually 20..48).
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }

    /// Used by kits: shows `text` in the font file `fontPath` (a search-path name). False when
    /// the font cannot be opened; the node then stays empty.
    bool setText(const std::string& text, const std::string& fontPath);
    /// The text shown; empty until a kit has filled the label.
    const std::string& getText() const { return text_; }
    /// The label that draws the text, or null while empty.
    Label* getLabel() const { return label_; }

protected:
    NativeAdLabel() = default;
    friend class Node;
    void applyStyle();
    Size textBox() const;

    Label* label_ = nullptr; ///< A child; owned through the child list.
    std::string text_;
    std::string fontPath_;
    Color3B textColor_ = Color3B::BLACK;
    float fontSize_ = 24;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
};

/// Names the children of an ad node that rendering fills.
class NativeAdBinder {
public:
    void setPrTextName(const std::string& name) { prText_ = name; }
    void setShortTextName(const std::string& name) { shortText_ = name; }
    void setAdImageName(const std::string& name) { adImage_ = name; }
    /// Name of the label that gets the advertising label ("PR" and the like).
    const std::string& getPrTextName() const { return prText_; }
    /// Name of the label that gets the ad's short text.
    const std::string& getShortTextName() const { return shortText_; }
    /// Name of the sprite that gets the ad image.
    const std::string& getAdImageName() const { return adImage_; }

private:
    std::string prText_, shortText_, adImage_;
};

/// One ad slot (API key and spot id).
class NativeAdClient {
public:
    /// Result code of a load that brought an ad.
    static constexpr int kLoaded = 200;
    using LoadCallback = std::function<void(int code, const std::string& message)>;

    virtual ~NativeAdClient() = default;
    /// Loads one ad. `callback` runs once per load: with kLoaded and an empty message when an
    /// ad has arrived, with another code and a message when loading failed.
    virtual void loadAd(LoadCallback callback) = 0;
    /// Fills the children of `node` named by `binder` with the loaded ad, on a later frame, on
    /// the main thread. The node is retained until then; the binder must outlive the call.
    /// Nothing happens when no ad has been loaded.
    virtual void renderAdViews(Node* node, const NativeAdBinder* binder) = 0;
};

class NativeAdKit {
public:
    virtual ~NativeAdKit() = default;

    /// The kit's own logging: 0 silent, 1 errors, 2 and more also progress. Never logs keys.
    virtual void setLogLevel(int level) { logLevel_ = level; }
    int getLogLevel() const { return logLevel_; }
    /// A native sprite without an image (autoreleased), or null.
    virtual NativeAdSprite* createNativeSprite() { return NativeAdSprite::create(); }
    /// An empty native label (autoreleased), or null.
    virtual NativeAdLabel* createNativeLabel() { return NativeAdLabel::create(); }
    /// A new binder; owned by the caller.
    virtual NativeAdBinder* createBinder() { return new NativeAdBinder(); }
    /// A client for the slot `spotId` of `apiKey`; owned by the caller. `prLabelOption` picks
    /// the wording of the advertising label (0: the kit's default).
    virtual std::unique_ptr<NativeAdClient>
    createClient(const std::string& apiKey, const std::string& spotId, int prLabelOption) = 0;

    /// The kit the game uses (one whose loads all fail until a kit is installed).
    static NativeAdKit& get();
    static void install(std::unique_ptr<NativeAdKit> kit);

private:
    int logLevel_ = 0;
};

} // namespace engine

// Shared set-up of the rendering tests: a fresh director with a headless renderer whose frame
// equals the design area (one frame pixel per design unit), a running scene, and a temporary
// asset folder where tests write their small fixture files.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScrollView.h"
#include "engine/render/Texture.h"
#include "support/TempFolder.h"
#include "support/TestDriver.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace render_test {

using engine::Color4B;
using engine::Size;
using engine::Vec2;

/// The font the label tests use: the game's own font once it is in the assets, else the
/// system copy of the same family.
inline std::string testFontPath() {
    const std::string asset =
        std::string(VELVANE_SOURCE_DIR) + "/assets/fonts/logotypejp_mp_b_1.1.ttf";
    if (std::filesystem::exists(asset)) return asset;
    return "/usr/share/fonts/opentype/mplus/Mplus1-Bold.otf";
}

/// A 200 × 100 scroll view at the bottom of the screen, its content 400 units tall, added to
/// `parent`: what sits 300 units down its content lies outside its clip. Null if it cannot be
/// made.
inline engine::ScrollView* addShortScrollView(engine::Node& parent) {
    engine::ScrollView* view = engine::ScrollView::create(Size(200, 100));
    if (!view) return nullptr;
    view->setInnerContainerSize(Size(200, 400));
    parent.addChild(view);
    return view;
}

inline bool near(Color4B a, Color4B b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string describe(Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

class RenderTest : public ::testing::Test {
protected:
    /// Frame and design size; a subclass may pick another before SetUp runs.
    Size frameSize{200, 200};
    Size designSize{200, 200};

    void SetUp() override {
        engine::Director::destroyInstance();
        ASSERT_FALSE(assets_.path().empty());
        engine::Files& files = engine::Files::getInstance();
        savedRoot_ = files.getAssetRoot();
        savedPaths_ = files.getSearchPaths();
        files.setAssetRoot(assets_.path());
        files.clearSearchPaths();

        renderer_ = engine::Renderer::createHeadless(frameSize);
        ASSERT_TRUE(renderer_);
        engine::Director* director = engine::Director::getInstance();
        director->getView().setFrameSize(frameSize);
        director->getView().setDesignResolutionSize(designSize);
        director->setRenderer(renderer_.get());
        scene_ = engine::Scene::create();
        director->runWithScene(scene_);
        driver_.step(1);
    }

    void TearDown() override {
        engine::Director::destroyInstance();
        renderer_.reset();
        engine::TextureCache::getInstance().clear();
        engine::Files& files = engine::Files::getInstance();
        files.setAssetRoot(savedRoot_);
        files.clearSearchPaths();
        for (const std::string& p : savedPaths_)
            files.addSearchPath(p);
    }

    /// Writes a w × h PNG filled with `color` into the asset folder; returns its name.
    std::string writeImage(const std::string& name, int w, int h, Color4B color) {
        return writeImage(name, w, h, [color](int, int) { return color; });
    }

    /// Writes a PNG whose pixel (x, y) (origin top-left) is `colorAt(x, y)`.
    template <class F> std::string writeImage(const std::string& name, int w, int h, F colorAt) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_NE(s, nullptr);
        if (!s) return name;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x) {
                const Color4B c = colorAt(x, y);
                row[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
            }
        }
        const std::string path = assets_.path() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        return name;
    }

    /// Writes a text file into the asset folder; returns its name.
    std::string writeFile(const std::string& name, const std::string& contents) {
        const std::string path = assets_.path() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << contents;
        return name;
    }

    /// Draws one frame (and runs one 1/60 s step).
    void frame() { driver_.step(1); }

    /// The frame pixel under design point p.
    Color4B pixelAt(Vec2 p) {
        const Vec2 px = engine::Director::getInstance()->getView().designToFrame(p);
        return renderer_->readPixel(int(px.x), int(px.y));
    }

    void expectPixel(Vec2 p, Color4B expected, int tolerance = 3) {
        const Color4B actual = pixelAt(p);
        EXPECT_TRUE(near(actual, expected, tolerance))
            << "at (" << p.x << ", " << p.y << "): " << describe(actual) << ", expected "
            << describe(expected);
    }

    test::TempFolder assets_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::Scene* scene_ = nullptr;
    engine::TestDriver driver_;

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};

} // namespace render_test

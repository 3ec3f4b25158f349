// The busiest screen shape of the game, headless at 640 × 1136: a full-screen background, a
// scroll view 870 units tall over 60 list rows (a row image, two labels and a mark each; about
// nine rows visible) and 200 live particles. BM_Frame times one whole frame (update + render)
// through the director; BM_RawSdlVisible draws the same visible quads straight from pre-made
// textures with plain SDL calls, the floor our engine is measured against. BM_RawSdlAllRows
// draws every row, as an engine without culling would. BM_LabelNewText is the price of a
// label whose text changed (30 Japanese characters). Each reports the median of its
// repetitions.
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScrollView.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 1136;
constexpr int kRows = 60;
constexpr float kRowWidth = 600, kRowHeight = 66, kGap = 30; // ~9 rows in 870 units
constexpr float kListHeight = 870, kListBottom = 100;
constexpr int kParticles = 200;
constexpr float kParticleSize = 24;
const char* const kTitle = "ラーメンを食べに行こう";

std::string fontPath() {
    return std::string(VELVANE_SOURCE_DIR) + "/assets/fonts/logotypejp_mp_b_1.1.ttf";
}

std::string number(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "FILE.%02d", i + 1);
    return text;
}

/// Fixture images, written once into a temporary folder.
class Fixtures {
public:
    Fixtures() {
        dir_ = (std::filesystem::temp_directory_path() / "velvane-bench-frame").string();
        std::filesystem::create_directories(dir_);
        // Opaque background with a gradient; rows and marks with soft (alpha) edges.
        write("bg.png", kWidth, kHeight, [](int x, int y) {
            return SDL_Color{Uint8(x * 255 / kWidth), Uint8(y * 255 / kHeight), 120, 255};
        });
        write("row.png", int(kRowWidth), int(kRowHeight), [](int x, int y) {
            const bool corner = (x < 8 || x >= int(kRowWidth) - 8) && (y < 8 || y >= 58);
            return SDL_Color{250, 240, 220, Uint8(corner ? 0 : 255)};
        });
        write("mark.png", 64, 64, [](int x, int y) {
            const float d = std::hypot(float(x) - 32, float(y) - 32);
            return SDL_Color{200, 40, 40, Uint8(d < 30 ? 255 : 0)};
        });
        write("spark.png", 32, 32, [](int x, int y) {
            const float d = std::hypot(float(x) - 16, float(y) - 16) / 16;
            return SDL_Color{255, 255, 255, Uint8(d < 1 ? 255 * (1 - d) : 0)};
        });
        // 100 particles a second living 2 s each: 200 alive all the time, drifting slowly.
        std::ofstream(dir_ + "/bench.plist")
            << "<plist><dict><key>maxParticles</key><real>200</real><key>emissionRate</key>"
               "<real>100</real><key>particleLifespan</key><real>2</real><key>speed</key>"
               "<real>20</real><key>angleVariance</key><real>180</real>"
               "<key>sourcePositionVariancex</key><real>300</real>"
               "<key>sourcePositionVariancey</key><real>500</real>"
               "<key>startParticleSize</key><real>24</real><key>finishColorAlpha</key>"
               "<real>1</real><key>textureFileName</key><string>spark.png</string>"
               "</dict></plist>";
    }
    ~Fixtures() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& dir() const { return dir_; }

private:
    template <class F> void write(const char* name, int w, int h, F color) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const SDL_Color c = color(x, y);
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
            }
        IMG_SavePNG(s, (dir_ + "/" + name).c_str());
        SDL_FreeSurface(s);
    }
    std::string dir_;
};

Fixtures& fixtures() {
    static Fixtures f;
    return f;
}

/// Centre y of row i inside a container of height `height` (the game's list layout).
float rowCentre(int i, float height) {
    return height - kGap - kRowHeight * float(i) - kRowHeight / 2 - kGap * float(i);
}

// ---- Our engine ------------------------------------------------------------------------------

void BM_Frame(benchmark::State& state) {
    using namespace engine;
    Files::getInstance().setAssetRoot(fixtures().dir());
    Director::destroyInstance();
    auto renderer = Renderer::createHeadless(Size(kWidth, kHeight));
    Director* director = Director::getInstance();
    director->getView().setFrameSize(Size(kWidth, kHeight));
    director->getView().setDesignResolutionSize(Size(kWidth, kHeight));
    director->setRenderer(renderer.get());

    Scene* scene = Scene::create();
    Sprite* bg = Sprite::create("bg.png");
    bg->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(bg);

    ScrollView* list = ScrollView::create(Size(kWidth, kListHeight));
    list->setPosition(0, kListBottom);
    const float height = float(kRows) * kRowHeight + kGap * float(kRows + 1);
    list->setInnerContainerSize(Size(kWidth, height));
    for (int i = 0; i < kRows; ++i) {
        Sprite* row = Sprite::create("row.png");
        row->setPosition(kWidth / 2.0f, rowCentre(i, height));
        Label* num = Label::create(number(i), fontPath(), 30, kRowWidth / 2);
        num->setPosition(num->getContentSize().width / 2 + 15, kRowHeight / 2 + 12);
        Label* title = Label::create(kTitle, fontPath(), 30, kRowWidth - 100);
        title->setPosition(kRowWidth / 2 - 20, kRowHeight / 2 - 12);
        Sprite* mark = Sprite::create("mark.png");
        mark->setPosition(kRowWidth - 32 - 15, kRowHeight / 2);
        row->addChild(num);
        row->addChild(title);
        row->addChild(mark);
        list->getContainer()->addChild(row);
    }
    list->jumpToTop();
    scene->addChild(list);

    ParticleEffect* sparkle = ParticleEffect::create("bench.plist");
    sparkle->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    scene->addChild(sparkle);

    director->runWithScene(scene);
    for (int i = 0; i < 180; ++i)
        director->mainLoop(1.0f / 60); // particles up, labels cached

    for (auto _ : state)
        director->mainLoop(1.0f / 60);
    state.counters["quads"] = double(renderer->quadsThisFrame());
    state.counters["particles"] = double(sparkle->getParticleCount());
    Director::destroyInstance();
    TextureCache::getInstance().clear();
}

/// One label whose text changes every time: break lines, render the glyphs, upload, draw.
void BM_LabelNewText(benchmark::State& state) {
    using namespace engine;
    Director::destroyInstance();
    // A small frame: clearing it costs next to nothing.
    auto renderer = Renderer::createHeadless(Size(kWidth, 100));
    Director* director = Director::getInstance();
    director->getView().setFrameSize(Size(kWidth, 100));
    director->getView().setDesignResolutionSize(Size(kWidth, 100));
    // 30 characters of Japanese on two lines.
    const std::string text = "今日はラーメンを食べに行った。店の前には長い行列ができていた";
    Label* label = Label::create(text, fontPath(), 30, 500);
    label->retain();
    label->setPosition(320, 50);
    int n = 0;
    for (auto _ : state) {
        label->setString(text + std::to_string(n++)); // never seen before: rendered afresh
        renderer->beginFrame(director->getView());
        label->draw(*renderer, label->getNodeToParentTransform());
        renderer->endFrame();
    }
    label->release();
    Director::destroyInstance();
}

// ---- Raw SDL -----------------------------------------------------------------------------------

struct RawScene {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture *bg = nullptr, *row = nullptr, *mark = nullptr, *spark = nullptr;
    std::vector<SDL_Texture*> numbers, titles;
    std::vector<SDL_FRect> particles;
    std::vector<SDL_FPoint> velocity;

    SDL_Texture* load(const char* name) {
        SDL_Surface* s = IMG_Load((fixtures().dir() + "/" + name).c_str());
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        return t;
    }
    SDL_Texture* text(TTF_Font* font, const std::string& s) {
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{0, 0, 0, 255});
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, glyphs);
        SDL_FreeSurface(glyphs);
        return t;
    }

    RawScene() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        bg = load("bg.png");
        SDL_SetTextureBlendMode(bg, SDL_BLENDMODE_NONE); // opaque: copied, as the engine does
        row = load("row.png");
        mark = load("mark.png");
        spark = load("spark.png");
        if (!TTF_WasInit()) TTF_Init();
        TTF_Font* font = TTF_OpenFont(fontPath().c_str(), 30);
        for (int i = 0; i < kRows; ++i) {
            numbers.push_back(text(font, number(i)));
            titles.push_back(text(font, kTitle));
        }
        TTF_CloseFont(font);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(20, 620), y(68, 1068), v(-20, 20);
        for (int i = 0; i < kParticles; ++i) {
            particles.push_back({x(random), y(random), kParticleSize, kParticleSize});
            velocity.push_back({v(random), v(random)});
        }
    }
    ~RawScene() {
        for (SDL_Texture* t : numbers)
            SDL_DestroyTexture(t);
        for (SDL_Texture* t : titles)
            SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer); // frees the other textures too
        SDL_FreeSurface(surface);
    }

    void copy(SDL_Texture* t, float centreX, float centreY) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        const SDL_FRect dst{centreX - float(w) / 2, centreY - float(h) / 2, float(w), float(h)};
        SDL_RenderCopyF(renderer, t, nullptr, &dst);
    }

    /// One frame; `allRows` draws rows outside the list too (clipped by SDL only).
    void frame(bool allRows) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        copy(bg, kWidth / 2.0f, kHeight / 2.0f);
        const SDL_Rect clip{0, int(kHeight - kListBottom - kListHeight), kWidth, int(kListHeight)};
        SDL_RenderSetClipRect(renderer, &clip);
        const float height = float(kRows) * kRowHeight + kGap * float(kRows + 1);
        const float top = kHeight - kListBottom - kListHeight; // list top in frame pixels
        for (int i = 0; i < kRows; ++i) {
            // Rows from the top of the content down, in frame pixels (y down).
            const float cy = top + (height - rowCentre(i, height));
            if (!allRows && cy - kRowHeight / 2 > float(clip.y + clip.h)) break;
            const float left = (kWidth - kRowWidth) / 2;
            copy(row, kWidth / 2.0f, cy);
            copy(numbers[i], left + 15 + kRowWidth / 4, cy - 12);
            copy(titles[i], left + kRowWidth / 2 - 20, cy + 12);
            copy(mark, left + kRowWidth - 32 - 15, cy);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        for (int i = 0; i < kParticles; ++i) {
            // Drift, wrapping around inside the frame so every particle stays drawn.
            SDL_FRect& p = particles[i];
            p.x = std::fmod(p.x + velocity[i].x / 60 + kWidth, float(kWidth - kParticleSize));
            p.y = std::fmod(p.y + velocity[i].y / 60 + kHeight, float(kHeight - kParticleSize));
            SDL_SetTextureColorMod(spark, 255, 255, 255);
            SDL_SetTextureAlphaMod(spark, 255);
            SDL_RenderCopyF(renderer, spark, nullptr, &p);
        }
        SDL_RenderFlush(renderer);
    }
};

void BM_RawSdlVisible(benchmark::State& state) {
    RawScene raw;
    for (int i = 0; i < 10; ++i)
        raw.frame(false);
    for (auto _ : state)
        raw.frame(false);
}

void BM_RawSdlAllRows(benchmark::State& state) {
    RawScene raw;
    for (int i = 0; i < 10; ++i)
        raw.frame(true);
    for (auto _ : state)
        raw.frame(true);
}

constexpr int kRepetitions = 9;

BENCHMARK(BM_Frame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LabelNewText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RawSdlVisible)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RawSdlAllRows)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

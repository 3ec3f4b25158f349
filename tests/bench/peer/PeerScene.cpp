// The side-by-side scene in our engine, in a real window on SDL's OpenGL renderer (run it under
// Xvfb; tests/bench/peer/run does, and runs the same scene in the peer engine in turn). The
// scene, shared with tests/bench/peer/love/main.lua: the game's background, a list over the
// whole 640 × 1136 frame of 60 rows (the stage row image, a number label at its top left and a
// Japanese title along its bottom, texts from rows.tsv; about nine rows visible), so 120 text
// textures made once, and 200 turning sparkles drifting over the screen (sparkle-field.plist).
// The warm-up frames sweep the list once from top to bottom (every label gets drawn, so its
// texture is made before timing starts); then the list scrolls 2 pixels a frame, back and
// forth, while the measured frames run. The loop is the desktop's frame loop, drawing
// every frame, unpaced, without vsync.
//
//   bench_peer_scene [--root DIR] [--warmup N] [--frames N] [--shot FILE.png]
//
// Prints one line: engine=ours frames=N wall_ms_median=… wall_ms_p90=… cpu_ms_median=…
// cpu_ms_p90=… particles=… quads=… renderer=… gl=… (CPU is the process's, all threads).
// With --shot, one more frame after the measured ones is drawn, kept and saved as PNG.
#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScrollView.h"
#include "engine/render/Sprite.h"
#include "host/desktop/FrameLoop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kWidth = 640, kHeight = 1136;
constexpr float kRowWidth = 600, kRowHeight = 130, kRowPitch = 136, kListMargin = 3;
constexpr float kLabelSize = 30, kLabelInset = 15;
constexpr float kScrollPerFrame = 2; ///< Pixels the list moves each measured frame.

struct Options {
    std::string root = VELVANE_SOURCE_DIR;
    unsigned long warmup = 60, frames = 300;
    std::string shot;
};

/// Number and title of each row, one "number<TAB>title" line each.
std::vector<std::pair<std::string, std::string>> readRows(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return rows;
}

/// How far the list is scrolled down (pixels from its top) in frame `n`: the warm-up sweeps
/// the whole list, the measured frames go back and forth from the top.
float scrollForFrame(unsigned long n, unsigned long warmup, float range) {
    if (n < warmup) return warmup < 2 ? 0 : range * float(n) / float(warmup - 1);
    const float travelled = kScrollPerFrame * float(n - warmup);
    const float phase = std::fmod(travelled, 2 * range);
    return phase <= range ? phase : 2 * range - phase;
}

double wallMs() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

double cpuMs() {
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

/// The value below which `fraction` of `values` lie (nearest rank); sorts `values`.
double percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(std::ceil(fraction * double(values.size())));
    return values[std::min(values.size() - 1, rank > 0 ? rank - 1 : 0)];
}

/// The GL renderer's name ("llvmpipe (…)"), when the current renderer runs on OpenGL.
std::string glRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    if (!SDL_GL_GetCurrentContext()) return "none";
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    std::string text = name ? reinterpret_cast<const char*>(name) : "unknown";
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

class PeerSceneApp : public engine::Application {
public:
    explicit PeerSceneApp(const Options& options) : options_(options) {}

    bool applicationDidFinishLaunching() override {
        using namespace engine;
        Files::getInstance().setAssetRoot(options_.root + "/assets");
        Director* director = Director::getInstance();
        director->getView().setDesignResolutionSize(Size(kWidth, kHeight));
        director->getView().setFrameInterval(0); // unpaced: as fast as it draws

        const auto rows = readRows(options_.root + "/tests/bench/peer/rows.tsv");
        const std::string font = options_.root + "/assets/fonts/logotypejp_mp_b_1.1.ttf";
        if (rows.empty()) return false;

        Scene* scene = Scene::create();
        Sprite* bg = Sprite::create("image/top/bg.png");
        if (!bg) return false;
        bg->setPosition(kWidth / 2, kHeight / 2);
        scene->addChild(bg);

        list_ = ScrollView::create(Size(kWidth, kHeight));
        const float height =
            2 * kListMargin + kRowPitch * float(rows.size()) - (kRowPitch - kRowHeight);
        list_->setInnerContainerSize(Size(kWidth, height));
        range_ = height - kHeight;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Sprite* row = Sprite::create("image/stage/stage_open.png");
            if (!row) return false;
            const float top = kListMargin + kRowPitch * float(i); // from the content's top
            row->setPosition(kWidth / 2, height - top - kRowHeight / 2);
            Label* number = Label::create(rows[i].first, font, kLabelSize);
            Label* title = Label::create(rows[i].second, font, kLabelSize);
            if (!number || !title) return false;
            number->setTextColor(Color3B{0, 0, 0});
            title->setTextColor(Color3B{0, 0, 0});
            const Size n = number->getContentSize(), t = title->getContentSize();
            number->setPosition(kLabelInset + n.width / 2, kRowHeight - kLabelInset - n.height / 2);
            title->setPosition(kRowWidth / 2, kLabelInset + t.height / 2);
            row->addChild(number);
            row->addChild(title);
            list_->getContainer()->addChild(row);
        }
        list_->setTouchEnabled(false);
        scene->addChild(list_);

        sparkle_ = ParticleEffect::create(options_.root + "/tests/bench/peer/sparkle-field.plist");
        if (!sparkle_) return false;
        sparkle_->setPosition(kWidth / 2, kHeight / 2);
        for (int i = 0; i < 180; ++i)
            sparkle_->update(1.0f / 60); // 3 s: the field is full from the first frame on
        scene->addChild(sparkle_);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    /// Before frame n: the list's scroll for that frame.
    void beforeFrame(host::FrameLoop& loop, unsigned long n) {
        // The frame after the measured ones is the screenshot: keep it readable.
        if (n == options_.warmup + options_.frames && !options_.shot.empty())
            loop.getRenderer()->setKeepFrame(true);
        const float down = scrollForFrame(n, options_.warmup, range_);
        list_->setScrollOffset(down - range_); // the container's bottom edge, view space
    }

    /// After frame n (0-based) has been drawn and presented.
    void afterFrame(host::FrameLoop& loop, unsigned long n) {
        const double wall = wallMs(), cpu = cpuMs();
        if (n >= options_.warmup) {
            walls_.push_back(wall - lastWall_);
            cpus_.push_back(cpu - lastCpu_);
        }
        lastWall_ = wall;
        lastCpu_ = cpu;
        const unsigned long measuredEnd = options_.warmup + options_.frames;
        if (n + 1 == measuredEnd) {
            report(loop);
            if (options_.shot.empty()) loop.quit();
        } else if (n + 1 > measuredEnd) {
            if (!loop.getRenderer()->saveScreenshot(options_.shot)) status_ = 1;
            loop.quit();
        }
    }

    int status() const { return status_; }

private:
    void report(host::FrameLoop& loop) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(loop.getRenderer()->getSdlRenderer(), &info);
        const std::size_t frames = walls_.size();
        const double wallMedian = percentile(walls_, 0.5), wallP90 = percentile(walls_, 0.9);
        const double cpuMedian = percentile(cpus_, 0.5), cpuP90 = percentile(cpus_, 0.9);
        std::printf("engine=ours frames=%zu wall_ms_median=%.3f wall_ms_p90=%.3f "
                    "cpu_ms_median=%.3f cpu_ms_p90=%.3f particles=%zu quads=%lu renderer=%s "
                    "gl=%s\n",
                    frames, wallMedian, wallP90, cpuMedian, cpuP90, sparkle_->getParticleCount(),
                    loop.getRenderer()->quadsThisFrame(), info.name ? info.name : "unknown",
                    glRendererName().c_str());
        std::fflush(stdout);
    }

    Options options_;
    engine::ScrollView* list_ = nullptr;
    engine::ParticleEffect* sparkle_ = nullptr;
    float range_ = 0; ///< How far the list scrolls, top to bottom (pixels).
    std::vector<double> walls_, cpus_;
    double lastWall_ = 0, lastCpu_ = 0;
    int status_ = 0;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--root")
            options.root = value;
        else if (flag == "--warmup")
            options.warmup = std::strtoul(value.c_str(), nullptr, 10);
        else if (flag == "--frames")
            options.frames = std::strtoul(value.c_str(), nullptr, 10);
        else if (flag == "--shot")
            options.shot = value;
        else
            return false;
    }
    return argc % 2 == 1 && options.frames > 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--root DIR] [--warmup N] [--frames N] [--shot FILE]\n",
                     argv[0]);
        return 2;
    }
    // OpenGL, without waiting for vertical sync; SDL_RENDER_DRIVER in the environment wins.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(0) != 0) return 1;

    PeerSceneApp app(options);
    host::FrameLoop::Options loopOptions;
    loopOptions.frameSize = engine::Size(kWidth, kHeight);
    loopOptions.renderOnDemand = false;
    loopOptions.title = "Velvane peer scene";
    host::FrameLoop loop(loopOptions);
    loop.setBeforeFrame([&app](host::FrameLoop& l) { app.beforeFrame(l, l.getFrameCount()); });
    loop.setAfterFrame([&app](host::FrameLoop& l) { app.afterFrame(l, l.getFrameCount() - 1); });
    const int status = loop.run(app);
    engine::Director::destroyInstance();
    SDL_Quit();
    return status != 0 ? status : app.status();
}

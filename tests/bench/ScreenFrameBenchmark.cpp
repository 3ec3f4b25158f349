// Frame cost of the game's own screens with SDL's software renderer at 640 × 1136, every frame
// drawn, headless and in a window: the title with its arrows, the stage list of a generated
// 100-stage catalogue (every stage cleared) while its stamps play, and the play screen with
// the sparkle burst of a correct answer (fired again every second). Each frame runs through
// the director (update and drawing); the quads it handed to SDL are logged, then drawn again
// straight from the same textures with plain SDL calls (the replay: the engine's
// bookkeeping), then the same picture by a strong hand-written program (StrongProgram.h).
// The window is one of SDL's video driver (SDL_VIDEODRIVER: dummy, or x11 under Xvfb), its
// renderer the software one; every program there presents what it drew.
//
//   build/tests/bench/bench_screens [--benchmark_counters_tabular=true]
//
// Counters per screen, over the frames run: ours_mean_ms, strong_mean_ms, vs_strong_mean (our
// mean over the strong program's), vs_strong_steady (the same over the frames after the first
// second), ours_median_ms, ours_p90_ms, sdl_median_ms, sdl_p90_ms, ratio (our median / SDL's
// median), quads (per frame), allocs_per_frame (operator new calls made by one of our frames after
// the first second, counted by this program's own operator new) and allocs_first_s (all of them in
// the first second). BM_PlayOpenings times the play screen's build and the first opening of each
// popup (see there).
#include "GameSession.h"
#include "PlainQuads.h"
#include "StrongProgram.h"
#include "host/script/SceneQuery.h"

#include "Data/StageManager.h"
#include "Platform/AppDelegate.h"
#include "Play/IllustSprite.h"
#include "Play/Play.h"
#include "Play/QuestionLayer.h"
#include "Scenes/StageSelect.h"
#include "Scenes/StageSelectLayer.h"
#include "engine/core/Director.h"
#include "engine/core/FadeTransition.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/QuadLog.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <numeric>
#include <thread>
#include <vector>

// ---- Counting allocations -----------------------------------------------------------------------

namespace {
std::atomic<unsigned long> allocations{0};

void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
} // namespace

// GCC takes the replaced operators below for a mismatch between new and free; they are a
// matched pair (allocate() is malloc).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using engine::Director;
using engine::Vec2;

constexpr float kStep = 1.0f / 60;
constexpr int kFrames = 300;
/// The first second: images first shown (a stamp's later frames) are loaded then.
constexpr int kWarmUp = 60;
constexpr engine::Size kFrame{640, 1136};
/// Ours and the strong program's pictures may differ by this much per channel (blending
/// through a different path rounds differently).
constexpr int kSamePictureTolerance = 2;

double nowMs() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t i = std::min(values.size() - 1, std::size_t(p * double(values.size())));
    return values[i];
}

// ---- The game, headless -------------------------------------------------------------------------

void step(int frames = 1) {
    for (int i = 0; i < frames; ++i)
        Director::getInstance()->mainLoop(kStep);
}

bool stepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames && !done(); ++i)
        step();
    return done();
}

void tap(Vec2 at) {
    Director* director = Director::getInstance();
    director->getEventDispatcher().touchBegan(0, at, director->getRunningScene());
    step();
    director->getEventDispatcher().touchEnded(0, at);
    step();
}

bool press(const std::string& image) {
    engine::Node* button = bench::touchableButton(image);
    if (!button) return false;
    tap(host::worldCentre(button));
    return true;
}

/// A window of the video driver at the frame size, drawn by SDL's software renderer.
struct Window {
    SDL_Window* window = nullptr;
    Window() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("bench_screens", 0, 0, int(kFrame.width), int(kFrame.height),
                                  SDL_WINDOW_SHOWN);
    }
    ~Window() {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::unique_ptr<engine::Renderer> softwareRenderer(SDL_Window* window) {
    if (!window) return engine::Renderer::createHeadless(kFrame);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    return engine::Renderer::createForWindow(window);
}

/// The session and its renderer (headless, or in a window); launched to the title screen,
/// transitions over.
struct HeadlessGame {
    explicit HeadlessGame(bool inWindow = false) : output(inWindow ? new Window : nullptr) {}
    std::unique_ptr<Window> output;
    bench::GameSession game;
    std::unique_ptr<engine::Renderer> renderer =
        softwareRenderer(output ? output->window : nullptr);
    SDL_Window* window() const { return output ? output->window : nullptr; }

    bool launch(const std::function<void()>& beforeLaunch = {}) {
        Director* director = Director::getInstance();
        if (!renderer || (output && !output->window)) return false;
        director->getView().setFrameSize(renderer->getFrameSize());
        director->setRenderer(renderer.get());
        // One process runs every screen: the catalogue of an earlier launch goes first.
        Singleton<StageManager>::getInstance()->stages.clear();
        if (beforeLaunch) beforeLaunch();
        if (!renderer || !game.app().applicationDidFinishLaunching()) return false;
        return settleOn("トップ");
    }
    bool settleOn(const std::string& screen) {
        const bool up = stepUntil([&] {
            return game.lastScreenIs(screen) && !Director::getInstance()->isInTransition();
        });
        step(30);
        return up;
    }
};

// ---- Plain SDL ----------------------------------------------------------------------------------

/// Draws the logged quads as a program written straight on SDL would (see PlainQuads.h), on a
/// cleared frame, and presents it in a window.
void drawWithSdl(SDL_Renderer* sdl, const engine::QuadLog& log, bool inWindow) {
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    bench::drawPlainQuads(sdl, log.data(), log.data() + log.size(), nullptr);
    if (inWindow)
        SDL_RenderPresent(sdl);
    else
        SDL_RenderFlush(sdl);
}

/// Gives back the textures the colour and alpha our renderer expects them to have.
void resetModulation(const engine::QuadLog& log) {
    for (const engine::LoggedQuad& q : log) {
        if (!q.texture) continue;
        SDL_SetTextureColorMod(q.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(q.texture, 255);
    }
}

/// Runs the benchmark's frames: before each, `beforeFrame(i)`; then our frame, then the same
/// quads through plain SDL (the replay), then the same picture by the strong program. After
/// the last one, one more frame of ours and of the strong program are compared pixel by pixel.
void measureFrames(benchmark::State& state, engine::Renderer& renderer, SDL_Window* window,
                   const std::function<void(int)>& beforeFrame = {}) {
    Director* director = Director::getInstance();
    director->setRenderOnDemand(false);
    engine::QuadLog log;
    log.reserve(4096);
    renderer.setQuadLog(&log);
    SDL_Renderer* sdl = renderer.getSdlRenderer();
    const engine::Size size = renderer.getFrameSize();
    bench::StrongProgram strong(sdl, int(size.width), int(size.height), window);
    if (!strong.ok()) return state.SkipWithError("no target textures for the strong program");
    std::vector<double> ours, replay, hand;
    ours.reserve(kFrames);
    replay.reserve(kFrames);
    hand.reserve(kFrames);
    unsigned long allocs = 0, warmUpAllocs = 0, quads = 0;
    int frame = 0;
    for (auto _ : state) {
        if (beforeFrame) beforeFrame(frame);
        const unsigned long before = allocations.load();
        const double t0 = nowMs();
        director->mainLoop(kStep);
        const double t1 = nowMs();
        (frame < kWarmUp ? warmUpAllocs : allocs) += allocations.load() - before;
        quads += log.size();
        drawWithSdl(sdl, log, window != nullptr);
        const double t2 = nowMs();
        resetModulation(log);
        strong.draw(log);
        const double t3 = nowMs();
        resetModulation(log);
        ours.push_back(t1 - t0);
        replay.push_back(t2 - t1);
        hand.push_back(t3 - t2);
        ++frame;
    }
    // The same picture? Our next frame (without the replay over it) against the program's;
    // in a window, where it draws onto ours, what it draws when it draws the whole frame.
    if (beforeFrame) beforeFrame(frame);
    director->mainLoop(kStep);
    std::vector<Uint32> ourPixels;
    if (window) {
        ourPixels = strong.readTarget();
        strong.redrawWhole();
    }
    strong.draw(log);
    resetModulation(log);
    const bench::StrongProgram::Difference d =
        window ? strong.compareWithWindow(ourPixels, kSamePictureTolerance)
               : strong.compareWithTarget(kSamePictureTolerance);
    renderer.setQuadLog(nullptr);
    const double frames = double(std::max(1, frame));
    state.counters["ours_median_ms"] = percentile(ours, 0.5);
    state.counters["ours_p90_ms"] = percentile(ours, 0.9);
    state.counters["ours_max_ms"] =
        ours.empty() ? 0.0 : *std::max_element(ours.begin(), ours.end());
    state.counters["sdl_median_ms"] = percentile(replay, 0.5);
    state.counters["sdl_p90_ms"] = percentile(replay, 0.9);
    state.counters["ratio"] = percentile(ours, 0.5) / std::max(1e-9, percentile(replay, 0.5));
    state.counters["strong_median_ms"] = percentile(hand, 0.5);
    state.counters["strong_mean_ms"] =
        std::accumulate(hand.begin(), hand.end(), 0.0) / std::max<std::size_t>(1, hand.size());
    state.counters["ours_mean_ms"] =
        std::accumulate(ours.begin(), ours.end(), 0.0) / std::max<std::size_t>(1, ours.size());
    state.counters["vs_strong_mean"] =
        state.counters["ours_mean_ms"] / std::max(1e-9, double(state.counters["strong_mean_ms"]));
    // The same after the first second, both programs past their start (the strong program
    // composes its still texture in the first frames, ours drew its first frame before).
    const auto steadyMean = [](const std::vector<double>& v) {
        if (v.size() <= std::size_t(kWarmUp)) return 0.0;
        return std::accumulate(v.begin() + kWarmUp, v.end(), 0.0) / double(v.size() - kWarmUp);
    };
    state.counters["vs_strong_steady"] = steadyMean(ours) / std::max(1e-9, steadyMean(hand));
    state.counters["strong_still_redraws"] = double(strong.getStillRedraws());
    state.counters["differing_pixels"] = double(d.pixels);
    state.counters["largest_difference"] = double(d.largest);
    state.counters["quads"] = double(quads) / frames;
    state.counters["allocs_per_frame"] = double(allocs) / std::max(1.0, frames - kWarmUp);
    state.counters["allocs_first_s"] = double(warmUpAllocs);
}

// ---- Screens ------------------------------------------------------------------------------------

void BM_Title(benchmark::State& state, bool inWindow) {
    HeadlessGame game(inWindow);
    if (!game.launch()) return state.SkipWithError("the title never came");
    measureFrames(state, *game.renderer, game.window());
}

void BM_StageList100(benchmark::State& state, bool inWindow) {
    constexpr int kStages = 100, kSections = 6;
    HeadlessGame game(inWindow);
    const bool up = game.launch([] {
        bench::storeCatalogue(bench::generatedCatalogue(kStages, kSections));
        bench::markCleared(kStages, kSections);
    });
    if (!up) return state.SkipWithError("the title never came");
    if (Singleton<StageManager>::getInstance()->stages.size() != std::size_t(kStages))
        return state.SkipWithError("the generated catalogue was not loaded");
    if (!press("image/top/btn_start.png")) return state.SkipWithError("no start button");
    // Measured as soon as the fade is over: the stamps play row after row.
    stepUntil([] { return !Director::getInstance()->isInTransition(); });
    measureFrames(state, *game.renderer, game.window());
}

void BM_PlaySparkle(benchmark::State& state, bool inWindow) {
    HeadlessGame game(inWindow);
    if (!game.launch()) return state.SkipWithError("the title never came");
    Director* director = Director::getInstance();
    director->pushScene(engine::FadeTransition::create(0.5f, Play::createScene(1, 1)));
    stepUntil([] { return Play::sharedPlay() && !Director::getInstance()->isInTransition(); });
    Play* play = Play::sharedPlay();
    if (!play || !play->illustSprite) return state.SkipWithError("no play screen");
    step(30);
    if (bench::touchableButton("image/play/alpha_bg.png")) press("image/play/alpha_bg.png");
    if (!press("image/play/btn_hint_close_off.png"))
        return state.SkipWithError("no question card to close");
    const StageManager::SectionData question = play->stageData.getSectionData(1);
    tap(play->illustSprite->convertToWorldSpace(question.answerPoint));
    if (!press("image/play/btn_answer_off.png")) return state.SkipWithError("no answer button");

    // The sparkle: kept after its burst and fired again every second.
    engine::ParticleEffect* sparkle = nullptr;
    std::function<void(engine::Node*)> find = [&](engine::Node* node) {
        if (auto* effect = dynamic_cast<engine::ParticleEffect*>(node)) sparkle = effect;
        for (engine::Node* child : node->getChildren())
            find(child);
    };
    find(director->getRunningScene());
    if (!sparkle) return state.SkipWithError("no sparkle after a correct answer");
    sparkle->setAutoRemoveOnFinish(false);
    measureFrames(state, *game.renderer, game.window(), [sparkle](int frame) {
        if (frame % 60 == 0) sparkle->resetSystem();
    });
}

// The play screen's build and the first opening of each popup, as a player reaches them: the
// shipped catalogue, the first stage chosen on the stage list (its play screen is decoded
// while the question list shows), then the play screen made as the question is chosen, and
// the popups opened one after another a second apart. Each NAME_ms is the time of one call
// (the screen's or the popup's making and placing), the first in the process; NAME_frame_ms
// is the frame that follows it, the first to show the popup (its labels' text is rendered
// there), and NAME_then_slowest_ms the slowest frame of the second after that. Opening the clear
// overlay writes the question cleared and the next one open to the store, two committed writes
// whose time is the disk's: store_write_ms is the median of ten such writes made after the
// openings.
void BM_PlayOpenings(benchmark::State& state) {
    HeadlessGame game;
    if (!game.launch()) return state.SkipWithError("the title never came");
    if (!press("image/top/btn_start.png")) return state.SkipWithError("no start button");
    if (!game.settleOn("ステージ選択")) return state.SkipWithError("no stage select");
    auto* select = dynamic_cast<StageSelect*>(
        Director::getInstance()->getRunningScene()->getChildByName("main_layer"));
    if (!select || !select->stageLayer || select->stageLayer->cells.empty())
        return state.SkipWithError("no stage list");
    // A second of a player's time: 60 frames, and the wall time they would take on the phone
    // (headless frames run faster), during which the decoding worker gets on. Returns the
    // slowest of the frames.
    auto second = [] {
        const double until = nowMs() + 1000;
        double slowest = 0;
        for (int i = 0; i < 60; ++i) {
            const double t0 = nowMs();
            step();
            slowest = std::max(slowest, nowMs() - t0);
        }
        while (nowMs() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return slowest;
    };
    tap(host::worldCentre(select->stageLayer->cells[0]));
    second(); // the question list slides in; the worker decodes the play screen
    auto timed = [](const std::function<void()>& open) {
        const double t0 = nowMs();
        open();
        return nowMs() - t0;
    };
    for (auto _ : state) {
        engine::Scene* scene = nullptr;
        state.counters["play_screen_ms"] = timed([&] { scene = Play::createScene(1, 1); });
        Director::getInstance()->pushScene(engine::FadeTransition::create(0.5f, scene));
        stepUntil([] { return Play::sharedPlay() && !Director::getInstance()->isInTransition(); });
        Play* play = Play::sharedPlay();
        if (!play) return state.SkipWithError("no play screen");
        second();
        // The player closes the question card (its popups are decoded from then on) and looks
        // for the answer.
        for (engine::Node* child : play->getChildren())
            if (auto* card = dynamic_cast<QuestionLayer*>(child)) {
                if (card->onClose) card->onClose();
                card->removeFromParent();
                break;
            }
        second();
        // In an order a player can open them: the clear overlay lets go of every popup but
        // the explanation, which alone can follow it.
        const std::pair<std::string, void (Play::*)()> popups[] = {
            {"miss", &Play::openMiss},
            {"retry", &Play::openRetry},
            {"hint_offer", &Play::openHintDialog},
            {"settings", &Play::openConfig},
            {"clear", &Play::openClear},
            {"explanation", &Play::openNext},
        };
        for (const auto& [name, open] : popups) {
            state.counters[name + "_ms"] = timed([play, open = open] { (play->*open)(); });
            state.counters[name + "_frame_ms"] = timed([] { step(); });
            state.counters[name + "_then_slowest_ms"] = second();
        }
    }
    std::vector<double> writes;
    for (int i = 0; i < 10; ++i)
        writes.push_back(timed([i] {
            StageManager::setSectionStatus(
                1, 1, i % 2 ? StageManager::StageStatus::Open : StageManager::StageStatus::Clear);
        }));
    state.counters["store_write_ms"] = percentile(writes, 0.5);
}

BENCHMARK_CAPTURE(BM_Title, headless, false)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Title, window, true)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageList100, headless, false)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StageList100, window, true)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaySparkle, headless, false)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaySparkle, window, true)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayOpenings)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

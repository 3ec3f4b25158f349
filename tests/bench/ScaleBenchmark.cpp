// Scale: generated catalogues of 100, 1,000 and 10,000 stages × 10 questions (half of the
// stages cleared), and a catalogue of 2,000 stages in the shipped text's shape.
// - Loading the 2,000-stage catalogue from the store: time, and heap it holds once loaded.
// - Counting the cleared questions of 1,000 stages (one store read per question).
// - The stage list at each size: building it (every row, as the list does), entering it
//   again after a stage was played (StageSelect::onEnter: the list is shown again with that
//   stage's row new), the first frame, a steady frame, and the frames drawn per second by a
//   still list once the stamps in view are pressed (rendering on demand, as the game does).
// - The stage-select screen at each size entered from the title and left for it again, the
//   rows kept across (the screen made and its first frame; the frame in which it goes), and
//   the heap the kept rows hold while the title shows.
//
//   build/tests/bench/bench_scale [--benchmark_counters_tabular=true]
#include "GameSession.h"

#include "Data/StageManager.h"
#include "Scenes/StageSelect.h"
#include "Scenes/StageSelectLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kSections = 10;
constexpr int kShippedShapeStages = 2000;

double nowMs() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

double heapBytes() {
    return double(mallinfo2().uordblks);
}

StageManager& stages() {
    return *Singleton<StageManager>::getInstance();
}

/// The session with a catalogue of `count` stages stored (and, with `load`, loaded).
struct ScaleGame {
    bench::GameSession game;
    ScaleGame(int count, bool load, bool shippedShape = false) {
        stages().stages.clear();
        if (shippedShape || count <= 1000) {
            bench::storeCatalogue(shippedShape ? bench::shippedShapeCatalogue(count)
                                               : bench::generatedCatalogue(count, kSections));
            if (load) stages().initStageData();
            return;
        }
        // Past the text size cap: appended 1,000 stages at a time, as loaded records.
        for (int first = 1; first <= count; first += 1000)
            stages().loadCatalogue(
                bench::generatedCatalogue(std::min(1000, count - first + 1), kSections, first),
                "generated");
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_CatalogueLoad(benchmark::State& state) {
    ScaleGame scale(kShippedShapeStages, false, true);
    double heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stages().stages.clear();
        stages().stages.shrink_to_fit();
        const double before = heapBytes();
        state.ResumeTiming();
        stages().initStageData();
        state.PauseTiming();
        heap = heapBytes() - before;
        state.ResumeTiming();
    }
    if (stages().stages.size() != std::size_t(kShippedShapeStages))
        return state.SkipWithError("the catalogue did not load");
    state.counters["stages"] = double(stages().stages.size());
    state.counters["questions"] = double(stages().getAllStageCount());
    state.counters["text_mib"] =
        double(bench::shippedShapeCatalogue(kShippedShapeStages).size()) / (1 << 20);
    state.counters["heap_mib"] = heap / (1 << 20);
}

void BM_ClearedCount(benchmark::State& state) {
    constexpr int kStages = 1000;
    ScaleGame scale(kStages, true);
    bench::markCleared(kStages / 2, kSections);
    int cleared = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(cleared =
                                     stages().getStageCount(StageManager::StageStatus::Clear));
    if (cleared != kStages / 2 * kSections) return state.SkipWithError("wrong count");
    state.counters["reads"] = double(kStages * kSections);
    state.counters["cleared"] = double(cleared);
}

void BM_StageListBuild(benchmark::State& state) {
    const int count = int(state.range(0));
    ScaleGame scale(count, true);
    bench::markCleared(count / 2, kSections);
    double ms = 0;
    int builds = 0;
    for (auto _ : state) {
        const double t0 = nowMs();
        StageSelectLayer* list = StageSelectLayer::create();
        benchmark::DoNotOptimize(list);
        ms += nowMs() - t0;
        ++builds;
        state.PauseTiming();
        engine::AutoreleasePool::drain();    // the list goes again
        StageSelectLayer::releaseKeptRows(); // and its rows: the next build starts from nothing
        state.ResumeTiming();
    }
    state.counters["rows"] = double(count);
    state.counters["per_100_rows_ms"] = ms / std::max(1, builds) * 100 / count;
}

/// The build at the three sizes in turn, round after round in one process, so that the load of
/// a shared machine falls on each size alike: the catalogue of 10,000 stages is stored with
/// every other stage cleared, and the lists of 100 and 1,000 are built from its first stages.
/// Each round builds 100 twice: the first build after the 10,000 rows went is slower (the
/// allocator and the store's page cache settle after so much was freed and read), reported
/// apart. per_100_rows_ms_N: the median over the rounds; ratio_10000_to_100: of the settled.
void BM_StageListBuildInterleaved(benchmark::State& state) {
    constexpr int kSizes[] = {100, 100, 1000, 10000};
    const char* const kNames[] = {"100_after_10000", "100", "1000", "10000"};
    constexpr int kTurns = 4;
    ScaleGame scale(10000, true);
    for (int s = 1; s <= 10000; s += 2)
        for (int q = 1; q <= kSections; ++q)
            StageManager::setSectionStatus(s, q, StageManager::StageStatus::Clear);
    std::vector<StageManager::StageData> catalogues[kTurns];
    for (int i = 0; i < kTurns; ++i)
        catalogues[i].assign(stages().stages.begin(), stages().stages.begin() + kSizes[i]);
    std::vector<double> per100[kTurns];
    for (auto _ : state) {
        for (int i = 0; i < kTurns; ++i) {
            state.PauseTiming();
            stages().stages.swap(catalogues[i]);
            stages().findStage(1); // the index is built for this catalogue, untimed
            state.ResumeTiming();
            const double t0 = nowMs();
            benchmark::DoNotOptimize(StageSelectLayer::create());
            per100[i].push_back((nowMs() - t0) * 100 / kSizes[i]);
            state.PauseTiming();
            engine::AutoreleasePool::drain();
            StageSelectLayer::releaseKeptRows();
            stages().stages.swap(catalogues[i]);
            state.ResumeTiming();
        }
    }
    for (int i = 0; i < kTurns; ++i)
        state.counters[std::string("per_100_rows_ms_") + kNames[i]] = median(per100[i]);
    state.counters["ratio_10000_to_100"] = median(per100[3]) / median(per100[1]);
}

/// A 640 × 1136 headless renderer, made the director's.
std::unique_ptr<engine::Renderer> headlessFrame(bool onDemand) {
    auto renderer = engine::Renderer::createHeadless(engine::Size(640, 1136));
    engine::Director* director = engine::Director::getInstance();
    director->getView().setFrameSize(engine::Size(640, 1136));
    director->getView().setDesignResolutionSize(engine::Size(640, 1136));
    director->setRenderer(renderer.get());
    director->setRenderOnDemand(onDemand);
    return renderer;
}

/// A 640 × 1136 headless frame with the stage list of `count` stages in a running scene.
struct ListOnScreen {
    ScaleGame scale;
    std::unique_ptr<engine::Renderer> renderer;
    StageSelectLayer* list = nullptr;
    double firstFrameMs = 0;

    explicit ListOnScreen(int count, bool onDemand) : scale(count, true) {
        bench::markCleared(count / 2, kSections);
        renderer = headlessFrame(onDemand);
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* scene = engine::Scene::create();
        list = StageSelectLayer::create();
        list->setPosition(320, 535);
        scene->addChild(list);
        director->runWithScene(scene);
        const double t0 = nowMs();
        director->mainLoop(1.0f / 60);
        firstFrameMs = nowMs() - t0;
        for (int i = 0; i < 600; ++i) // 10 s: the stamps of the visible rows are over
            director->mainLoop(1.0f / 60);
    }
};

void BM_StageListReenter(benchmark::State& state) {
    const int count = int(state.range(0));
    ListOnScreen screen(count, true);
    std::vector<double> times;
    int stage = 1;
    for (auto _ : state) {
        // A stage was played: one of its questions was written (here: opened again).
        StageManager::setSectionStatus(stage, 1, StageManager::StageStatus::Open);
        stage = stage % count + 1;
        const double t0 = nowMs();
        screen.list->resetScroll();
        times.push_back(nowMs() - t0);
    }
    state.counters["rows"] = double(count);
    state.counters["median_ms"] = median(times);
}

void BM_StageListFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    ListOnScreen screen(count, false);
    engine::Director* director = engine::Director::getInstance();
    std::vector<double> frames;
    for (auto _ : state) {
        const double start = nowMs();
        director->mainLoop(1.0f / 60);
        frames.push_back(nowMs() - start);
    }
    state.counters["rows"] = double(count);
    state.counters["first_frame_ms"] = screen.firstFrameMs;
    state.counters["median_ms"] = median(frames);
    state.counters["quads"] = double(screen.renderer->quadsThisFrame());
}

/// The first frame of the list, again and again: each time a new list in a new scene takes the
/// place of an empty one, as entering the screen does (the new list takes over the rows the
/// one before left); the frame switches to the scene (every node enters) and draws it whole.
/// Before that, the frame in which the empty scene took the place of the list before (every
/// node of it exits; all but the kept rows go): leave_ms.
void BM_StageListFirstFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    ListOnScreen screen(count, true);
    engine::Director* director = engine::Director::getInstance();
    std::vector<double> frames, leaves;
    for (auto _ : state) {
        state.PauseTiming();
        director->replaceScene(engine::Scene::create());
        const double left = nowMs();
        director->mainLoop(1.0f / 60);
        leaves.push_back(nowMs() - left);
        engine::Scene* scene = engine::Scene::create();
        StageSelectLayer* list = StageSelectLayer::create();
        list->setPosition(320, 535);
        scene->addChild(list);
        director->replaceScene(scene);
        state.ResumeTiming();
        const double start = nowMs();
        director->mainLoop(1.0f / 60);
        frames.push_back(nowMs() - start);
    }
    state.counters["rows"] = double(count);
    state.counters["median_ms"] = median(frames);
    state.counters["leave_ms"] = median(leaves);
}

/// The stage-select screen entered from the title and left for it again, as the game does it
/// (pushed over the title, popped), with one stage written while the title shows. enter_ms:
/// the screen made (header, both lists) and the frame that switches to it and draws it;
/// leave_ms: the frame in which the title takes its place again and the screen goes. Medians;
/// the first entry, which builds every row, is first_enter_ms. rows_built: the stage list's
/// rows that the last entry built (rows are named before leaving; a row without the name is
/// new). kept_heap_mib: the heap that letting go of the kept rows frees, the title showing.
void BM_StageSelectFromTitle(benchmark::State& state) {
    const int count = int(state.range(0));
    ScaleGame scale(count, true);
    bench::markCleared(count / 2, kSections);
    const std::unique_ptr<engine::Renderer> renderer = headlessFrame(true);
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create()); // the title
    director->mainLoop(1.0f / 60);
    StageSelectLayer* list = nullptr;
    auto enter = [&] {
        const double t0 = nowMs();
        engine::Scene* scene = StageSelect::createScene();
        director->pushScene(scene);
        director->mainLoop(1.0f / 60);
        const double ms = nowMs() - t0;
        auto* screen = dynamic_cast<StageSelect*>(scene->getChildByName("main_layer"));
        list = screen ? screen->stageLayer : nullptr;
        return ms;
    };
    auto leave = [&] {
        for (engine::Sprite* cell : list->cells)
            cell->setName("seen");
        list = nullptr;
        const double t0 = nowMs();
        director->popScene();
        director->mainLoop(1.0f / 60);
        return nowMs() - t0;
    };
    const double firstEnter = enter();
    if (!list || list->cells.size() != std::size_t(count))
        return state.SkipWithError("the stage list did not show");
    leave();
    std::vector<double> enters, leaves;
    int stage = 1, built = 0;
    for (auto _ : state) {
        // A stage written while the title shows: its row is built again on entry.
        StageManager::setSectionStatus(stage, 1, StageManager::StageStatus::Open);
        stage = stage % count + 1;
        enters.push_back(enter());
        built = int(std::count_if(list->cells.begin(), list->cells.end(),
                                  [](engine::Sprite* cell) { return cell->getName() != "seen"; }));
        leaves.push_back(leave());
    }
    const double held = heapBytes();
    StageSelectLayer::releaseKeptRows();
    state.counters["rows"] = double(count);
    state.counters["first_enter_ms"] = firstEnter;
    state.counters["enter_ms"] = median(enters);
    state.counters["leave_ms"] = median(leaves);
    state.counters["rows_built"] = double(built);
    state.counters["kept_heap_mib"] = (held - heapBytes()) / (1 << 20);
}

void BM_StageListStill(benchmark::State& state) {
    const int count = int(state.range(0));
    ListOnScreen screen(count, true);
    engine::Director* director = engine::Director::getInstance();
    std::vector<double> frames;
    const unsigned long before = director->getDrawnFrames();
    for (auto _ : state) {
        const double start = nowMs();
        director->mainLoop(1.0f / 60);
        frames.push_back(nowMs() - start);
    }
    state.counters["rows"] = double(count);
    state.counters["draws_per_s"] = double(director->getDrawnFrames() - before) * 60 /
                                    double(std::max<size_t>(1, frames.size()));
    state.counters["median_ms"] = median(frames);
}

BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ClearedCount)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StageListBuild)
    ->Unit(benchmark::kMillisecond)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3);
BENCHMARK(BM_StageListBuildInterleaved)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StageListReenter)
    ->Unit(benchmark::kMillisecond)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(20);
BENCHMARK(BM_StageListFrame)
    ->Unit(benchmark::kMillisecond)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(300);
BENCHMARK(BM_StageListFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(9);
BENCHMARK(BM_StageSelectFromTitle)
    ->Unit(benchmark::kMillisecond)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(9);
BENCHMARK(BM_StageListStill)
    ->Unit(benchmark::kMillisecond)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(300);

} // namespace

BENCHMARK_MAIN();

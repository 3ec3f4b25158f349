// Scale: a generated catalogue of 1,000 stages × 10 questions. Loading it from the store
// (time, and heap it holds once loaded), counting its cleared questions (one store read per
// question, half of them cleared), and building its stage list (all 1,000 rows at once, as the
// list does; reported also per 100 rows), then drawing that list (first frame, and a steady
// frame with every row in the scroll view).
//
//   build/tests/bench/bench_scale [--benchmark_counters_tabular=true]
#include "GameSession.h"

#include "Data/StageManager.h"
#include "Scenes/StageSelectLayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kStages = 1000, kSections = 10;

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

/// The session with the generated catalogue stored (and, with `load`, loaded).
struct ScaleGame {
    bench::GameSession game;
    explicit ScaleGame(bool load) {
        bench::storeCatalogue(bench::generatedCatalogue(kStages, kSections));
        stages().stages.clear();
        if (load) stages().initStageData();
    }
};

void BM_CatalogueLoad(benchmark::State& state) {
    ScaleGame scale(false);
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
    if (stages().stages.size() != std::size_t(kStages))
        return state.SkipWithError("the catalogue did not load");
    state.counters["stages"] = double(stages().stages.size());
    state.counters["questions"] = double(stages().getAllStageCount());
    state.counters["heap_kib"] = heap / 1024;
}

void BM_ClearedCount(benchmark::State& state) {
    ScaleGame scale(true);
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
    ScaleGame scale(true);
    bench::markCleared(kStages / 2, kSections);
    double ms = 0;
    int builds = 0;
    for (auto _ : state) {
        const double t0 = nowMs();
        StageSelectLayer* list = StageSelectLayer::create();
        benchmark::DoNotOptimize(list);
        ms += nowMs() - t0;
        ++builds;
        state.PauseTiming();
        engine::AutoreleasePool::drain(); // the list goes again
        state.ResumeTiming();
    }
    state.counters["rows"] = double(kStages);
    state.counters["per_100_rows_ms"] = ms / std::max(1, builds) * 100 / kStages;
}

void BM_StageListFrame(benchmark::State& state) {
    ScaleGame scale(true);
    bench::markCleared(kStages / 2, kSections);
    auto renderer = engine::Renderer::createHeadless(engine::Size(640, 1136));
    engine::Director* director = engine::Director::getInstance();
    director->getView().setFrameSize(engine::Size(640, 1136));
    director->getView().setDesignResolutionSize(engine::Size(640, 1136));
    director->setRenderer(renderer.get());
    director->setRenderOnDemand(false);
    engine::Scene* scene = engine::Scene::create();
    StageSelectLayer* list = StageSelectLayer::create();
    list->setPosition(320, 535);
    scene->addChild(list);
    director->runWithScene(scene);
    const double t0 = nowMs();
    director->mainLoop(1.0f / 60);
    const double first = nowMs() - t0;
    for (int i = 0; i < 600; ++i) // 10 s: the stamps of the visible rows are over
        director->mainLoop(1.0f / 60);
    std::vector<double> frames;
    for (auto _ : state) {
        const double start = nowMs();
        director->mainLoop(1.0f / 60);
        frames.push_back(nowMs() - start);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["first_frame_ms"] = first;
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["quads"] = double(renderer->quadsThisFrame());
}

BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ClearedCount)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StageListBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StageListFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

} // namespace

BENCHMARK_MAIN();

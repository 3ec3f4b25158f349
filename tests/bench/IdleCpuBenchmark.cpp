// CPU the game uses per second of wall time while the player only looks: the title (its
// arrows animate) and the stage select after its stamps have finished (nothing moves). The
// whole game runs in a window paced to 60 frames a second, with SDL's dummy video driver
// unless SDL_VIDEODRIVER names another, once rendering on demand and once drawing every
// frame. CPU is the process's user + system time (getrusage) over the wall time measured.
//
//   build/tests/bench/bench_idle [--benchmark_counters_tabular=true]
//
// Counters: <screen>_<mode>_cpu_pct (per cent of one core) and <screen>_<mode>_draws_per_s.
#include "GameSession.h"
#include "host/script/SceneQuery.h"

#include "Platform/AppDelegate.h"
#include "engine/core/Director.h"
#include "host/desktop/FrameLoop.h"
#include "host/standin/StandInHost.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kMeasureSeconds = 5;
constexpr int kStages = 10, kSections = 6; // the shipped catalogue, every question cleared

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double wallSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

/// A list of steps run one per frame (each returns true when it is done).
class Steps {
public:
    using Step = std::function<bool(host::FrameLoop&)>;
    void add(Step step) { steps_.push_back(std::move(step)); }
    /// Runs the current step; false once every step is done.
    bool run(host::FrameLoop& loop) {
        while (next_ < steps_.size() && steps_[next_](loop))
            ++next_;
        return next_ < steps_.size();
    }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

/// Counts frames until `seconds` of wall time have passed, then stores the counters.
Steps::Step measure(benchmark::State& state, const std::string& name, bool onDemand) {
    struct Start {
        bool started = false;
        double wall = 0, cpu = 0;
        unsigned long drawn = 0;
    };
    auto start = std::make_shared<Start>();
    return [&state, name, onDemand, start](host::FrameLoop& loop) {
        engine::Director* director = engine::Director::getInstance();
        if (!start->started) {
            loop.setRenderOnDemand(onDemand);
            start->started = true;
            start->wall = wallSeconds();
            start->cpu = cpuSeconds();
            start->drawn = director->getDrawnFrames();
            return false;
        }
        const double wall = wallSeconds() - start->wall;
        if (wall < kMeasureSeconds) return false;
        const std::string key = name + (onDemand ? "_on_demand" : "_every_frame");
        state.counters[key + "_cpu_pct"] = 100 * (cpuSeconds() - start->cpu) / wall;
        state.counters[key + "_draws_per_s"] =
            double(director->getDrawnFrames() - start->drawn) / wall;
        return true;
    };
}

/// Waits until `screen` is the last one reported, no transition runs and nothing has been
/// drawn for a whole second (on demand): stamps and slides are over.
Steps::Step waitForStill(bench::GameSession& game, const std::string& screen) {
    auto quietSince = std::make_shared<unsigned long>(0);
    auto lastDrawn = std::make_shared<unsigned long>(~0ul);
    return [&game, screen, quietSince, lastDrawn](host::FrameLoop& loop) {
        loop.setRenderOnDemand(true);
        engine::Director* director = engine::Director::getInstance();
        if (!game.lastScreenIs(screen) || director->isInTransition()) return false;
        if (director->getDrawnFrames() != *lastDrawn) {
            *lastDrawn = director->getDrawnFrames();
            *quietSince = loop.getFrameCount();
            return false;
        }
        return loop.getFrameCount() - *quietSince >= 60;
    };
}

/// Waits until `screen` is up and no transition runs, then one more second.
Steps::Step waitForScreen(bench::GameSession& game, const std::string& screen) {
    auto since = std::make_shared<unsigned long>(0);
    return [&game, screen, since](host::FrameLoop& loop) {
        if (!game.lastScreenIs(screen) || engine::Director::getInstance()->isInTransition()) {
            *since = 0;
            return false;
        }
        if (*since == 0) *since = loop.getFrameCount();
        return loop.getFrameCount() - *since >= 60;
    };
}

Steps::Step press(const std::string& image) {
    auto downAt = std::make_shared<engine::Vec2>();
    auto down = std::make_shared<bool>(false);
    return [image, downAt, down](host::FrameLoop& loop) {
        using Phase = engine::TouchPhase;
        if (*down) {
            loop.touch(Phase::Ended, 0, *downAt);
            return true;
        }
        engine::Node* button = bench::touchableButton(image);
        if (!button) return false;
        *downAt = host::worldCentre(button);
        loop.touch(Phase::Began, 0, *downAt);
        *down = true;
        return false;
    };
}

void BM_IdleCpu(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        bench::GameSession game;
        host::FrameLoop::Options options;
        options.headless = false; // paced like a phone's display
        host::FrameLoop loop(options);
        loop.setOverlay([&game](engine::Renderer& r) { game.host().draw(r); });

        Steps steps;
        steps.add(waitForScreen(game, "トップ"));
        steps.add(measure(state, "title", true));
        steps.add(measure(state, "title", false));
        steps.add([](host::FrameLoop&) {
            bench::markCleared(kStages, kSections); // every row gets a stamp
            return true;
        });
        steps.add(press("image/top/btn_start.png"));
        steps.add(waitForStill(game, "ステージ選択"));
        steps.add(measure(state, "select", true));
        steps.add(measure(state, "select", false));
        loop.setBeforeFrame([&steps](host::FrameLoop& l) {
            if (!steps.run(l)) l.quit();
        });
        if (loop.run(game.app()) != 0) state.SkipWithError("the game did not start");
    }
}

BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

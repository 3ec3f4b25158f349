// Start-up, offline, with the shipped assets: from process start to the first drawn splash
// frame, to the end of the app-info fetch (it fails at once: no server), to the first drawn
// frame of the title (its fade begins) and to the first interactive title frame (the fade is
// over, touches reach it). Each repetition starts a fresh process: this program runs itself
// again as the game, which writes the steady-clock times of those moments to a pipe; the
// clock is read just before the process is started.
//
//   build/tests/bench/bench_startup [--benchmark_repetitions=10]
//
// Counters (ms after the process was started): splash_ms, fetch_end_ms, title_drawn_ms,
// title_interactive_ms, and title_after_fetch_ms (the title's first frame after the fetch
// ended). The window is paced to 60 frames a second (SDL's dummy video driver by default).
#include "GameSession.h"

#include "Platform/AppDelegate.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "host/desktop/FrameLoop.h"
#include "host/standin/StandInHost.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kChildVariable = "VELVANE_BENCH_STARTUP_FD";

double nowMs() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

struct Moments {
    double splash = 0, fetchEnd = 0, titleDrawn = 0, titleInteractive = 0;
};

/// The game, as the child process: reports its moments to `fd` and ends.
int runGame(int fd) {
    Moments m;
    bench::GameSession game;
    // The fetch has ended when the game logs its failure (no server is configured).
    const int sink = engine::Log::addSink([&m](const std::string& line) {
        if (m.fetchEnd == 0 && line.find("request failed") != std::string::npos)
            m.fetchEnd = nowMs();
    });
    host::FrameLoop loop(host::FrameLoop::Options{});
    unsigned long titleMadeBy = 0; ///< Drawn frames once the title exists.
    loop.setOverlay([&game](engine::Renderer& r) { game.host().draw(r); });
    loop.setAfterFrame([&](host::FrameLoop& l) {
        engine::Director* director = engine::Director::getInstance();
        const double now = nowMs();
        if (m.splash == 0 && director->getDrawnFrames() > 0) m.splash = now;
        if (!game.lastScreenIs("トップ")) return;
        // The title is made inside a frame (the fetch's ending runs there); its own first
        // frame is the next one drawn.
        if (titleMadeBy == 0) {
            titleMadeBy = director->getDrawnFrames() + 1;
            return;
        }
        if (m.titleDrawn == 0 && director->getDrawnFrames() >= titleMadeBy) m.titleDrawn = now;
        if (!director->isInTransition()) {
            m.titleInteractive = now;
            l.quit();
        }
    });
    const int status = loop.run(game.app());
    engine::Log::removeSink(sink);
    if (write(fd, &m, sizeof m) != sizeof m) return 1;
    return status;
}

bool startOnce(const char* self, Moments& out, double& startedAt) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    startedAt = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        setenv(kChildVariable, std::to_string(pipeFds[1]).c_str(), 1);
        execl(self, self, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    const bool read_ = child > 0 && read(pipeFds[0], &out, sizeof out) == sizeof out;
    close(pipeFds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return read_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string selfPath;

void BM_Startup(benchmark::State& state) {
    for (auto _ : state) {
        Moments m;
        double started = 0;
        if (!startOnce(selfPath.c_str(), m, started))
            return state.SkipWithError("the game process failed");
        state.counters["splash_ms"] = m.splash - started;
        state.counters["fetch_end_ms"] = m.fetchEnd - started;
        state.counters["title_drawn_ms"] = m.titleDrawn - started;
        state.counters["title_after_fetch_ms"] = m.titleDrawn - m.fetchEnd;
        state.counters["title_interactive_ms"] = m.titleInteractive - started;
    }
}

BENCHMARK(BM_Startup)->Iterations(1)->Repetitions(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (const char* fd = std::getenv(kChildVariable)) return runGame(std::atoi(fd));
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return 1;
    path[n] = '\0';
    selfPath = path;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

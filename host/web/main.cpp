// velvane in a browser: the same game, engine and content as the desktop runner, driven by the
// browser's animation frames through the engine's host-driven entry. The page (host/web/host.js)
// mounts the persistent store, fetches the script, sizes the canvas and passes the arguments;
// it turns pointer events into touches and page visibility into background/foreground.
//
// Skeleton: set up (options, store, services, host), loop (one engine frame per animation
// frame, the script stepping before it; on a still screen the loop sleeps until a touch or
// whatever the engine says is due), no shut down: a page simply goes away, and a write is
// reported only after it reached the browser's persistent storage.
#include "AppInfo/AppInfo.h"
#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/render/Button.h"
#include "engine/render/Sprite.h"
#include "host/script/SceneQuery.h"
#include "host/script/Script.h"
#include "host/script/ScriptPlayer.h"
#include "host/script/Trace.h"
#include "host/script/TracingAudioPlayer.h"
#include "host/standin/NativeAdKitStandIn.h"
#include "host/standin/StandInHost.h"
#include "host/start/GameStart.h"
#include "host/web/ArrivingAudio.h"
#include "host/web/WebOptions.h"
#include "host/web/WebPage.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/heap.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

constexpr float kScriptStep = 1.0f / 60;
constexpr float kLongestStep = 0.25f;
/// A still screen shorter than this is left to the animation frames.
constexpr double kShortestSleep = 0.05;

/// Everything the frames use; lives for the whole page.
struct Game {
    web::WebOptions options;
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<host::StandInHost> host;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<host::ScriptPlayer> player;
    std::vector<host::ScriptCommand> script;
    SDL_Window* window = nullptr;
    web::ArrivingAudio* audio = nullptr; ///< owned by the installed audio player
    double lastFrame = 0;
    /// While the loop sleeps (nothing to draw or run): the seconds that were due then
    /// (infinity: nothing but an event could change anything), and a count that tells a stale
    /// wake-up timer from the current one.
    bool asleep = false;
    double sleptFor = -1;
    unsigned sleeps = 0;
    bool scriptReported = false;
};

Game* game = nullptr;

void trace(const std::string& call, const std::vector<host::TraceValue>& args) {
    if (game && game->options.trace)
        web::appendTrace(host::Trace::format(host::Trace::currentFrame(), call, args));
}

engine::TouchPhase enginePhase(int phase) {
    using P = engine::TouchPhase;
    return phase == 0 ? P::Began : phase == 1 ? P::Moved : phase == 2 ? P::Ended : P::Cancelled;
}

/// What the browser does beyond what the stand-in host shows: share, open, tell the page the
/// screen, report.
void actOnHostCall(const host::StandInHost::Call& call) {
    auto text = [&call](std::size_t i) {
        const std::string* value =
            i < call.args.size() ? std::get_if<std::string>(&call.args[i]) : nullptr;
        return value ? *value : std::string();
    };
    if (call.method == "shareTwitter")
        web::share(text(0));
    else if (call.method == "openURL")
        web::openInNewTab(text(0));
    if (call.method == "sendScreen") web::screenShown(text(0));
    if (call.method == "sendScreen" || call.method == "sendEvent")
        engine::Log::print("host.%s %s %s", call.method.c_str(), text(0).c_str(), text(1).c_str());
}

/// Store writes wait here until the page's file system reached persistent storage.
void observeStoreWrites() {
    engine::KeyValueStore::setWriteObserver([](const engine::KeyValueStore::Write& write) {
        web::persistThen([traced = host::traceStoreWrite(write),
                          committed = write.durable](bool persisted) mutable {
            traced.args.emplace_back(committed && persisted);
            trace(traced.call, traced.args);
        });
    });
}

void reportScriptEnd() {
    if (!game->player || game->scriptReported || !game->player->isFinished()) return;
    game->scriptReported = true;
    web::setScriptOutcome(game->player->failed() ? game->player->error() : std::string());
}

/// Wakes the sleeping loop: its next frame runs at the next animation frame.
void wake() {
    if (!game || !game->asleep) return;
    game->asleep = false;
    emscripten_resume_main_loop();
}

void wakeAfterSleep(void* sleep) {
    if (game && game->sleeps == unsigned(reinterpret_cast<std::uintptr_t>(sleep))) wake();
}

/// A still screen costs what a static page costs: the loop stops until a touch, a resize,
/// the page showing again, a package arriving or the time the engine said was due.
void sleepIfStill(Game& g) {
    if (engine::HttpClient::getInstance().inFlight() > 0) return;
    const double due = g.engine->secondsUntilDue();
    if (due < kShortestSleep) return;
    g.asleep = true;
    g.sleptFor = due;
    ++g.sleeps;
    emscripten_pause_main_loop();
    if (std::isfinite(due))
        emscripten_async_call(wakeAfterSleep, reinterpret_cast<void*>(std::uintptr_t(g.sleeps)),
                              int(due * 1000) + 1);
}

void runFrame() {
    Game& g = *game;
    const double now = emscripten_get_now();
    float dt = float((now - g.lastFrame) / 1000.0);
    g.lastFrame = now;
    // The window's own events: only a lost device matters; input comes from the page.
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_RENDER_DEVICE_RESET || event.type == SDL_RENDER_TARGETS_RESET)
            g.engine->resetDevice();
    }
    const bool scripted = g.player && !g.player->isFinished();
    if (scripted) {
        // A script's frames are steps of 1/60 s, and they do not run ahead of a request in
        // flight, so that a reply lands at the same frame as on the desktop runner.
        if (engine::HttpClient::getInstance().inFlight() > 0) return;
        dt = kScriptStep;
        g.player->beforeFrame();
        reportScriptEnd();
    } else if (g.sleptFor >= 0) {
        // After a sleep with something due: the time that passed, up to what was due, in
        // steps the engine takes as usual (the last one is this frame's). With nothing due,
        // no frame of the sleep could have changed anything: this one steps as usual.
        if (std::isfinite(g.sleptFor)) {
            double behind = std::min(double(dt), g.sleptFor);
            for (; behind > kLongestStep; behind -= kLongestStep)
                g.engine->frame(kLongestStep);
            dt = float(behind);
        }
        g.sleptFor = -1;
    }
    if (dt < 0 || dt > kLongestStep) dt = kLongestStep;
    g.engine->frame(dt);
    if (!scripted) sleepIfStill(g);
}

bool startPage(Game& g, std::string& error) {
    if (!g.options.script.empty() && !host::loadScript(g.options.script, g.script, error))
        return false;
    engine::Log::addSink([](const std::string& line) { trace("log", {line}); });
    if (!g.options.storePersistent)
        engine::Log::line("storage: the browser refused persistent storage; progress is kept in "
                          "memory for this visit only");
    observeStoreWrites();
    if (g.options.httpTransferTimeout) {
        engine::HttpOptions http = engine::HttpClient::getInstance().getOptions();
        http.transferTimeout = std::chrono::seconds(*g.options.httpTransferTimeout);
        engine::HttpClient::getInstance().setOptions(http);
    }
    if (!g.options.appInfoBase.empty())
        Singleton<AppInfo>::getInstance()->setServerBase(g.options.appInfoBase);

    g.host = std::make_unique<host::StandInHost>();
    g.host->setObserver([](const host::StandInHost::Call& call, bool isAnswer) {
        if (game->options.trace)
            web::appendTrace(host::Trace::format(
                call.frame, (isAnswer ? "native." : "host.") + call.method, call.args));
        if (!isAnswer) actOnHostCall(call);
    });
    host::GameStart start;
    start.assetRoot = "/assets";
    start.dataFolder = "/data";
    if (g.options.seed) start.seed = *g.options.seed;
    // The sounds' packages may still be on their way: their preloads wait for them.
    auto audio = std::make_unique<web::ArrivingAudio>(engine::createSdlAudioPlayer());
    g.audio = audio.get();
    start.audio = std::make_unique<host::TracingAudioPlayer>(
        std::move(audio), [](const std::string& call, const std::vector<host::TraceValue>& args) {
            trace("audio." + call, args);
        });
    start.adKit = std::make_unique<NativeAdKitStandIn>();
    start.installHost = [&g] { g.host->install(); };
    g.app = host::startGame(std::move(start));

    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return false;
    }
    g.window = SDL_CreateWindow("Velvane", 0, 0, int(g.options.frame.width),
                                int(g.options.frame.height), 0);
    if (!g.window) {
        error = std::string("cannot make the canvas's window: ") + SDL_GetError();
        return false;
    }
    g.engine = std::make_unique<engine::Engine>();
    host::StandInHost* hostPtr = g.host.get();
    g.engine->setOverlay([hostPtr](engine::Renderer& renderer) { hostPtr->draw(renderer); });
    g.engine->setTouchFilter([hostPtr](engine::TouchPhase phase, int id, engine::Vec2 at) {
        return hostPtr->offerTouch(phase, id, at);
    });
    if (!g.engine->start(*g.app, g.window, g.options.frame)) {
        error = "the game could not start";
        return false;
    }

    if (!g.script.empty()) {
        host::ScriptPlayer::Environment environment;
        environment.touch = [](engine::TouchPhase phase, int id, engine::Vec2 at) {
            game->engine->touchInDesign(phase, id, at);
        };
        environment.frameInterval = kScriptStep;
        environment.saveShot = [](const std::string& name, std::string&) {
            // The canvas is read in the task that drew it, so its drawing buffer is intact.
            if (engine::Director* director = engine::Director::getLiveInstance())
                director->drawFrame();
            web::keepShot(name);
            return true;
        };
        environment.setBackground = [](bool background) {
            if (background)
                game->engine->enterBackground();
            else
                game->engine->enterForeground();
        };
        g.player = std::make_unique<host::ScriptPlayer>(g.script, *g.host, environment);
    }
    return true;
}

} // namespace

// ---- Calls from the page -------------------------------------------------------------------

/// A pointer event on the canvas: phase 0 began, 1 moved, 2 ended, 3 cancelled; canvas pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void velvane_touch(int phase, int id, float x, float y) {
    if (game && game->engine) game->engine->touch(enginePhase(phase), id, engine::Vec2(x, y));
    wake();
}

/// One of the packages the loader fetches in the background has arrived (host/web/loader.js).
extern "C" EMSCRIPTEN_KEEPALIVE void velvane_package_arrived() {
    if (game && game->audio) game->audio->packageArrived();
    wake();
}

/// The page was hidden (1) or shown again (0).
extern "C" EMSCRIPTEN_KEEPALIVE void velvane_visibility(int hidden) {
    if (!game || !game->engine) return;
    if (hidden) {
        game->engine->cancelTouches();
        game->engine->enterBackground();
    } else {
        game->engine->enterForeground();
    }
    wake();
}

/// The canvas now has `width` x `height` pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void velvane_resize(int width, int height) {
    if (!game || !game->engine || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(game->window, width, height);
    game->engine->resize(engine::Size(float(width), float(height)));
    wake();
}

/// Where a finger would go, in canvas pixels, for tests that touch the page as a player does:
/// `mode` 0 is the centre of the topmost visible, touchable button whose normal image is
/// `image`; 1 is the point (x, y) in the own coordinates of the topmost visible sprite showing
/// `image`; 2 is the design point (x, y). Null when there is no such thing; else two floats
/// that stay valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const float* velvane_locate(const char* image, int mode, float x,
                                                            float y) {
    static float where[2];
    engine::Director* director = engine::Director::getLiveInstance();
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene) return nullptr;
    engine::Vec2 design(x, y);
    if (mode == 0) {
        engine::Button* button = host::findTouchableButton(scene, image);
        if (!button) return nullptr;
        const engine::Size size = button->getContentSize();
        design = button->convertToWorldSpace({size.width / 2, size.height / 2});
    } else if (mode == 1) {
        engine::Sprite* sprite = host::findVisibleSprite(scene, image);
        if (!sprite) return nullptr;
        design = sprite->convertToWorldSpace(design);
    }
    const engine::Vec2 pixel = director->getView().designToFrame(design);
    where[0] = pixel.x;
    where[1] = pixel.y;
    return where;
}

/// The store's integer under `key` (`fallback` when absent), for tests that check what a page
/// kept after a reload or a killed browser.
extern "C" EMSCRIPTEN_KEEPALIVE int velvane_store_int(const char* key, int fallback) {
    return engine::KeyValueStore::getInstance().getInt(key, fallback);
}

/// Runs `count` frames at once, every one drawn (and, with `waitForGpu`, waited for until the
/// GPU drew it), and returns their median, 90th percentile and longest time in ms, then the
/// heap size in bytes (for docs/PERFORMANCE.md's figures; the game goes on as before).
extern "C" EMSCRIPTEN_KEEPALIVE const double* velvane_measure_frames(int count, int waitForGpu) {
    static double figures[4];
    if (!game || !game->engine || count <= 0) return nullptr;
    std::vector<double> ms;
    game->engine->setRenderOnDemand(false);
    for (int i = 0; i < count; ++i) {
        const double start = emscripten_get_now();
        game->engine->frame(kScriptStep);
        // Reading a pixel back waits until the GPU has drawn the frame (finish() may not).
        unsigned char pixel[4];
        if (waitForGpu) glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        ms.push_back(emscripten_get_now() - start);
    }
    game->engine->setRenderOnDemand(true);
    std::sort(ms.begin(), ms.end());
    figures[0] = ms[ms.size() / 2];
    figures[1] = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
    figures[2] = ms.back();
    figures[3] = double(emscripten_get_heap_size());
    return figures;
}

int main(int argc, char** argv) {
    // ---- Set up ------------------------------------------------------------------------------
    static Game state;
    game = &state;
    std::string error;
    if (!web::parseWebOptions(std::vector<std::string>(argv + 1, argv + argc), state.options,
                              error) ||
        !startPage(state, error)) {
        engine::Log::print("velvane: %s", error.c_str());
        web::setScriptOutcome(error.empty() ? "the game could not start" : error);
        return 1;
    }
    if (state.script.empty() && !state.options.script.empty()) web::setScriptOutcome("");
    // ---- Loop: one engine frame per animation frame -------------------------------------------
    state.lastFrame = emscripten_get_now();
    emscripten_set_main_loop(runFrame, 0, false);
    return 0;
}

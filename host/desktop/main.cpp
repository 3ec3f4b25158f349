// velvane: the game on the desktop. The stand-in host plays the phone's host activity,
// the native-ad kit stand-in serves a local house ad, and the game runs in a window or
// headless, optionally playing a script and writing a trace. See --help.
//
// Skeleton: set up (options, store, services, host, trace), loop (the frame loop runs input,
// the script, update and drawing), shut down (report the script's outcome, wait for requests).
#include "AppInfo/AppInfo.h"
#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/platform/AssetLocation.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/platform/BuildInfo.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "host/desktop/AllocatorTuning.h"
#include "host/desktop/FrameLoop.h"
#include "host/desktop/RunnerOptions.h"
#include "host/script/Script.h"
#include "host/script/ScriptPlayer.h"
#include "host/script/Trace.h"
#include "host/script/TracingAudioPlayer.h"
#include "host/standin/NativeAdKitStandIn.h"
#include "host/standin/StandInHost.h"
#include "host/start/GameStart.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Frames of a headless run without a script or --frames: ten seconds.
constexpr unsigned long kDefaultHeadlessFrames = 600;
/// The window's icon, in the asset folder.
constexpr const char* kWindowIcon = "icon/velvane.png";

int fail(const std::string& message) {
    std::fprintf(stderr, "velvane: %s\n", message.c_str());
    return 2;
}

bool makeFolder(const std::string& path, std::string& error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) {
        error = "cannot create the folder " + path + (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    return true;
}

/// The asset folder found from the program's own location; false, naming where it looked.
bool findAssets(std::string& assets, std::string& error) {
    const std::string programFolder = engine::programFolder();
    assets = engine::findAssetFolder(programFolder);
    if (!assets.empty()) return true;
    std::string looked;
    for (const std::string& folder : engine::assetFolderCandidates(programFolder))
        looked += (looked.empty() ? "" : ", ") + folder;
    error = "no asset folder found (looked in " +
            (looked.empty() ? std::string("nothing: the program's folder is unknown") : looked) +
            "); name one with --assets DIR";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // ---- Set up ------------------------------------------------------------------------------
    host::tuneAllocator();
    host::RunnerOptions options;
    std::string error;
    if (!host::parseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error,
                                  [](const char* name) { return std::getenv(name); }))
        return fail(error);
    if (options.help) {
        std::fputs(host::runnerUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", engine::versionLine("velvane").c_str());
        return 0;
    }
    if (options.assets.empty() && !findAssets(options.assets, error)) return fail(error);

    std::vector<host::ScriptCommand> script;
    if (!options.script.empty() &&
        !host::loadScript(fs::absolute(options.script).string(), script, error))
        return fail(options.script + ": " + error);
    if (!makeFolder(options.dataDir, error)) return fail(error);
    if (!options.shots.empty() && !makeFolder(options.shots, error)) return fail(error);
    if (!fs::is_directory(options.assets)) return fail("no asset folder at " + options.assets);

    host::Trace trace;
    if (!options.trace.empty() && !trace.open(options.trace))
        return fail("cannot write the trace " + options.trace);
    const int logSink = engine::Log::addSink([&trace](const std::string& line) {
        trace.write(host::Trace::currentFrame(), "log", {line});
    });

    // Every committed store write is traced, after its commit: what the trace shows as written
    // to the file must be in the file, however the process ends.
    engine::KeyValueStore::setWriteObserver([&trace](const engine::KeyValueStore::Write& write) {
        host::TracedStoreWrite traced = host::traceStoreWrite(write);
        traced.args.emplace_back(write.durable);
        trace.write(host::Trace::currentFrame(), traced.call, traced.args);
    });
    engine::HttpOptions http = engine::HttpClient::getInstance().getOptions();
    http.caFile = options.caFile;
    if (options.httpReadTimeout) http.readTimeout = std::chrono::seconds(*options.httpReadTimeout);
    if (options.httpTransferTimeout)
        http.transferTimeout = std::chrono::seconds(*options.httpTransferTimeout);
    engine::HttpClient::getInstance().setOptions(http);
    if (options.appInfoBase) Singleton<AppInfo>::getInstance()->setServerBase(*options.appInfoBase);

    host::StandInHost standInHost;
    standInHost.setObserver([&trace](const host::StandInHost::Call& call, bool isAnswer) {
        trace.write(call.frame, (isAnswer ? "native." : "host.") + call.method, call.args);
    });
    host::GameStart start;
    start.assetRoot = options.assets;
    start.dataFolder = options.dataDir;
    start.seed = options.seed;
    // Headless runs are silent; a window plays sound. With a trace, every call is traced.
    std::unique_ptr<engine::AudioPlayer> speaker =
        options.headless ? std::make_unique<engine::SilentAudioPlayer>()
                         : engine::createSdlAudioPlayer();
    if (trace.isOpen())
        speaker = std::make_unique<host::TracingAudioPlayer>(
            std::move(speaker),
            [&trace](const std::string& call, const std::vector<host::TraceValue>& args) {
                trace.write(host::Trace::currentFrame(), "audio." + call, args);
            });
    start.audio = std::move(speaker);
    start.adKit = std::make_unique<NativeAdKitStandIn>();
    start.installHost = [&standInHost] { standInHost.install(); };
    const std::unique_ptr<engine::Application> app = host::startGame(std::move(start));

    host::FrameLoop::Options loopOptions;
    loopOptions.headless = options.headless;
    if (options.frame) loopOptions.frameSize = *options.frame;
    loopOptions.fitToDisplay = !options.headless && !options.frame;
    loopOptions.icon = (fs::path(options.assets) / kWindowIcon).string();
    if (options.frames)
        loopOptions.maxFrames = *options.frames;
    else if (options.headless && script.empty())
        loopOptions.maxFrames = kDefaultHeadlessFrames;
    // Game time moves by frames, and headless frames run as fast as they can: a headless run
    // draws every frame so that frames keep their cost in wall time.
    loopOptions.renderOnDemand = !options.headless;
    // A window's screenshots read the last frame back after it was presented.
    loopOptions.keepFrame = !options.shots.empty();
    host::FrameLoop loop(loopOptions);
    loop.setOverlay([&standInHost](engine::Renderer& renderer) { standInHost.draw(renderer); });
    loop.setTouchFilter([&standInHost](engine::TouchPhase phase, int id, engine::Vec2 at) {
        return standInHost.offerTouch(phase, id, at);
    });

    host::ScriptPlayer::Environment environment;
    environment.touch = [&loop](engine::TouchPhase phase, int id, engine::Vec2 at) {
        loop.touch(phase, id, at);
    };
    environment.frameInterval = 1.0f / 60;
    if (!options.shots.empty()) {
        environment.saveShot = [&loop, &options](const std::string& name, std::string& why) {
            const std::string path = (fs::path(options.shots) / (name + ".png")).string();
            engine::Renderer* renderer = loop.getRenderer();
            // Frames where nothing changed are not drawn: draw the current state for the shot.
            if (engine::Director* director = engine::Director::getLiveInstance())
                director->drawFrame();
            if (renderer && renderer->saveScreenshot(path)) return true;
            why = "cannot write " + path;
            return false;
        };
    }
    environment.setBackground = [&loop](bool background) {
        if (background)
            loop.enterBackground();
        else
            loop.enterForeground();
    };
    host::ScriptPlayer player(script, standInHost, environment);
    // --realtime: frame n of a headless run starts no earlier than n/60 s after the first, so
    // a script's waits last as long as they say against servers that take real seconds.
    // Otherwise a headless run's frames do not run ahead of the requests it made: while one is
    // in flight the next frame waits for it (the transfer's own time-outs bound the wait), so a
    // reply arrives at the same frame however busy the machine or slow the server is.
    const auto firstFrame = std::chrono::steady_clock::now();
    const bool paced = options.realtime && options.headless;
    const bool awaitReplies = options.headless && !options.realtime;
    if (!script.empty() || options.headless) {
        loop.setBeforeFrame(
            [&player, &script, paced, awaitReplies, firstFrame](host::FrameLoop& l) {
                if (paced)
                    std::this_thread::sleep_until(
                        firstFrame + std::chrono::microseconds(l.getFrameCount() * 1000000 / 60));
                if (awaitReplies) {
                    const engine::HttpClient& http = engine::HttpClient::getInstance();
                    while (http.inFlight() > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                if (!script.empty() && !player.beforeFrame()) l.quit();
            });
    }

    // ---- Loop --------------------------------------------------------------------------------
    int status = loop.run(*app);

    // ---- Shut down ---------------------------------------------------------------------------
    if (player.failed()) {
        std::fprintf(stderr, "velvane: %s: %s\n", options.script.c_str(), player.error().c_str());
        status = 1;
    } else if (!script.empty() && !player.isFinished()) {
        std::fprintf(stderr, "velvane: %s: stopped after %lu frames, before the script ended\n",
                     options.script.c_str(), loop.getFrameCount());
        status = 1;
    }
    engine::HttpClient::getInstance().waitAll();
    // The game goes while the renderer still exists: its scenes and the ad nodes it keeps for
    // the whole run hold textures of that renderer.
    engine::Director::destroyInstance();
    engine::KeyValueStore::setWriteObserver(nullptr);
    engine::Log::removeSink(logSink);
    return status;
}

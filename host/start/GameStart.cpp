#include "host/start/GameStart.h"

#include "Platform/AppDelegate.h"
#include "engine/platform/AudioPlayer.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/NativeAdKit.h"
#include "engine/platform/Random.h"

#include <csignal>
#include <filesystem>
#include <utility>

namespace host {

std::unique_ptr<engine::Application> startGame(GameStart start) {
    engine::Files& files = engine::Files::getInstance();
    files.clearSearchPaths();
    files.setAssetRoot(start.assetRoot);
    files.setWritablePath(start.dataFolder);
#ifdef SIGXFSZ
    // A write past a file-size limit then fails with an error, which the store handles as a
    // full disk, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // A store that cannot be opened leaves the game on an empty one in memory: it still runs.
    engine::KeyValueStore::open(
        (std::filesystem::path(start.dataFolder) / "store.sqlite").string());
    if (start.seed) engine::Random::seed(*start.seed);
    engine::AudioPlayer::install(std::move(start.audio));
    engine::NativeAdKit::install(std::move(start.adKit));
    auto app = std::make_unique<AppDelegate>();
    if (start.installHost) start.installHost();
    return app;
}

} // namespace host

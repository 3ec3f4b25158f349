// GameStart: how every host starts the game, in the one order the game needs: the file roots,
// the store, the randomness, the audio player, the native-ad kit, the game's application object
// (creating it installs the game's director) and last the host, which draws and schedules on
// that director. The desktop runner, the browser page, the benchmarks and the scenario tests
// each pass their own services:
//
//     host::GameStart start;
//     start.assetRoot = "/assets";
//     start.dataFolder = "/data";
//     start.audio = engine::createSdlAudioPlayer();
//     start.adKit = std::make_unique<NativeAdKitStandIn>();
//     start.installHost = [&standIn] { standIn.install(); };
//     std::unique_ptr<engine::Application> app = host::startGame(std::move(start));
//     // then a frame loop (or a test) launches `app` and runs frames
#pragma once

#include "engine/platform/AudioPlayer.h"
#include "engine/platform/NativeAdKit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Application;
} // namespace engine

namespace host {

struct GameStart {
    /// The shipped assets.
    std::string assetRoot;
    /// The writable folder; the store is the file store.sqlite in it.
    std::string dataFolder;
    /// Fixed randomness (scripts, tests, benchmarks); none: a random seed.
    std::optional<std::uint64_t> seed;
    /// Installed as the engine's audio player; none: a silent one that records the calls.
    std::unique_ptr<engine::AudioPlayer> audio;
    /// Installed as the native-ad kit; none: every native-ad load fails.
    std::unique_ptr<engine::NativeAdKit> adKit;
    /// Installs the host's bridge once the game's director exists.
    std::function<void()> installHost;
};

/// Starts the services of `start` in the order above and returns the game's application
/// object, not yet launched. SIGXFSZ is ignored from then on: a write past a file-size limit
/// fails, and the store takes it as a full disk.
std::unique_ptr<engine::Application> startGame(GameStart start);

} // namespace host

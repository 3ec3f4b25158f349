// RunnerOptions: the command line of the `velvane` runner.
//   velvane [--headless] [--realtime] [--frame WxH] [--data-dir DIR] [--assets DIR]
//   [--app-info-base URL]
//           [--script FILE] [--trace FILE] [--shots DIR] [--seed N] [--frames N]
//           [--ca-file FILE] [--http-read-timeout SECONDS] [--http-transfer-timeout SECONDS]
//           [--version] [--help]
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct RunnerOptions {
    bool headless = false;
    /// Headless frames keep real time (1/60 s each) instead of running as fast as they can.
    bool realtime = false;
    bool help = false;
    bool version = false;
    /// Window or surface size in pixels; unset: 640 x 1136 headless, fitted to the screen in
    /// a window.
    std::optional<engine::Size> frame;
    std::string dataDir; ///< where the player's store lives
    std::string assets;  ///< the asset folder; empty: found from the program's location
    /// Server and folder of the app-info document; unset: the build setting. Empty: none.
    std::optional<std::string> appInfoBase;
    std::string script, trace, shots, caFile;
    std::optional<std::uint64_t> seed;
    /// Frames to run: the length of a headless run without a script, else a cap.
    std::optional<unsigned long> frames;
    /// Seconds without a byte after which a download is abandoned; unset: the HTTP client's
    /// default (60). Tests of stalling servers shorten it.
    std::optional<int> httpReadTimeout;
    /// Seconds a connected app-info download may take in all; unset: the HTTP client's default.
    std::optional<int> httpTransferTimeout;
};

/// Parses argv; false with `error` set for an unknown flag, a missing or bad value.
/// `environment` looks up XDG_DATA_HOME and HOME for the default data folder.
bool parseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& out,
                        std::string& error,
                        const std::function<const char*(const char*)>& environment);

/// The text of --help.
std::string runnerUsage();

} // namespace host

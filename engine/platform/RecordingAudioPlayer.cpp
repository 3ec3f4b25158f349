#include "engine/platform/AudioPlayer.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// Shortest text that reads back as the same float: 1 → "1", 0.5 → "0.5".
std::string text(float value) {
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
#else
    // A C++ library without float to_chars (the browser build's): the fewest digits that
    // read back as the same float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, double(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
#endif
}

} // namespace

void RecordingAudioPlayer::preloadMusic(const std::string& name) {
    calls_.push_back({"preloadMusic", {name}});
}

void RecordingAudioPlayer::playMusic(const std::string& name, bool loop) {
    calls_.push_back({"playMusic", {name, loop ? "true" : "false"}});
    playing_ = true;
}

void RecordingAudioPlayer::stopMusic() {
    calls_.push_back({"stopMusic", {}});
    playing_ = false;
}

void RecordingAudioPlayer::preloadEffect(const std::string& name) {
    calls_.push_back({"preloadEffect", {name}});
}

void RecordingAudioPlayer::playEffect(const std::string& name, float pitch, float pan, float gain) {
    calls_.push_back({"playEffect", {name, text(pitch), text(pan), text(gain)}});
}

std::string RecordingAudioPlayer::Call::line() const {
    std::string out = name;
    for (const std::string& arg : args) {
        out += ' ';
        out += arg;
    }
    return out;
}

} // namespace engine

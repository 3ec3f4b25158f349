// Stereo volumes for a pan position, as SDL_mixer's panning wants them: it scales each side
// by its volume (0..255), so centre is full volume on both sides and a side pan only lowers
// the other side. Used by the SDL_mixer player only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace engine::audio {

/// Left and right volumes 0..255 for `pan` −1 (left) .. 1 (right); outside values are clamped
/// and a NaN counts as centre.
inline std::pair<std::uint8_t, std::uint8_t> stereoVolumes(float pan) {
    const float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    const auto side = [](float share) {
        return static_cast<std::uint8_t>(std::lround(255.0f * std::min(1.0f, share)));
    };
    return {side(1.0f - p), side(1.0f + p)};
}

/// SDL_mixer's channel volume 0..128 for a gain 0..1 (clamped; NaN is silence).
inline int channelVolume(float gain) {
    const float g = std::isnan(gain) ? 0.0f : std::clamp(gain, 0.0f, 1.0f);
    return static_cast<int>(std::lround(128.0f * g));
}

} // namespace engine::audio

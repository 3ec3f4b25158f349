// ParticleFile (engine-internal): the emitter settings of a particle file (an XML property
// list), each with its default when the file lacks it or gives it the wrong type.
#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>

namespace engine {

struct ParticleSettings {
    int maxParticles = 100;
    float duration = -1;     ///< Seconds of emission; -1 = forever.
    float emissionRate = -1; ///< Particles per second; -1 = maxParticles / life.
    float life = 1, lifeVariance = 0;
    float angle = 90, angleVariance = 0; ///< Degrees, 0 = right, counter-clockwise.
    float speed = 0, speedVariance = 0;  ///< Units per second.
    Vec2 gravity;                        ///< Units per second².
    Vec2 sourceVariance;                 ///< Units around the effect's origin.
    float startSize = 16, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0; ///< -1 = keep the start size.
    float startColor[4] = {1, 1, 1, 1}, startColorVariance[4] = {0, 0, 0, 0};
    float finishColor[4] = {1, 1, 1, 0}, finishColorVariance[4] = {0, 0, 0, 0};
    float rotationStart = 0, rotationStartVariance = 0; ///< Degrees.
    float rotationEnd = 0, rotationEndVariance = 0;
    std::string textureFileName;

    /// Particles per second actually used.
    float rate() const { return emissionRate >= 0 ? emissionRate : float(maxParticles) / life; }
};

/// Reads the particle file `name` (found through the search paths). Nullopt, with one log line
/// naming the file, when it is missing, unreadable or not a property list. `fullPath` receives
/// where it was found.
std::optional<ParticleSettings> readParticleFile(const std::string& name, std::string& fullPath);

} // namespace engine

// ParticleEffect: a particle emitter read from a particle file, an XML property list
// (<plist><dict><key>name</key><real>value</real>...</dict></plist>; <integer> works for numbers
// too). Keys read, each with its default (in brackets) when missing, of the wrong type or out of
// range:
//   maxParticles [100], duration (seconds, -1 = forever) [-1], emissionRate (per second)
//   [maxParticles / particleLifespan], particleLifespan [1], particleLifespanVariance [0]
//   (seconds), angle [90], angleVariance [0] (degrees, 0 = right, counter-clockwise), speed [0],
//   speedVariance [0] (units/s), gravityx, gravityy [0] (units/s²), sourcePositionVariancex/y
//   [0] (units), startParticleSize [16], startParticleSizeVariance [0], finishParticleSize
//   [-1 = the start size], finishParticleSizeVariance [0] (units),
//   startColorRed/Green/Blue/Alpha [1] and startColorVarianceRed/Green/Blue/Alpha [0],
//   finishColorRed/Green/Blue [1], finishColorAlpha [0] and finishColorVariance... [0] (0..1),
//   rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance [0] (degrees,
//   clockwise), textureFileName (an image beside the file or on the search paths; without one
//   particles are plain squares).
// Particles live in the effect's own space, centred on its position. Variances spread a value
// evenly over [value - variance, value + variance].
#pragma once

#include "engine/core/Node.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ParticleSettings;
class Texture;

class ParticleEffect : public Node {
public:
    /// Null (one log line naming the file) when the file is missing or not a property list.
    static ParticleEffect* create(const std::string& plistPath);
    /// The image the particle file's texture is loaded from (a name for TextureCache), for
    /// decoding it ahead; empty when the file cannot be read or names none.
    static std::string imageNameOf(const std::string& plistPath);
    bool initWithFile(const std::string& plistPath);
    /// Removes the effect from its parent once it has finished and no particle is left.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    /// Starts emitting again from the beginning; particles alive now are dropped.
    void resetSystem();
    /// Stops emitting; particles alive now live out their time.
    void stopSystem();
    /// True while emitting (a finite duration ends it).
    bool isActive() const;
    std::size_t getParticleCount() const;

    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    void onEnter() override;

    // Implementation is free to change what is below.
protected:
    ParticleEffect() = default;
    ~ParticleEffect() override;

    struct Particle {
        Vec2 position, velocity; ///< Effect space, units and units/s.
        float age = 0, life = 0; ///< Seconds.
        float size = 0, sizePerSecond = 0;
        float color[4] = {}, colorPerSecond[4] = {}; ///< RGBA 0..1.
        float rotation = 0, rotationPerSecond = 0;   ///< Degrees, clockwise.
    };
    void emitOne();
    /// Uniform in [-1, 1].
    float spread();

    std::unique_ptr<ParticleSettings> settings_;
    std::vector<Particle> particles_;
    Texture* texture_ = nullptr; ///< Retained; null draws plain squares.
    bool active_ = false;
    bool autoRemove_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    std::uint32_t random_ = 0;
};

} // namespace engine

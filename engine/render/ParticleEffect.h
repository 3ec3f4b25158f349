// ParticleEffect: a particle emitter read from a particle file, an XML property list
// (<plist><dict><key>name</key><real>value</real>...</dict></plist>). Keys read, each with a
// default when missing or mistyped:
//   maxParticles, duration (seconds, -1 = forever), emissionRate (per second; default
//   maxParticles / particleLifespan), particleLifespan, particleLifespanVariance (seconds),
//   angle, angleVariance (degrees, 0 = right, counter-clockwise), speed, speedVariance
//   (units/s), gravityx, gravityy (units/s²), sourcePositionVariancex/y (units),
//   startParticleSize, startParticleSizeVariance, finishParticleSize,
//   finishParticleSizeVariance (units), startColorRed/Green/Blue/Alpha and
//   startColorVarianceRed/Green/Blue/Alpha, finishColorRed/... and finishColorVariance...
//   (0..1), rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance (degrees),
//   textureFileName (an image beside the file or on the search paths).
// Particles live in the effect's own space, centred on its position.
#pragma once

#include "engine/core/Node.h"

#include <string>

namespace engine {

class ParticleEffect : public Node {
public:
    /// Null (one log line naming the file) when the file is missing or not a property list.
    static ParticleEffect* create(const std::string& plistPath);
    bool initWithFile(const std::string& plistPath);
    /// Removes the effect from its parent once it has finished and no particle is left.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    void resetSystem();
    void stopSystem();
    bool isActive() const;
    std::size_t getParticleCount() const;

    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    void onEnter() override;

    // Implementation is free to change what is below.
protected:
    ParticleEffect() = default;
    bool autoRemove_ = false;
};

} // namespace engine

/*
 * Loads an effect's settings and image from a particle file, simulates its particles on the CPU
 * and draws one tinted quad for each. Each update first emits what is due, then ages, moves or
 * removes the live particles; drawing only reads the result. Start values and rates of change are
 * rolled once at birth, so a step merely adds to them. Stopping ends emission alone, and the
 * particles already alive play out their lives.
 */
#include "engine/render/ParticleEffect.h"

#include "engine/core/Redraw.h"
#include "engine/render/ParticleFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>

namespace engine {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180;

/// The image a particle file names, as the texture cache is asked for it: the file beside the
/// particle file when there is one, else the name itself (found on the search paths).
std::string particleImageName(const std::string& fileName, const std::string& plistFullPath) {
    if (fileName.empty()) return {};
    std::error_code error;
    // The error_code overloads keep a file-system failure from throwing; it falls through to the
    // bare name like a missing file does.
    const std::filesystem::path beside = std::filesystem::absolute(
        std::filesystem::path(plistFullPath).parent_path() / fileName, error);
    if (!error && std::filesystem::is_regular_file(beside, error)) return beside.string();
    return fileName;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

ParticleEffect* ParticleEffect::create(const std::string& plistPath) {
    auto* effect = new (std::nothrow) ParticleEffect();
    if (effect && effect->initWithFile(plistPath)) {
        effect->autorelease();
        return effect;
    }
    delete effect;
    return nullptr;
}

bool ParticleEffect::initWithFile(const std::string& plistPath) {
    if (!Node::init()) return false;
    std::string fullPath;
    auto settings = readParticleFile(plistPath, fullPath);
    if (!settings) return false;
    settings_ = std::make_unique<ParticleSettings>(*settings);
    const std::string image = particleImageName(settings_->textureFileName, fullPath);
    if (!image.empty()) {
        TextureCache& cache = TextureCache::getInstance();
        texture_ = cache.get(image);
        // An unreadable file beside the particle file: the name on the search paths instead.
        if (!texture_ && image != settings_->textureFileName)
            texture_ = cache.get(settings_->textureFileName);
    }
    // Balanced by the release in the destructor. A missing image does not fail the load: draw()
    // then uses plain rectangles.
    if (texture_) texture_->retain();
    // Seeded from the file name: the same effect moves the same way every run, and the game's
    // own random sequence is left alone.
    random_ = std::uint32_t(std::hash<std::string>()(plistPath)) | 1u;
    // update() stops emitting at this count, so its additions stay within the reserved storage.
    particles_.reserve(std::size_t(settings_->maxParticles));
    resetSystem();
    return true;
}

std::string ParticleEffect::imageNameOf(const std::string& plistPath) {
    std::string fullPath;
    const auto settings = readParticleFile(plistPath, fullPath);
    return settings ? particleImageName(settings->textureFileName, fullPath) : std::string();
}

ParticleEffect::~ParticleEffect() {
    if (texture_) texture_->release();
}

// A frame is requested only if there are particles to wipe. random_ is not seeded again, so a
// restarted effect continues the sequence instead of replaying its first run.
void ParticleEffect::resetSystem() {
    if (!particles_.empty()) Redraw::request();
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

void ParticleEffect::stopSystem() {
    active_ = false;
}

bool ParticleEffect::isActive() const {
    return active_;
}

std::size_t ParticleEffect::getParticleCount() const {
    return particles_.size();
}

void ParticleEffect::onEnter() {
    Node::onEnter();
    if (!isUpdateScheduled()) scheduleUpdate();
}

// Returns a value from -1 to 1, by which callers scale a variance. The generator would stay at
// zero forever if its state were zero, which the `| 1u` on the seed rules out.
float ParticleEffect::spread() {
    // xorshift32: small, fast and good enough for sparkles.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return float(random_) / float(0xFFFFFFFFu) * 2 - 1;
}

// Rolls a start and an end value for each property and stores the change per second between them:
// a size going from 10 to 4 over 2 seconds gets -3.
void ParticleEffect::emitOne() {
    const ParticleSettings& s = *settings_;
    Particle p;
    p.life = s.life + s.lifeVariance * spread();
    // This also guards the divisions by p.life below. The caller still counts the emission as
    // spent, so its loop ends even if no particle is added.
    if (p.life <= 0) return;
    p.position = Vec2(s.sourceVariance.x * spread(), s.sourceVariance.y * spread());
    const float angle = (s.angle + s.angleVariance * spread()) * kDegrees;
    const float speed = s.speed + s.speedVariance * spread();
    p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    p.size = std::max(0.0f, s.startSize + s.startSizeVariance * spread());
    // A negative finish size means the particle keeps its start size, which makes the rate below
    // zero.
    const float finish =
        s.finishSize < 0 ? p.size : std::max(0.0f, s.finishSize + s.finishSizeVariance * spread());
    p.sizePerSecond = (finish - p.size) / p.life;
    for (int i = 0; i < 4; ++i) {
        p.color[i] = clamp01(s.startColor[i] + s.startColorVariance[i] * spread());
        const float end = clamp01(s.finishColor[i] + s.finishColorVariance[i] * spread());
        p.colorPerSecond[i] = (end - p.color[i]) / p.life;
    }
    p.rotation = s.rotationStart + s.rotationStartVariance * spread();
    const float endRotation = s.rotationEnd + s.rotationEndVariance * spread();
    p.rotationPerSecond = (endRotation - p.rotation) / p.life;
    particles_.push_back(p);
}

void ParticleEffect::update(float dt) {
    if (!settings_ || dt <= 0) return;
    const ParticleSettings& s = *settings_;
    if (active_) {
        const float rate = s.rate();
        if (rate > 0) {
            // The fraction left over carries to the next step: at 30 per second, a step of 0.05
            // adds 1.5, so one particle is emitted and 0.5 remains.
            emitCounter_ += dt * rate;
            while (emitCounter_ >= 1 && particles_.size() < std::size_t(s.maxParticles)) {
                emitOne();
                emitCounter_ -= 1;
            }
            // A full system does not store up emissions for later.
            if (particles_.size() >= std::size_t(s.maxParticles)) emitCounter_ = 0;
        }
        elapsed_ += dt;
        // A negative duration runs until stopSystem() is called. The check follows the emission,
        // so even a duration of 0 emits during one step.
        if (s.duration >= 0 && elapsed_ >= s.duration) stopSystem();
    }
    // Live particles move every frame (and the last one to die must be wiped).
    if (!particles_.empty()) Redraw::request();
    // A dead particle is overwritten by the last one and the index stays put, so the moved
    // particle is still processed in this step. Removal is cheap but does not keep the particles,
    // or their drawing order, in sequence.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position: from rest, a gravity of -100 and a step of 0.1 give a
        // velocity of -10 and a move of -1.
        p.velocity = p.velocity + s.gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
        for (int c = 0; c < 4; ++c)
            p.color[c] = clamp01(p.color[c] + p.colorPerSecond[c] * dt);
        p.rotation += p.rotationPerSecond * dt;
        ++i;
    }
    // An effect with an endless duration is not removed until something stops it and its last
    // particle has died.
    if (autoRemove_ && !active_ && particles_.empty() && getParent()) {
        // Kept alive until the frame ends: the scheduler is still running this hook.
        retain();
        removeFromParent(true);
        autorelease();
    }
}

void ParticleEffect::draw(Renderer& renderer, const Transform& nodeToWorld) {
    const float opacity = float(getDisplayedOpacity()) / 255;
    const Color3B tint = getColor();
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        const float width = p.size;
        // The size is the width, and the height follows the image's proportions: size 20 with a
        // 64x32 image gives 20x10. The lower bound of 1 avoids dividing by zero.
        const float height = texture_ ? p.size * texture_->getSize().height /
                                            std::max(1.0f, texture_->getSize().width)
                                      : p.size;
        // Centre the quad on the particle, turned clockwise by its rotation.
        const float r = p.rotation * kDegrees, cs = std::cos(r), sn = std::sin(r);
        // The quad's origin is its corner, so the translation subtracts the rotated half-size. A
        // 20x10 quad turned by 90 degrees starts at (-5, +10) from the particle.
        const Transform place{cs,
                              -sn,
                              sn,
                              cs,
                              p.position.x - (cs * width / 2 + sn * height / 2),
                              p.position.y - (-sn * width / 2 + cs * height / 2)};
        // The colour parts are kept within 0 to 1, so the products fit a byte: red 0.5 under a
        // tint of 200 gives 100.
        const Color4B color{std::uint8_t(std::lround(p.color[0] * float(tint.r))),
                            std::uint8_t(std::lround(p.color[1] * float(tint.g))),
                            std::uint8_t(std::lround(p.color[2] * float(tint.b))),
                            std::uint8_t(std::lround(p.color[3] * opacity * 255))};
        if (texture_) {
            const Rect source(0, 0, float(texture_->getWidth()), float(texture_->getHeight()));
            renderer.drawTexture(*texture_, source, Size(width, height), nodeToWorld * place,
                                 color);
        } else {
            renderer.drawRect(Size(width, height), nodeToWorld * place, color);
        }
    }
}

} // namespace engine

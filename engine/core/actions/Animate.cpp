#include "engine/core/Actions.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate::Frames Animate::makeFrames(const std::vector<std::string>& framePaths) {
    auto frames = std::make_shared<std::vector<NamedImage>>();
    frames->reserve(framePaths.size());
    for (const std::string& path : framePaths)
        frames->push_back(NamedImage{path});
    return frames;
}

Animate* Animate::create(std::vector<std::string> framePaths, float secondsPerFrame,
                         bool restoreOriginal) {
    return createSharing(makeFrames(framePaths), secondsPerFrame, restoreOriginal);
}

Animate* Animate::createSharing(Frames frames, float secondsPerFrame, bool restoreOriginal) {
    if (!frames || frames->empty()) return nullptr;
    auto* action = new (std::nothrow) Animate();
    if (!action) return nullptr;
    action->initWithDuration(std::max(secondsPerFrame, 0.0f) * static_cast<float>(frames->size()));
    action->frames_ = std::move(frames);
    action->restore_ = restoreOriginal;
    action->autorelease();
    return action;
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Only an animation that puts the original back needs its path (a copy).
    // The same original again (a repeated animation) keeps the texture found for it.
    if (restore_ && original_.name != target->getImagePath())
        original_ = NamedImage{target->getImagePath()};
    shown_ = -1;
}

int Animate::frameAt(double elapsed, float duration, int count) {
    // Frame i shows during [i, i + 1) · secondsPerFrame; the end shows the last frame. The
    // index comes from the elapsed seconds (double), not from their fraction of the duration:
    // 0.1 / 0.3 · 3 in float is just below 1 and would show the first frame one step too long.
    if (count <= 0) return 0;
    if (elapsed + kTimeTolerance >= double(duration)) return count - 1;
    const double position = elapsed * count / duration + 1e-6;
    return std::clamp(static_cast<int>(std::floor(position)), 0, count - 1);
}

void Animate::update(float t) {
    const int count = static_cast<int>(frames_->size());
    const int index = t >= 1 ? count - 1 : frameAt(elapsed_, duration_, count);
    if (index == shown_) return;
    shown_ = index;
    target_->setImage((*frames_)[static_cast<std::size_t>(index)]);
}

double Animate::getIdleTime() const {
    if (shown_ < 0 || isDone()) return 0;
    // Frame shown_ + 1 comes when elapsed · count / duration + 1e-6 reaches shown_ + 1 (see
    // update); the end comes at the duration.
    const double count = double(frames_->size());
    const double next = (double(shown_ + 1) - 1e-6) * double(duration_) / count;
    return std::max(0.0, std::min(next, double(duration_)) - elapsed_);
}

void Animate::stop() {
    if (restore_ && target_ && !original_.name.empty() && shown_ >= 0) target_->setImage(original_);
    IntervalAction::stop();
}

} // namespace engine

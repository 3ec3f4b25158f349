#include "SelectListRows.h"

#include "engine/core/Actions.h"
#include "engine/core/Redraw.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <limits>

namespace SelectList {

namespace {

constexpr int kPressingTag = 0x57a3; ///< the action that presses the stamps

// The vertical extent of `node` and its subtree in its parent's space.
void extent(const engine::Node& node, const engine::Transform& toParent, float& bottom,
            float& top) {
    const engine::Size s = node.getContentSize();
    const engine::Transform t = toParent * node.getNodeToParentTransform();
    for (const engine::Vec2 corner : {engine::Vec2(0, 0), engine::Vec2(s.width, 0),
                                      engine::Vec2(0, s.height), engine::Vec2(s.width, s.height)}) {
        const float y = t.apply(corner).y;
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    for (const engine::Node* child : node.getChildren())
        extent(*child, t, bottom, top);
}

} // namespace

Rows* Rows::create() {
    return createWith<Rows>();
}

Rows::Built Rows::measure(const Row& row, engine::Sprite* cell, engine::Sprite* mark) const {
    Built b{row, cell, mark, 1e30f, -1e30f};
    extent(*cell, engine::Transform::identity(), b.bottom, b.top);
    return b;
}

void Rows::addRow(const Row& row, engine::Sprite* cell, engine::Sprite* mark) {
    addChild(cell);
    indexOf_[cell] = built_.size();
    built_.push_back(measure(row, cell, mark));
    if (!stamps_.empty()) stamps_.emplace_back();
}

void Rows::replaceRow(std::size_t index, const Row& row, engine::Sprite* cell,
                      engine::Sprite* mark) {
    if (index >= built_.size()) return;
    indexOf_.erase(built_[index].cell);
    removeChild(built_[index].cell);
    addChild(cell);
    indexOf_[cell] = index;
    built_[index] = measure(row, cell, mark);
    // The new mark shows what it was made with.
    if (index < stamps_.size()) {
        StampFrame& f = stamps_[index];
        if (f.wanted != f.shown) --stampsOutOfView_;
        f = StampFrame{};
    }
}

void Rows::pressInTurn(std::vector<std::size_t> rows, float stagger, Stamp stamp) {
    toPress_ = std::move(rows);
    nextToPress_ = 0;
    pressClock_ = 0;
    nextWake_ = -1;
    stagger_ = stagger;
    stamp_ = std::move(stamp);
    const std::size_t frames = stamp_.frames ? stamp_.frames->size() : 0;
    // The duration an animation of these frames has (Animate::createSharing).
    stampSeconds_ = std::max(stamp_.secondsPerFrame, 0.0f) * float(frames);
    pressing_.clear();
    stamps_.assign(built_.size(), StampFrame{});
    stampsOutOfView_ = 0;
    stopActionByTag(kPressingTag);
    if (toPress_.empty() || frames == 0) return;
    // The clock: stepped only as something is due.
    engine::Action* clock =
        engine::Ticker::create([this](float dt) { return advance(dt); },
                               [this] { return std::max(0.0, nextWake_ - pressClock_); });
    if (!clock) return;
    clock->setTag(kPressingTag);
    runAction(clock);
}

bool Rows::inViewLastFrame(std::size_t row) const {
    // Not known (the rows were not walked in the last frame that walked anything): in view.
    return walkedFrame_ != engine::Redraw::lastWalked() ||
           (row >= walkedBegin_ && row < walkedEnd_);
}

void Rows::show(std::size_t row, int frame) {
    StampFrame& f = stamps_[row];
    engine::Sprite* mark = built_[row].mark;
    if (mark && frame >= 0 && std::size_t(frame) < stamp_.frames->size())
        mark->setImage((*stamp_.frames)[std::size_t(frame)]);
    f.shown = frame;
}

bool Rows::advance(float dt) {
    pressClock_ += dt;
    // Most steps neither press a stamp nor show a new frame of one: they read these two.
    if (pressClock_ <= nextWake_) return true;
    // Woken this much before a frame is due, far more than the rounding of summed steps.
    constexpr double kEarly = 1e-4;
    double wake = std::numeric_limits<double>::infinity();
    // The rows now due: each one's animation starts at the time it was due.
    while (nextToPress_ < toPress_.size()) {
        const std::size_t row = toPress_[nextToPress_];
        const double due = double(stagger_) * double(row);
        if (due > pressClock_) {
            wake = due - kEarly;
            break;
        }
        ++nextToPress_;
        if (row < stamps_.size() && built_[row].mark) pressing_.push_back({row, due});
    }
    // The stamps being pressed: a new frame is shown on a mark in view, and kept for one out
    // of view until it comes into view (visit).
    const int count = int(stamp_.frames ? stamp_.frames->size() : 0);
    const double seconds = double(stampSeconds_);
    for (std::size_t i = 0; i < pressing_.size();) {
        const Pressing p = pressing_[i];
        const double elapsed = pressClock_ - p.start;
        const int frame = engine::Animate::frameAt(elapsed, stampSeconds_, count);
        StampFrame& f = stamps_[p.row];
        if (frame != f.wanted) {
            const bool wasPending = f.wanted != f.shown;
            f.wanted = frame;
            if (inViewLastFrame(p.row)) show(p.row, frame);
            const bool pending = f.wanted != f.shown;
            stampsOutOfView_ = stampsOutOfView_ + std::size_t(pending) - std::size_t(wasPending);
        }
        if (elapsed + engine::IntervalAction::kTimeTolerance >= seconds) {
            pressing_.erase(pressing_.begin() + std::ptrdiff_t(i));
            continue;
        }
        // Its next frame, or its end (Animate::frameAt).
        const double next = std::min((double(frame + 1) - 1e-6) * seconds / count,
                                     seconds - engine::IntervalAction::kTimeTolerance);
        wake = std::min(wake, p.start + next - kEarly);
        ++i;
    }
    nextWake_ = wake;
    return nextToPress_ < toPress_.size() || !pressing_.empty();
}

void Rows::onEnter() {
    walkedFrame_ = 0;
    Layer::onEnter();
}

void Rows::visit(engine::Renderer& renderer, const engine::Transform& parentToWorld) {
    if (!isVisible()) return;
    if (built_.size() != getChildrenCount()) {
        walkedFrame_ = 0;
        return Layer::visit(renderer, parentToWorld);
    }
    const engine::Transform toWorld = parentToWorld * getNodeToParentTransform();
    // The clip in this container's space: rows are stacked vertically, so only y counts.
    const engine::Rect clip = renderer.getClip();
    const engine::Transform toNode = toWorld.inverse();
    float low = 1e30f, high = -1e30f;
    for (const engine::Vec2 corner : {engine::Vec2(clip.getMinX(), clip.getMinY()),
                                      engine::Vec2(clip.getMaxX(), clip.getMinY()),
                                      engine::Vec2(clip.getMinX(), clip.getMaxY()),
                                      engine::Vec2(clip.getMaxX(), clip.getMaxY())}) {
        const float y = toNode.apply(corner).y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    // Rows go down from the top: both ends of their extents fall with the index.
    const auto first = std::partition_point(built_.begin(), built_.end(),
                                            [high](const Built& b) { return b.bottom >= high; });
    const auto last =
        std::partition_point(first, built_.end(), [low](const Built& b) { return b.top > low; });
    // Rows coming into view show the frame of their stamp that is due.
    if (stampsOutOfView_ > 0) {
        for (auto it = first; it != last; ++it) {
            const std::size_t row = std::size_t(it - built_.begin());
            if (stamps_[row].wanted == stamps_[row].shown) continue;
            show(row, stamps_[row].wanted);
            --stampsOutOfView_;
        }
    }
    bool pure = true;
    for (auto it = first; it != last; ++it)
        pure = walkChild(*it->cell, renderer, toWorld) && pure;
    // The rows in view follow from the clip and the transform alone.
    endOwnWalk(pure);
    walkedFrame_ = engine::Redraw::lastDrawn() + 1;
    walkedBegin_ = std::size_t(first - built_.begin());
    walkedEnd_ = std::size_t(last - built_.begin());
}

bool Rows::wasChildLeftOut(const engine::Node& child) const {
    if (walkedFrame_ != engine::Redraw::lastWalked()) return false;
    const auto it = indexOf_.find(&child);
    return it != indexOf_.end() && (it->second < walkedBegin_ || it->second >= walkedEnd_);
}

} // namespace SelectList

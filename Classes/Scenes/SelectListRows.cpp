/*
 * Holds the rows of a list as child sprites beside a vector of records in row order, each with the
 * vertical extent measured when its row was put in. Drawing turns the clip into this container's
 * space and binary-searches those extents for the run of rows to walk. The run and its frame
 * number are remembered, so that a later query can tell which rows that frame skipped.
 */
#include "SelectListRows.h"

#include "engine/core/Redraw.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace SelectList {

namespace {

// The vertical extent of `node` and its subtree in its parent's space.
void extent(const engine::Node& node, const engine::Transform& toParent, float& bottom,
            float& top) {
    const engine::Size s = node.getContentSize();
    const engine::Transform t = toParent * node.getNodeToParentTransform();
    // All four corners are needed: under a rotation or a negative scale, any of them can be the
    // lowest or highest.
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
    // The extent starts inside out, so the first corner measured replaces both ends.
    Built b{row, cell, mark, 1e30f, -1e30f};
    extent(*cell, engine::Transform::identity(), b.bottom, b.top);
    return b;
}

void Rows::addRow(const Row& row, engine::Sprite* cell, engine::Sprite* mark) {
    addChild(cell);
    indexOf_[cell] = built_.size();
    built_.push_back(measure(row, cell, mark));
}

void Rows::replaceRow(std::size_t index, const Row& row, engine::Sprite* cell,
                      engine::Sprite* mark) {
    if (index >= built_.size()) return;
    // The old key must go while the record still names the old sprite; the record is overwritten
    // last.
    indexOf_.erase(built_[index].cell);
    removeChild(built_[index].cell);
    addChild(cell);
    indexOf_[cell] = index;
    built_[index] = measure(row, cell, mark);
}

void Rows::onEnter() {
    walkedFrame_ = 0;
    Layer::onEnter();
}

void Rows::visit(engine::Renderer& renderer, const engine::Transform& parentToWorld) {
    if (!isVisible()) return;
    // A differing count means some child has no record, so everything is walked and the remembered
    // run is dropped.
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
    for (auto it = first; it != last; ++it)
        it->cell->visit(renderer, toWorld);
    walkedFrame_ = engine::Redraw::lastDrawn() + 1;
    walkedBegin_ = std::size_t(first - built_.begin());
    walkedEnd_ = std::size_t(last - built_.begin());
}

bool Rows::wasChildLeftOut(const engine::Node& child) const {
    if (walkedFrame_ != engine::Redraw::lastDrawn()) return false;
    const auto it = indexOf_.find(&child);
    // After a walk of [1, 4), rows 0 and 4 count as left out; a child without a record never does.
    return it != indexOf_.end() && (it->second < walkedBegin_ || it->second >= walkedEnd_);
}

} // namespace SelectList

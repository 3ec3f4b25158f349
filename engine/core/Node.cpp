/*
 * Maintains a tree of nodes, caching each node's transform until a setter marks it stale and
 * putting off the sorting of children until they are next walked. Parents own their children by
 * reference count, while parent_ is a plain back pointer. Enter, exit and cleanup hooks spread
 * down the tree; actions, timed hooks and touch listeners live in the director's managers, keyed
 * by node. visit draws in order and records which subtrees were wholly clipped, so that
 * requestRedraw can skip frames for changes that cannot be seen.
 */
#include "engine/core/Node.h"

#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Insertion counter shared by every node: ties of equal z keep the order children were added.
std::uint64_t nextOrderOfArrival = 1;

// Children are walked through a retained copy, so a hook that adds or removes children of the
// node being walked cannot pull a node out from under the walk.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return {children.begin(), children.end()};
}

} // namespace

Node* Node::create() {
    return createWith<Node>();
}

Node::~Node() {
    // A node can be destroyed when no director is live, so this asks for the live instance and
    // skips the unregistering if there is none.
    if (Director* director = Director::getLiveInstance()) {
        director->getScheduler().unscheduleAllFor(this);
        director->getEventDispatcher().removeListenersForNode(this);
    }
    for (Node* child : children_) {
        // A child retained elsewhere outlives this node, so its back pointer is cleared before the
        // reference is dropped.
        child->parent_ = nullptr;
        child->release();
    }
}

// ---- Transform -------------------------------------------------------------------------------

void Node::setPosition(Vec2 position) {
    // Setting the same value again returns here, so it neither discards the cached transform nor
    // requests a frame. The other transform setters do the same.
    if (position_ == position) return;
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    if (anchor_ == anchor) return;
    anchor_ = anchor;
    markTransformDirty();
}

void Node::setAnchorAffectsPosition(bool affects) {
    if (anchorAffectsPosition_ == affects) return;
    anchorAffectsPosition_ = affects;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    // The anchor is a fraction of the size, so a resize makes the cached transform stale too.
    if (contentSize_ == size) return;
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float scale) {
    if (scaleX_ == scale && scaleY_ == scale) return;
    scaleX_ = scaleY_ = scale;
    markTransformDirty();
}

void Node::setScaleX(float scale) {
    if (scaleX_ == scale) return;
    scaleX_ = scale;
    markTransformDirty();
}

void Node::setScaleY(float scale) {
    if (scaleY_ == scale) return;
    scaleY_ = scale;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (rotation_ == degrees) return;
    rotation_ = degrees;
    markTransformDirty();
}

const Transform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return toParent_;
    // p' = position + R·S·(p − anchor) when the anchor counts for positioning, else the anchor
    // is only the centre of rotation and scale: p' = position + anchor + R·S·(p − anchor).
    // y points up, so a clockwise turn by θ maps (1, 0) to (cos θ, −sin θ).
    const float radians = rotation_ * std::numbers::pi_v<float> / 180;
    const float cs = std::cos(radians), sn = std::sin(radians);
    const Vec2 anchorInPoints(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    Transform t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 origin = position_;
    if (!anchorAffectsPosition_) origin = origin + anchorInPoints;
    // Chooses the translation that lands the anchor on origin. With position (100, 50), size 40 x
    // 20, anchor (0.5, 0.5), scale 2 and no rotation, the anchor is (20, 10) in points and the
    // translation is (60, 30). When the anchor does not count for positioning, origin becomes
    // (120, 60) and the translation (80, 40).
    t.tx = origin.x - (t.a * anchorInPoints.x + t.c * anchorInPoints.y);
    t.ty = origin.y - (t.b * anchorInPoints.x + t.d * anchorInPoints.y);
    toParent_ = t;
    transformDirty_ = false;
    return toParent_;
}

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    // Ancestors multiply from the left, nearest first, so a point passes through this node's own
    // transform before its parent's.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Transform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    const Transform& t = getNodeToParentTransform();
    const Vec2 corners[] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                            t.apply({0, contentSize_.height}),
                            t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    // Rotation or a negative scale can make any corner the extreme one, so all four are compared.
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// ---- Appearance ------------------------------------------------------------------------------

std::uint8_t Node::getDisplayedOpacity() const {
    unsigned opacity = opacity_;
    // Adding 127 rounds each integer division to nearest, and a fully opaque ancestor changes
    // nothing. For example, 200 under a parent of 128 gives (25600 + 127) / 255 = 100.
    for (const Node* p = parent_; p; p = p->parent_)
        opacity = (opacity * p->opacity_ + 127) / 255;
    return static_cast<std::uint8_t>(opacity);
}

// ---- Hierarchy -------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    addChild(child, localZOrder);
    // The parent check keeps a child that was refused because it belongs to another node from
    // being retagged. In a running parent the child's enter hooks have already run by now, so they
    // see the old tag.
    if (child && child->parent_ == this) child->tag_ = tag;
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChild(child, localZOrder);
    if (child && child->parent_ == this) child->name_ = name;
}

void Node::addChild(Node* child, int localZOrder) {
    // A node has one parent; adding it to a second one (or to itself) is refused.
    if (!child || child == this || child->parent_) return;
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    children_.push_back(child);
    // Sorting waits for sortChildren, so many additions between two walks can share one sort.
    childrenDirty_ = true;
    Redraw::request();
    // A child joining a running parent gets both hooks straight away; otherwise they reach it
    // later through the parent's own.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The child leaves the list before its hooks run, so a hook that removes it again finds
    // nothing to do. parent_ stays set until the hooks are done, so they can still reach the
    // parent. The release comes last because it may destroy the child.
    children_.erase(it);
    Redraw::request();
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child && child->parent_ == this) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Looping until the list is empty also removes children that exit or cleanup hooks add along
    // the way, which a walk over a copy would miss.
    while (!children_.empty())
        detachChild(children_.back(), cleanup);
}

void Node::removeFromParent(bool cleanup) {
    // The parent's reference may be the last one, so this node may no longer exist when the call
    // returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // With duplicate tags the first in the list wins, and a sort by z can change which one that
    // is.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (localZOrder_ == z) return;
    localZOrder_ = z;
    // orderOfArrival_ is left alone, so a node moved to another z and back regains its old place
    // among its equals.
    if (parent_) parent_->childrenDirty_ = true;
    Redraw::request();
}

void Node::sortChildren() {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        if (l->localZOrder_ != r->localZOrder_) return l->localZOrder_ < r->localZOrder_;
        return l->orderOfArrival_ < r->orderOfArrival_;
    });
    childrenDirty_ = false;
}

Scene* Node::getScene() const {
    for (const Node* n = this; n; n = n->parent_)
        if (auto* scene = dynamic_cast<const Scene*>(n)) return const_cast<Scene*>(scene);
    return nullptr;
}

// ---- Life cycle ------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by one of their hooks is entered by
    // addChild. The running_ test below then skips a child that such a hook removed and added
    // again, which would otherwise enter twice.
    running_ = true;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (auto& child : snapshot(children_))
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExit() {
    for (auto& child : snapshot(children_))
        if (child->parent_ == this && child->running_) child->onExit();
    // Cleared last, so the children still see a running parent in their exit hooks.
    running_ = false;
}

void Node::cleanup() {
    Director* director = Director::getInstance();
    director->getActionManager().removeAllActionsFromTarget(this);
    director->getScheduler().unscheduleAllFor(this);
    // Covers this node's listeners alone; the children remove theirs in the recursion below.
    director->getEventDispatcher().removeListenersForNode(this);
    // The scheduler has already dropped the hook. Without this reset a later scheduleUpdate would
    // return early and update would not be called.
    updateScheduled_ = false;
    updateHookId_ = 0;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this) child->cleanup();
}

// ---- Per-frame hook --------------------------------------------------------------------------

void Node::scheduleUpdate() {
    if (updateScheduled_) return;
    // The hook does not retain the node: the node's destructor and cleanup unschedule it.
    updateHookId_ =
        Director::getInstance()->getScheduler().schedule([this](float dt) { update(dt); }, this);
    updateScheduled_ = true;
}

void Node::unscheduleUpdate() {
    if (!updateScheduled_) return;
    Director::getInstance()->getScheduler().unschedule(updateHookId_);
    updateScheduled_ = false;
    updateHookId_ = 0;
}

void Node::scheduleOnce(std::function<void()> fn, float delay) {
    // Passing this node as the owner is what lets cleanup and the destructor cancel the pending
    // call.
    Director::getInstance()->getScheduler().scheduleOnce(std::move(fn), delay, this);
}

// ---- Actions ---------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance()->getActionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::getInstance()->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager().removeActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager().getNumberOfRunningActionsInTarget(this);
}

// ---- Drawing ---------------------------------------------------------------------------------

const Node* Node::outsideInLastFrame() const {
    const std::uint64_t last = Redraw::lastDrawn();
    // Zero means no frame has been drawn yet. It is also the "not outside" value of
    // outsideClipFrame_, so without this test every fresh node would match.
    if (last == 0) return nullptr;
    for (const Node* n = this; n; n = n->parent_)
        if (n->outsideClipFrame_ == last || (n->parent_ && n->parent_->wasChildLeftOut(*n)))
            return n;
    return nullptr;
}

void Node::requestRedraw() const {
    // Before the first frame, or after one in which this node was not walked, no stamp matches and
    // the frame is requested.
    if (!outsideInLastFrame()) Redraw::request();
}

void Node::visit(Renderer& renderer, const Transform& parentToWorld) {
    if (!visible_) return;
    const Transform toWorld = parentToWorld * getNodeToParentTransform();
    sortChildren();
    const Renderer::DrawCounts before = renderer.getDrawCounts();
    std::size_t i = 0;
    // Relies on the sort above: with z of -1, 0 and 2, this loop draws the first child and stops,
    // the node draws itself, and the loop after it resumes at the second.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, toWorld);
    const Renderer::DrawCounts beforeOwn = renderer.getDrawCounts();
    draw(renderer, toWorld);
    // A leaf that drew nothing (no image, no text, transparent) may draw anywhere once it
    // changes: its ancestors cannot count it as outside the clip.
    if (children_.empty() && renderer.getDrawCounts() == beforeOwn) renderer.noteUnknown();
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, toWorld);
    const Renderer::DrawCounts after = renderer.getDrawCounts();
    // The subtree is outside only if something was culled and nothing was drawn or left unknown.
    // Counts going from 10 drawn, 2 unknown, 5 culled to 10, 2, 8 qualify; one more drawn or
    // unknown item anywhere below does not.
    const bool outside = after.drawn == before.drawn && after.unknown == before.unknown &&
                         after.culled > before.culled;
    // The frame in progress is one past the last drawn: if that was 41, the stamp is 42, and it
    // matches only while 42 is the last frame drawn. A node skipped in a later frame therefore
    // goes stale without being reset.
    outsideClipFrame_ = outside ? Redraw::lastDrawn() + 1 : 0;
}

void Node::fillScreen() {
    // With the anchor not counted, the bottom-left corner stays at the position while rotation and
    // scale turn about the centre of the screen.
    setAnchorAffectsPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getView().getVisibleSize());
}

} // namespace engine

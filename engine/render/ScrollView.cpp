#include "engine/render/ScrollView.h"

#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

namespace {

constexpr float kInertiaDecay = 0.05f;  ///< Fraction of the speed left after one second.
constexpr float kStopSpeed = 5;         ///< Units per second below which inertia stops.
constexpr float kBounceRate = 12;       ///< How fast an overscrolled end returns (per second).
constexpr float kOverscrollDrag = 0.5f; ///< Share of a drag that moves the content past an end.

} // namespace

ScrollView* ScrollView::create(Size size) {
    auto* view = new (std::nothrow) ScrollView();
    if (view && view->init(size)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ScrollView::init(Size size) {
    if (!Node::init()) return false;
    setContentSize(size);
    container_ = Node::create();
    if (!container_) return false;
    container_->retain(); // kept even if someone removes it from the view
    container_->setAnchorPoint(Vec2(0, 0));
    addChild(container_);
    setInnerContainerSize(size);
    return true;
}

ScrollView::~ScrollView() {
    if (listener_) {
        listener_->onTouchBegan = nullptr;
        listener_->onTouchMoved = nullptr;
        listener_->onTouchEnded = nullptr;
        listener_->onTouchCancelled = nullptr;
        if (!listener_->isRemoved())
            if (Director* director = Director::getLiveInstance())
                director->getEventDispatcher().removeListener(listener_);
        listener_->release();
    }
    if (container_) container_->release();
}

void ScrollView::setInnerContainerSize(Size size) {
    const Size view = getContentSize();
    contentHeight_ = std::max(size.height, view.height);
    container_->setContentSize(Size(size.width, contentHeight_));
    jumpToTop();
}

Size ScrollView::getInnerContainerSize() const {
    return container_->getContentSize();
}

float ScrollView::minOffset() const {
    return getContentSize().height - contentHeight_;
}

void ScrollView::jumpToTop() {
    velocity_ = 0;
    setScrollOffset(minOffset());
}

float ScrollView::getScrollOffset() const {
    return container_->getPosition().y;
}

void ScrollView::setScrollOffset(float y) {
    container_->setPosition(Vec2(0, y));
}

bool ScrollView::isScrolling() const {
    const float y = getScrollOffset();
    return dragging_ || velocity_ != 0 || y < minOffset() || y > 0;
}

void ScrollView::update(float dt) {
    if (dt <= 0) return;
    if (dragging_) {
        // Release speed: a smoothed average of the last frames' movement.
        velocity_ = 0.5f * velocity_ + 0.5f * (dragMoved_ / dt);
        dragMoved_ = 0;
        return;
    }
    float y = getScrollOffset();
    const float low = minOffset(), high = 0;
    if (velocity_ != 0) {
        y += velocity_ * dt;
        velocity_ *= std::pow(kInertiaDecay, dt);
        // Past an end the content brakes hard, then springs back below.
        if (y < low || y > high) velocity_ *= std::pow(kInertiaDecay, 4 * dt);
        if (std::fabs(velocity_) < kStopSpeed) velocity_ = 0;
    }
    if (velocity_ == 0 && (y < low || y > high)) {
        const float target = y < low ? low : high;
        const float step = std::min(1.0f, kBounceRate * dt);
        y += (target - y) * step;
        if (std::fabs(target - y) < 0.5f) y = target;
    }
    setScrollOffset(y);
}

bool ScrollView::claims(Vec2 worldPoint) const {
    if (!touchEnabled_ || !isRunning()) return false;
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

void ScrollView::onEnter() {
    Node::onEnter();
    if (!isUpdateScheduled()) scheduleUpdate();
    if (listener_ && !listener_->isRemoved()) return;
    if (listener_) listener_->release();
    listener_ = TouchListener::create();
    if (!listener_) return;
    listener_->retain();
    // Rows inside the view are asked first (they draw later); the view claims what is left
    // inside its rectangle and keeps it from what lies underneath.
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch) {
        if (!claims(touch->getLocation())) return false;
        dragging_ = true;
        velocity_ = 0;
        dragMoved_ = 0;
        return true;
    };
    listener_->onTouchMoved = [this](Touch* touch) {
        const float dy = convertToNodeSpace(touch->getLocation()).y -
                         convertToNodeSpace(touch->getPreviousLocation()).y;
        float y = getScrollOffset();
        const bool past = (y < minOffset() && dy < 0) || (y > 0 && dy > 0);
        const float move = past ? dy * kOverscrollDrag : dy;
        setScrollOffset(y + move);
        dragMoved_ += move;
    };
    listener_->onTouchEnded = [this](Touch*) { dragging_ = false; };
    listener_->onTouchCancelled = [this](Touch*) {
        dragging_ = false;
        velocity_ = 0;
    };
    Director::getInstance()->getEventDispatcher().addTouchListener(listener_, this);
}

void ScrollView::visit(Renderer& renderer, const Transform& parentToWorld) {
    if (!isVisible()) return;
    const Transform toWorld = parentToWorld * getNodeToParentTransform();
    const Size size = getContentSize();
    const Vec2 corners[4] = {toWorld.apply(Vec2(0, 0)), toWorld.apply(Vec2(size.width, 0)),
                             toWorld.apply(Vec2(size.width, size.height)),
                             toWorld.apply(Vec2(0, size.height))};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    // Everything inside is clipped to the view; the renderer then skips every quad whose
    // bounding box misses the clip, so rows scrolled away cost no drawing.
    renderer.pushClip(Rect(x0, y0, x1 - x0, y1 - y0));
    Node::visit(renderer, parentToWorld);
    renderer.popClip();
}

} // namespace engine

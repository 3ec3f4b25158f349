#include "engine/render/ScrollView.h"

#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/render/HitTest.h"
#include "engine/render/Renderer.h"
#include "engine/render/WidgetListener.h"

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
    dropTouchListener(listener_);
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
    // An offset past an end bounces back.
    if (isRunning() && !isUpdateScheduled() && isScrolling()) scheduleUpdate();
}

bool ScrollView::isScrolling() const {
    const float y = getScrollOffset();
    return dragging_ || velocity_ != 0 || y < minOffset() || y > 0;
}

void ScrollView::update(float dt) {
    // At rest the view waits for a touch or a new offset (setScrollOffset wakes it again).
    if (!isScrolling()) {
        unscheduleUpdate();
        return;
    }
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
    return touchEnabled_ && isShownAndRunning(*this) && containsWorldPoint(*this, worldPoint);
}

void ScrollView::onEnter() {
    Node::onEnter();
    if (!isUpdateScheduled()) scheduleUpdate();
    // Rows inside the view are asked first (they draw later); the view claims what is left
    // inside its rectangle and keeps it from what lies underneath.
    TouchListener* listener = renewTouchListener(listener_, this, true);
    if (!listener) return;
    listener->onTouchBegan = [this](Touch* touch) {
        if (!claims(touch->getLocation())) return false;
        dragging_ = true;
        velocity_ = 0;
        if (!isUpdateScheduled()) scheduleUpdate();
        dragMoved_ = 0;
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch) {
        const float dy = convertToNodeSpace(touch->getLocation()).y -
                         convertToNodeSpace(touch->getPreviousLocation()).y;
        float y = getScrollOffset();
        const bool past = (y < minOffset() && dy < 0) || (y > 0 && dy > 0);
        const float move = past ? dy * kOverscrollDrag : dy;
        setScrollOffset(y + move);
        dragMoved_ += move;
    };
    listener->onTouchEnded = [this](Touch*) { dragging_ = false; };
    listener->onTouchCancelled = [this](Touch*) {
        dragging_ = false;
        velocity_ = 0;
    };
}

void ScrollView::visit(Renderer& renderer, const Transform& parentToWorld) {
    if (!isVisible()) return;
    const Transform toWorld = parentToWorld * getNodeToParentTransform();
    // Everything inside is clipped to the view; the renderer then skips every quad whose
    // bounding box misses the clip, so rows scrolled away cost no drawing.
    renderer.pushClip(worldBounds(toWorld, getContentSize()));
    Node::visit(renderer, parentToWorld);
    renderer.popClip();
}

} // namespace engine

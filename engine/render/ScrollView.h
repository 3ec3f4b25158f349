// ScrollView: a vertical scrolling area. Its inner container holds the content; a drag moves
// it, a release keeps moving with inertia, the ends bounce back, and drawing is clipped to the
// view. The scrollable area is at least the view's size; a shorter container is centred.
#pragma once

#include "engine/core/Node.h"

namespace engine {

class TouchListener;

class ScrollView : public Node {
public:
    /// A view of `size` design units.
    static ScrollView* create(Size size);
    using Node::init;
    bool init(Size size);

    /// The node children are added to; its content size is the scrollable size.
    Node* getContainer() const { return container_; }
    /// Sets the container's size (the height is made at least the view's height) and shows
    /// the top of the content.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const;
    /// Shows the top of the content, at once.
    void jumpToTop();
    /// Container offset in view coordinates (y of the container's bottom edge).
    float getScrollOffset() const;
    void setScrollOffset(float y);
    /// True while a finger drags or the content still moves.
    bool isScrolling() const;
    /// Stops claiming touches (children's own listeners still work).
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }

    void update(float dt) override;
    void visit(Renderer& renderer, const Transform& parentToWorld) override;
    void onEnter() override;

    // Implementation is free to change what is below.
protected:
    ScrollView() = default;
    ~ScrollView() override;
    /// Lowest container offset (the top of the content at the top of the view).
    float minOffset() const;
    /// True when a touch at `worldPoint` starts a drag of this view.
    bool claims(Vec2 worldPoint) const;
    Node* container_ = nullptr; ///< Retained (and a child).
    TouchListener* listener_ = nullptr;
    bool touchEnabled_ = true;
    bool dragging_ = false;
    float velocity_ = 0;
    float contentHeight_ = 0;
    float dragMoved_ = 0; ///< Offset change by the finger since the last update.
};

} // namespace engine

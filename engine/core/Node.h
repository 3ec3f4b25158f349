// Node: the element of the scene graph. Position, anchor, size, scale, rotation, visibility,
// opacity (cascading to children), colour, tag, name, z-order, children, the running state with
// its enter/exit/cleanup hooks, a per-frame update hook, actions and space conversions.
//
// Drawing is an in-order walk: children with z < 0, the node itself, then the other children;
// equal z keeps insertion order. Touch priority is the reverse of drawing order.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/NamedImage.h"
#include "engine/core/Redraw.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
public:
    static Node* create();
    /// Creates T with `new (std::nothrow)`, runs `init(args...)` and autoreleases it; null if
    /// allocation or the initialiser fails. Every node class's `create` follows this pattern.
    template <class T, class... Args> static T* createWith(Args&&... args) {
        T* node = new (std::nothrow) T();
        if (node && node->init(std::forward<Args>(args)...)) {
            node->autorelease();
            return node;
        }
        delete node;
        return nullptr;
    }
    virtual bool init() { return true; }

    // ---- Transform ---------------------------------------------------------------------------
    /// Position in the parent's coordinates (design units).
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    Vec2 getPosition() const { return position_; }
    /// Anchor as a fraction of the content size: (0, 0) bottom-left, (0.5, 0.5) centre.
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    /// When true (sprites, labels, plain nodes) the anchor point is placed at the position;
    /// when false (layers, scenes) the bottom-left corner is, and the anchor only centres
    /// rotation and scale.
    void setAnchorAffectsPosition(bool affects);
    bool isAnchorAffectingPosition() const { return anchorAffectsPosition_; }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }
    void setScale(float scale);
    void setScaleX(float scale);
    void setScaleY(float scale);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Rotation in degrees; positive angles turn clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // ---- Appearance --------------------------------------------------------------------------
    void setVisible(bool visible) {
        if (visible_ == visible) return;
        visible_ = visible;
        // A hidden node was not walked: where it would be drawn is not known.
        if (visible) {
            Redraw::request();
        } else {
            requestRedraw();
        }
    }
    bool isVisible() const { return visible_; }
    /// Own opacity 0..255; what is drawn is the product with every ancestor's opacity.
    void setOpacity(std::uint8_t opacity) {
        if (opacity_ == opacity) return;
        opacity_ = opacity;
        requestRedraw();
    }
    std::uint8_t getOpacity() const { return opacity_; }
    /// Opacity after cascading from the ancestors (0..255).
    std::uint8_t getDisplayedOpacity() const;
    void setColor(Color3B color) {
        if (color_ == color) return;
        color_ = color;
        requestRedraw();
    }
    Color3B getColor() const { return color_; }

    // ---- Identity ----------------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // ---- Hierarchy ---------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes a child; with cleanup its actions and scheduled hooks are stopped (recursively).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    /// Children sorted by z then insertion order (the drawing order).
    void sortChildren();
    /// The scene this node is in, or null.
    Scene* getScene() const;

    // ---- Life cycle --------------------------------------------------------------------------
    bool isRunning() const { return running_; }
    /// Called when the node (or an ancestor) enters a running scene; always call the base.
    virtual void onEnter();
    /// Called when an incoming transition finishes; always call the base.
    virtual void onEnterTransitionDidFinish();
    /// Called when the node leaves the running scene; always call the base.
    virtual void onExit();
    /// Stops all actions and scheduled hooks of this node and its children.
    virtual void cleanup();

    // ---- Per-frame hook ----------------------------------------------------------------------
    /// Calls update(dt) once per frame while the node is running.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const { return updateScheduled_; }
    /// dt in seconds (usually 1/60).
    virtual void update(float dt) { (void)dt; }
    /// Calls `fn` once after `delay` seconds of running time (paused while not running);
    /// cancelled by cleanup.
    void scheduleOnce(std::function<void()> fn, float delay);

    // ---- Actions -----------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    std::size_t getNumberOfRunningActions() const;
    bool isRunningAnyAction() const { return getNumberOfRunningActions() > 0; }

    // ---- Frame images (used by Animate; Sprite implements them) ------------------------------
    /// Shows the image at `path` (a search-path name); false if this node cannot or the image
    /// failed to load.
    virtual bool setImage(const std::string& path) {
        (void)path;
        return false;
    }
    /// The same for an image whose texture the cache may have found before (see NamedImage).
    virtual bool setImage(NamedImage& image) { return setImage(image.name); }
    /// Path of the image shown, empty for nodes without one.
    virtual const std::string& getImagePath() const {
        static const std::string none;
        return none;
    }

    // ---- Space conversions -------------------------------------------------------------------
    /// Transform from this node's space into its parent's.
    const Transform& getNodeToParentTransform() const;
    /// Transform from this node's space into world (scene) space.
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    /// The content rectangle transformed into the parent's coordinates (axis-aligned bounds).
    Rect getBoundingBox() const;

    // ---- Drawing -----------------------------------------------------------------------------
    /// Walks the subtree in drawing order. `parentToWorld` is the parent's world transform.
    virtual void visit(Renderer& renderer, const Transform& parentToWorld);
    /// Draws this node alone; `nodeToWorld` is its world transform. Default draws nothing.
    virtual void draw(Renderer& renderer, const Transform& nodeToWorld) {
        (void)renderer;
        (void)nodeToWorld;
    }
    /// Whether this node or an ancestor lay wholly outside the clip in the frame drawn last.
    bool wasOutsideClip() const { return outsideInLastFrame() != nullptr; }

protected:
    Node() = default;
    ~Node() override;

    bool visible_ = true;

    Vec2 position_;
    Vec2 anchor_;
    bool anchorAffectsPosition_ = true;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = -1;
    std::string name_;
    int localZOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    bool childrenDirty_ = false;
    bool running_ = false;
    bool updateScheduled_ = false;
    mutable Transform toParent_;
    mutable bool transformDirty_ = true;
    std::uint64_t updateHookId_ = 0; ///< Scheduler id of the update hook, 0 when none.
    /// The frame in which the walk found the whole subtree outside the clip; 0 when it did not.
    std::uint64_t outsideClipFrame_ = 0;

    void markTransformDirty() {
        transformDirty_ = true;
        Redraw::request();
    }
    /// For containers that leave some children out of their walk: whether `child` was left out
    /// of the frame drawn last because it lay wholly outside the clip.
    virtual bool wasChildLeftOut(const Node& child) const {
        (void)child;
        return false;
    }
    /// Requests a frame for a change that leaves the node's bounds as they are (image, text,
    /// colour, opacity, hiding): none when the node or an ancestor lay wholly outside the clip
    /// in the frame drawn last, since the change cannot show until something moves it into
    /// view, and that move requests a frame itself.
    void requestRedraw() const;
    /// Makes this node a full-screen container (scenes, layers): the view's visible size,
    /// centred anchor that does not count for positioning.
    void fillScreen();

private:
    void detachChild(Node* child, bool cleanup);
    /// This node or the nearest ancestor that lay wholly outside the clip in the frame drawn
    /// last, or null.
    const Node* outsideInLastFrame() const;
};

} // namespace engine

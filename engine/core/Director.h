// Director: owns the scene stack, the scheduler, the action manager, the event dispatcher and
// the view, and runs one frame at a time. Scene switches requested during a frame happen at
// the start of the next frame.
//
// A game may install a subclass of its own (before anything asks for the instance) to add
// scene-stack operations; the stack, the next scene and the cleanup flag are protected.
#pragma once

#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Redraw.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class FadeTransition;
class Renderer;
class Scene;

class Director {
public:
    static Director* getInstance();
    /// The instance if there is one and it is not being destroyed; never creates one (used by
    /// destructors that unregister themselves).
    static Director* getLiveInstance();
    /// Makes `director` the instance (takes ownership); used by a game's own subclass.
    static void installInstance(Director* director);
    /// Destroys the instance and everything it holds (tests start each case afresh).
    static void destroyInstance();

    virtual ~Director();

    // ---- Scene stack -------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    /// Replaces the running scene (the old one is cleaned up and released).
    void replaceScene(Scene* scene);
    /// Pushes a scene over the running one (which stays on the stack, exits, no cleanup).
    void pushScene(Scene* scene);
    /// Pops the running scene (cleaned up and released); the one below runs again.
    void popScene();
    /// Ends the run: `isEnded()` turns true at once; every scene exits, is cleaned up and is
    /// released at the next mainLoop (or when the director is destroyed), so a handler that
    /// calls end() may go on using its own scene.
    void end();
    bool isEnded() const { return ended_; }
    Scene* getRunningScene() const { return running_; }
    const std::vector<Scene*>& getSceneStack() const { return stack_; }
    /// True while a transition scene is running (touches are ignored then).
    bool isInTransition() const;

    // ---- Services ----------------------------------------------------------------------------
    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actions_; }
    EventDispatcher& getEventDispatcher() { return *dispatcher_; }
    View& getView() { return view_; }
    /// The renderer frames are drawn with; null draws nothing (logic-only tests).
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return renderer_; }

    // ---- Frame loop --------------------------------------------------------------------------
    /// One frame: switch to the next scene if one is pending, run the main-thread queue,
    /// scheduled hooks and actions for dt seconds, draw the running scene, drain the
    /// autorelease pool. Does nothing while the animation is stopped. When rendering on
    /// demand the drawing is skipped while nothing changed (see Redraw): the last frame
    /// stays in the renderer's target.
    void mainLoop(float dt);
    /// Seconds of frames in which nothing would change (no drawing, no hook, no action or
    /// delayed call due, no scene to switch to); 0 when the next frame has work, infinity when
    /// only something from outside (a touch, a reply) can give it any. A platform loop may
    /// sleep that long and then run the frames it slept through.
    double secondsUntilDue() const;
    /// Draws the running scene and the overlay now, without stepping time (a screenshot of
    /// exactly the current state). Nothing happens without a renderer.
    void drawFrame();
    /// On (the default): frames are drawn only when something changed. Off: every frame.
    void setRenderOnDemand(bool onDemand) { renderOnDemand_ = onDemand; }
    bool isRenderingOnDemand() const { return renderOnDemand_; }
    /// Frames actually drawn since the start (at most getTotalFrames()).
    unsigned long getDrawnFrames() const { return drawnFrames_; }
    /// Frames run since the start (counts frames that ran while animating).
    unsigned long getTotalFrames() const { return frames_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    /// Hook that draws above the running scene every frame (the host's own UI).
    using OverlayDraw = void (*)(Renderer&, void* context);
    void setOverlay(OverlayDraw draw, void* context) {
        overlay_ = draw;
        overlayContext_ = context;
        overlayBlank_ = false;
        Redraw::request();
    }
    /// True: the overlay has nothing to draw (its owner says so, and says when that changes),
    /// and frames do not call it. Setting a new overlay clears it.
    void setOverlayBlank(bool blank) { overlayBlank_ = blank; }

protected:
    Director();
    /// Makes `scene` the next scene; it replaces the running one at the start of the next
    /// frame. When `cleanupOutgoing_` is set the outgoing scene is cleaned up.
    void setNextScene(Scene* scene);

    // The members every frame reads come first: the running and next scenes, the services
    // (held here rather than on the heap, so that what a still frame reads of them lies beside
    // the rest), the renderer, the overlay, the flags and the view.
    Scene* running_ = nullptr; ///< Retained.
    Scene* next_ = nullptr;    ///< Retained.
    bool cleanupOutgoing_ = false;

private:
    /// Optional only so that the destructor ends them in its own order.
    std::optional<ActionManager> actions_;
    std::optional<Scheduler> scheduler_;
    Renderer* renderer_ = nullptr;
    OverlayDraw overlay_ = nullptr;
    void* overlayContext_ = nullptr;
    bool animating_ = true;
    bool ended_ = false;
    bool renderOnDemand_ = true;
    bool runningIsTransition_ = false;
    bool overlayBlank_ = false;
    unsigned long frames_ = 0;
    unsigned long drawnFrames_ = 0;
    View view_;

protected:
    std::vector<Scene*> stack_; ///< Retained; back() is the top.

private:
    friend class FadeTransition;
    void switchToNextScene();
    void setRunning(Scene* scene);
    /// Called by a transition when its time is up: the incoming scene takes its place.
    void transitionFinished(FadeTransition* transition);
    /// Exits, cleans up and releases every scene (end() and destruction).
    void releaseScenes();

    std::unique_ptr<EventDispatcher> dispatcher_;
    const Scene* transitionNext_ = nullptr; ///< next_ when it is a transition, else null
};

} // namespace engine

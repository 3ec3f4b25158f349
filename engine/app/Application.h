// Application: the game's entry object. The platform calls its four life-cycle hooks:
// context attributes before the view exists, launching finished once the view is ready,
// and background/foreground when the app leaves or returns to the screen.
#pragma once

namespace engine {

class Application {
public:
    /// Bits per channel and buffer of the rendering context the platform creates.
    struct ContextAttributes {
        int red = 8, green = 8, blue = 8, alpha = 8;
        int depth = 24, stencil = 8;
    };

    virtual ~Application();
    /// Before the view is created (e.g. colour depth); default does nothing.
    virtual void initContextAttributes() {}
    /// Called from initContextAttributes to record what the game asks for. The desktop
    /// platform reads none of them (its SDL renderer picks its own pixel format); a port that
    /// creates its own rendering context may.
    static void setContextAttributes(const ContextAttributes& attributes) {
        contextAttributes() = attributes;
    }
    static const ContextAttributes& getContextAttributes() { return contextAttributes(); }
    /// The view exists: set up the game and run the first scene. False aborts the run.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    /// The one application object (created by the platform's load hook or main()).
    static Application* getInstance();

protected:
    Application();

private:
    static ContextAttributes& contextAttributes() {
        static ContextAttributes attributes;
        return attributes;
    }
};

} // namespace engine

// AppDelegate: the game's application object. The platform creates it once per process (the
// native library's load hook, or the desktop runner's main) and calls it when launching has
// finished and when the app goes to the background and comes back.
#pragma once

#include "engine/app/Application.h"

class AppDelegate : public engine::Application {
public:
    /// Installs the game's director (CustomDirector) if the engine has another one.
    AppDelegate();
    ~AppDelegate() override;

    /// Asks for 8-bit red, green, blue and alpha, a 24-bit depth and an 8-bit stencil buffer.
    void initContextAttributes() override;
    /// Sets up the view, the search paths, the first-run unlock, sound and the host's
    /// rectangle ads, and runs the splash scene. Always true.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop (no frames, actions or timers); the music is left as it is.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop.
    void applicationWillEnterForeground() override;
};

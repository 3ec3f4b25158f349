// ScriptPlayer: carries out a parsed script against the running game, a frame at a time.
// The runner calls beforeFrame() before every frame; each command takes the frames it needs
// (a tap: press in one frame, release in the next, then one frame for the release to take
// effect; a wait: its frames), and commands that need no frame run at once. What a command
// names (a button, a sprite) is looked up when the command starts.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Touch.h"
#include "host/script/Script.h"

#include <functional>
#include <string>
#include <vector>

namespace host {

class StandInHost;

class ScriptPlayer {
public:
    struct Environment {
        /// Delivers a touch in design coordinates (the host first, then the game).
        std::function<void(engine::TouchPhase phase, int id, engine::Vec2 location)> touch;
        /// Seconds per frame.
        float frameInterval = 1.0f / 60;
        /// Writes a screenshot of the last frame named `name`; false with `error` set.
        std::function<bool(const std::string& name, std::string& error)> saveShot;
        /// Sends the game to the background (true) or brings it back (false).
        std::function<void(bool background)> setBackground;
    };

    ScriptPlayer(std::vector<ScriptCommand> commands, StandInHost& host, Environment environment);

    /// Carries out what the script does before this frame. False once the script has ended
    /// (all commands done, or one failed: see failed() and error()).
    bool beforeFrame();
    bool isFinished() const { return current_ >= commands_.size() || failed_; }
    bool failed() const { return failed_; }
    /// "script line 4 (press image/top/btn_start.png): no visible, touchable button ..."
    const std::string& error() const { return error_; }

private:
    enum class Step { Yield, Done, Fail };
    /// Runs phase `phase_` of `command`.
    Step step(const ScriptCommand& command, std::string& why);
    bool coveredByHost(std::string& why) const;
    /// Resolves where the tap of a press or tap_in lands; false with `why` when it cannot.
    bool tapTarget(const ScriptCommand& command, engine::Vec2& out, std::string& why) const;

    std::vector<ScriptCommand> commands_;
    StandInHost& host_;
    Environment env_;
    std::size_t current_ = 0;
    int phase_ = 0;       ///< frames the current command has taken so far
    engine::Vec2 target_; ///< where the current tap lands
    int touchId_ = 0;
    bool failed_ = false;
    std::string error_;
};

} // namespace host

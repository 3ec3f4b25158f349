/*
 * Runs the commands as a small state machine: current_ is the command in progress and phase_ is
 * how many frames it has already taken. beforeFrame calls step until a command yields, fails or
 * the script runs out, so step must decide what to do from phase_ alone. Targets are resolved in a
 * command's first phase and kept in target_ and touchId_ for the later ones. A failure is final,
 * because failed_ makes isFinished true and later calls return false at once.
 */
#include "host/script/ScriptPlayer.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Button.h"
#include "engine/render/Sprite.h"
#include "host/script/SceneQuery.h"
#include "host/standin/StandInHost.h"

#include <cmath>

namespace host {

using Kind = ScriptCommand::Kind;
using engine::TouchPhase;

namespace {
/// Scripted touches get ids of their own, apart from the mouse (0) and fingers (1, 2, ...).
constexpr int kFirstScriptTouch = 1000;
} // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, StandInHost& host,
                           Environment environment)
    : commands_(std::move(commands)), host_(host), env_(std::move(environment)) {}

bool ScriptPlayer::beforeFrame() {
    // Commands that finish without yielding are followed by the next one in the same call. A host
    // answer followed by a tap thus delivers the answer and the tap's press before the same frame.
    while (!isFinished()) {
        const ScriptCommand& command = commands_[current_];
        std::string why;
        switch (step(command, why)) {
        case Step::Yield:
            ++phase_;
            return true;
        case Step::Fail:
            // current_ stays on the failed command, and the message is put together from it.
            failed_ = true;
            error_ = "script line " + std::to_string(command.line) + " (" + describe(command) +
                     "): " + why;
            return false;
        case Step::Done:
            ++current_;
            phase_ = 0;
            break;
        }
    }
    return false;
}

bool ScriptPlayer::coveredByHost(std::string& why) const {
    const std::vector<HostPanel> panels = host_.panels();
    // The search runs from the end of the list, so with several modal panels the last one is
    // named.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        if (it->isModal()) {
            why = std::string("the host's ") + kindName(it->kind) + " is in front of the game";
            return true;
        }
    }
    return false;
}

bool ScriptPlayer::tapTarget(const ScriptCommand& c, engine::Vec2& out, std::string& why) const {
    // A plain tap goes ahead of the cover check: it names a point and not a thing in the game, so
    // a script can use it while a host panel is in front.
    if (c.kind == Kind::Tap) {
        out = c.from;
        return true;
    }
    if (coveredByHost(why)) return false;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (c.kind == Kind::Press) {
        engine::Button* button = findTouchableButton(scene, c.text);
        if (!button) {
            why = "no visible, touchable button with that image";
            return false;
        }
        const engine::Size size = button->getContentSize();
        out = button->convertToWorldSpace({size.width / 2, size.height / 2});
        return true;
    }
    engine::Sprite* sprite = findVisibleSprite(scene, c.text);
    if (!sprite) {
        why = "no visible sprite with that image";
        return false;
    }
    // The point is in the sprite's own coordinates, so the tap follows the sprite wherever the
    // scene has moved it.
    out = sprite->convertToWorldSpace(c.from);
    return true;
}

ScriptPlayer::Step ScriptPlayer::step(const ScriptCommand& c, std::string& why) {
    switch (c.kind) {
    case Kind::Press:
    case Kind::Tap:
    case Kind::TapIn:
        // Press in one frame, release in the next, one more frame for the release to act.
        if (phase_ == 0) {
            if (!tapTarget(c, target_, why)) return Step::Fail;
            // The id comes from the command's index, so no two commands share one: the first
            // command has 1000, the fifth 1004.
            touchId_ = kFirstScriptTouch + static_cast<int>(current_);
            env_.touch(TouchPhase::Began, touchId_, target_);
            return Step::Yield;
        }
        if (phase_ == 1) {
            // The release reuses the point found at the press. Looking the target up again could
            // fail or land elsewhere if the press had changed or moved it.
            env_.touch(TouchPhase::Ended, touchId_, target_);
            return Step::Yield;
        }
        return Step::Done;
    case Kind::Drag:
        // Press, `steps` moves a frame apart, release, one more frame.
        if (phase_ == 0) {
            touchId_ = kFirstScriptTouch + static_cast<int>(current_);
            env_.touch(TouchPhase::Began, touchId_, c.from);
            return Step::Yield;
        }
        if (phase_ <= c.steps) {
            // Phase 0 was the press, so the moves are phases 1 to steps and t ends at exactly 1.
            // Dragging from x = 0 to x = 100 in 10 steps gives 30 at phase 3 and 100 at phase 10;
            // the release follows in phase 11. The cast avoids integer division.
            const float t = static_cast<float>(phase_) / c.steps;
            env_.touch(TouchPhase::Moved, touchId_, c.from + (c.to - c.from) * t);
            return Step::Yield;
        }
        if (phase_ == c.steps + 1) {
            env_.touch(TouchPhase::Ended, touchId_, c.to);
            return Step::Yield;
        }
        return Step::Done;
    case Kind::Wait:
        // Rounding to the nearest frame absorbs float error: 1.5 s at 1/60 s a frame is 90 frames,
        // even if the division comes out slightly under. A wait shorter than half a frame takes
        // none.
        return phase_ < std::lround(c.seconds / env_.frameInterval) ? Step::Yield : Step::Done;
    case Kind::Frames:
        return phase_ < c.frames ? Step::Yield : Step::Done;
    case Kind::Host:
        host_.answer(c.text);
        return Step::Done;
    case Kind::Shot:
        if (!env_.saveShot) {
            why = "no shots folder (--shots DIR)";
            return Step::Fail;
        }
        return env_.saveShot(c.text, why) ? Step::Done : Step::Fail;
    case Kind::Background:
    case Kind::Foreground:
        // Without a callback the command counts as done and nothing happens, unlike a shot, which
        // fails when it has no saveShot.
        if (env_.setBackground) env_.setBackground(c.kind == Kind::Background);
        return Step::Done;
    }
    why = "unknown command";
    return Step::Fail;
}

} // namespace host

/*
 * Advances the shared Director by fixed frames and passes it finger events. The set of held ids
 * decides which events get through: a press joins it only when accepted, and a move, release or
 * cancel of an id outside it is dropped. Tap and drag are built from these calls, with frames
 * between them so the scene can react.
 */
#include "support/TestDriver.h"

#include "engine/core/Director.h"

#include <cmath>

namespace engine {

void TestDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        Director::getInstance()->mainLoop(kFrameSeconds);
        ++frames_;
    }
}

void TestDriver::stepSeconds(float seconds) {
    if (seconds <= 0) return;
    // Half a second gives 30 frames; 0.005 s rounds to 0 and is raised to 1.
    const long frames = std::lround(seconds / kFrameSeconds);
    step(static_cast<int>(frames < 1 ? 1 : frames));
}

void TestDriver::touchDown(Vec2 at, int id) {
    Director* director = Director::getInstance();
    if (director->isInTransition() || !director->getRunningScene()) return;
    // Pressing a held id first ends its old touch, at the new point.
    if (down_.count(id)) touchUp(at, id);
    down_.insert(id);
    director->getEventDispatcher().touchBegan(id, at, director->getRunningScene());
}

void TestDriver::touchMove(Vec2 at, int id) {
    if (!down_.count(id)) return;
    Director::getInstance()->getEventDispatcher().touchMoved(id, at);
}

void TestDriver::touchUp(Vec2 at, int id) {
    if (!down_.erase(id)) return;
    Director::getInstance()->getEventDispatcher().touchEnded(id, at);
}

void TestDriver::touchCancel(int id) {
    if (!down_.erase(id)) return;
    Director::getInstance()->getEventDispatcher().touchCancelled(id);
}

void TestDriver::tap(Vec2 at, int id) {
    touchDown(at, id);
    step(1);
    touchUp(at, id);
    step(1);
}

void TestDriver::drag(Vec2 from, Vec2 to, int steps, int id) {
    touchDown(from, id);
    step(1);
    for (int i = 1; i <= steps; ++i) {
        touchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), id);
        step(1);
    }
    touchUp(to, id);
    step(1);
}

} // namespace engine

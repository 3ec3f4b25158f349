// Redraw: whether the picture may differ from the frame drawn last. Node setters, scene
// switches, view changes, touches and the host's own overlay raise the flag; the director,
// when it renders on demand, draws a frame only while the flag is up and lowers it once the
// frame is drawn. Raising it costs one store, so setters may call it freely. Main thread only.
//
// Frames drawn are numbered, so that a node can remember "in the frame drawn last my whole
// subtree lay outside the clip" (Node::requestRedraw) and a change that leaves its bounds
// alone need not draw a frame. What a walk found stays true while the frames drawn after it
// walk nothing (their whole scene handed on unchanged): it is dated by the last frame in which
// anything was walked.
#pragma once

#include <cstdint>

namespace engine {

class Redraw {
public:
    /// Something visible may have changed: draw the next frame.
    static void request() { pending_ = true; }
    static bool isPending() { return pending_; }
    /// The frame just drawn shows everything requested so far.
    static void drawn() {
        pending_ = false;
        ++lastDrawn_;
        if (walked_) lastWalked_ = lastDrawn_;
        walked_ = false;
    }
    /// Number of the frame drawn last (0 before the first); the frame being drawn is one more.
    static std::uint64_t lastDrawn() { return lastDrawn_; }
    /// Part of the scene graph was walked (not handed on) for the frame being drawn.
    static void walked() { walked_ = true; }
    /// Number of the last frame drawn in which anything was walked (0 before the first).
    static std::uint64_t lastWalked() { return lastWalked_; }

private:
    static inline bool pending_ = true;
    static inline std::uint64_t lastDrawn_ = 0;
    static inline bool walked_ = false;
    static inline std::uint64_t lastWalked_ = 0;
};

} // namespace engine

// Redraw: whether the picture may differ from the frame drawn last. Node setters, scene
// switches, view changes, touches and the host's own overlay raise the flag; the director,
// when it renders on demand, draws a frame only while the flag is up and lowers it once the
// frame is drawn. Raising it costs one store, so setters may call it freely. Main thread only.
//
// Frames drawn are numbered, so that a node can remember "in the frame drawn last my whole
// subtree lay outside the clip" (Node::requestRedraw) and a change that leaves its bounds
// alone need not draw a frame.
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
    }
    /// Number of the frame drawn last (0 before the first); the frame being drawn is one more.
    static std::uint64_t lastDrawn() { return lastDrawn_; }

private:
    static inline bool pending_ = true;
    static inline std::uint64_t lastDrawn_ = 0;
};

} // namespace engine

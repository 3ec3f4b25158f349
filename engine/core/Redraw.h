// Redraw: whether the picture may differ from the frame drawn last. Node setters, scene
// switches, view changes, touches and the host's own overlay raise the flag; the director,
// when it renders on demand, draws a frame only while the flag is up and lowers it once the
// frame is drawn. Raising it costs one store, so setters may call it freely. Main thread only.
#pragma once

namespace engine {

class Redraw {
public:
    /// Something visible may have changed: draw the next frame.
    static void request() { pending_ = true; }
    static bool isPending() { return pending_; }
    /// The frame just drawn shows everything requested so far.
    static void drawn() { pending_ = false; }

private:
    static inline bool pending_ = true;
};

} // namespace engine

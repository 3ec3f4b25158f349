// WalkSpan: what a subtree of the scene graph added to one frame, kept by the subtree's root
// so that a walk can hand the same quads to the renderer again while nothing in the subtree
// changed (Node::visit, Renderer::replay).
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

struct WalkSpan {
    std::uint64_t frame = 0; ///< the renderer's frame it was taken in; 0: none
    std::size_t first = 0;   ///< the subtree's first quad in that frame
    std::size_t count = 0;   ///< its quads
    /// What became of the quads it asked for (see Renderer::DrawCounts).
    unsigned long drawn = 0, culled = 0, unknown = 0;
    int clip[4] = {}; ///< the clip in force (frame pixels: x, y, w, h)
};

} // namespace engine

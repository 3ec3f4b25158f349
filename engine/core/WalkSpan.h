// WalkSpan: what a subtree of the scene graph added to one frame, kept by the subtree's root
// so that a walk can hand the same quads to the renderer again while nothing in the subtree
// changed (Node::visit, Renderer::replay). A span handed on keeps where the subtree was last
// walked (`origin`, `originFirst`): the spans taken inside it then are still good once they are
// moved by as much as it moved (WalkSpan::carry).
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
    /// The frame the subtree was last walked in (not handed on), and its first quad then.
    std::uint64_t origin = 0;
    std::size_t originFirst = 0;

    /// `inner` was taken inside this subtree's last walk (in frame `origin`), and the subtree
    /// was handed on whole since: its quads are then where they were in that walk, relative to
    /// this span's first, so `inner` moves to this span's frame. False (and `inner` as it was)
    /// when it was taken in another frame.
    bool carry(WalkSpan& inner) const {
        if (frame == 0 || inner.frame != origin || inner.frame == frame) return false;
        inner.first = inner.first - originFirst + first;
        inner.frame = frame;
        return true;
    }
};

} // namespace engine

// OpaqueSpans: where an image's pixels are opaque (alpha 255), row by row, as the runs of at
// least kMinRun opaque pixels in each row. A quad that copies the image at its pixel size hides
// whatever lies under those pixels, so a part of the frame drawn again within them can start
// from the image instead of from what is beneath it (a button's face under the arrow that
// animates on it). Shorter runs are left out: they would hide too little to be worth keeping.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine {

class OpaqueSpans {
public:
    static constexpr int kMinRun = 16;

    /// The spans of an ARGB8888 surface; none (empty) when no row has a run of kMinRun, and
    /// when every pixel is opaque (such an image is drawn without blending anyway).
    static OpaqueSpans of(SDL_Surface* argb);

    bool empty() const { return spans_.empty(); }
    /// Whether every pixel of the rectangle (image pixels, y down) lies in a kept span; false
    /// for an empty rectangle or one reaching outside the image.
    bool covers(int x, int y, int w, int h) const;

private:
    struct Span {
        std::uint16_t from, to; ///< pixels [from, to) of a row
    };
    std::vector<Span> spans_;
    std::vector<std::uint32_t> rowStarts_; ///< row y's spans: [rowStarts_[y], rowStarts_[y + 1])
};

} // namespace engine

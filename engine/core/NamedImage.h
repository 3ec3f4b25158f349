// NamedImage: an image's search-path name together with the texture the texture cache last
// found for it, so that a node shown the same names again and again (an animation's frames)
// does not look each name up every time (TextureCache::get(NamedImage&), Node::setImage).
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Texture;

struct NamedImage {
    std::string name;
    /// What the cache found for `name` (not held: the cache holds it), valid while the cache's
    /// names are those of generation `names`; 0 when it was never looked up.
    Texture* texture = nullptr;
    std::uint64_t names = 0;
};

} // namespace engine

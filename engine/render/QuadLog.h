// QuadLog: the quads a renderer handed to SDL in one frame, as SDL got them: texture, corner
// vertices in frame pixels, blend mode and clip. Benchmarks replay them with plain SDL calls
// to measure what the engine costs on top of SDL itself.
#pragma once

#include <SDL.h>

#include <vector>

namespace engine {

struct LoggedQuad {
    SDL_Texture* texture = nullptr; ///< Null for a filled (alpha-blended) rectangle.
    /// The node's bottom-left, bottom-right, top-right and top-left corners.
    SDL_Vertex vertices[4] = {};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Rect clip{};
};

using QuadLog = std::vector<LoggedQuad>;

} // namespace engine

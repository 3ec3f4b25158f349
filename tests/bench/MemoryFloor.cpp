// bench_memory_floor: the least memory a program showing the play-through's fullest frame can
// hold, for tests/bench/memory to set the game's peak against. It links the runner's libraries,
// makes the runner's headless output (a 640 × 1136 frame surface under SDL's software
// renderer), opens the shipped font and holds, as renderer textures, the 14 that the fullest
// frame of the play-through draws: a question card over the first stage's play screen (12
// images and 2 texts, 12.56 MiB of pixels). Then it idles briefly and exits; its peak resident
// memory is the floor. Prints the textures' bytes.
//   bench_memory_floor ASSETS_DIR
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The images of that frame, as the game's texture cache loads them.
const char* const kImages[] = {
    "image/illust/stage01.png",
    "image/play/alpha_bg.png",
    "image/play/bg.jpg",
    "image/play/btn_answer_off_gray.png",
    "image/play/btn_back_off.png",
    "image/play/btn_config_off.png",
    "image/play/btn_confirmation_off.png",
    "image/play/btn_hint_off.png",
    "image/play/header_bg.png",
    "image/play/popup_big_bg.png",
    "image/result/clear/clear_bg.png",
};
constexpr int kImageCount = sizeof kImages / sizeof kImages[0];

/// Its two texts, each rendered into a texture of the size the game's label gives it.
struct Text {
    const char* text;
    int size, width, height;
};
const Text kTexts[] = {
    {"QUESTION.1", 30, 540, 44},
    {"彼の部屋", 90, 640, 131},
    {"彼はショートヘア。なのに枕もとに、あるはずのない物が…。それはどれ？", 30, 400, 132},
};

const char* const kFont = "fonts/logotypejp_mp_b_1.1.ttf";

SDL_Texture* upload(SDL_Renderer* renderer, SDL_Surface* pixels, std::size_t& bytes) {
    if (!pixels) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(pixels);
    if (!argb) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, argb);
    if (texture) bytes += std::size_t(argb->w) * std::size_t(argb->h) * 4;
    SDL_FreeSurface(argb);
    return texture;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR\n", argv[0]);
        return 2;
    }
    const std::string assets = std::string(argv[1]) + "/";
    // The runner's headless output, made by the engine itself.
    std::unique_ptr<engine::Renderer> output = engine::Renderer::createHeadless({640, 1136});
    if (!output || IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) == 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer = output->getSdlRenderer();
    std::vector<SDL_Texture*> textures;
    std::size_t bytes = 0;
    for (const char* image : kImages)
        textures.push_back(upload(renderer, IMG_Load((assets + image).c_str()), bytes));
    for (const Text& text : kTexts) {
        TTF_Font* font = TTF_OpenFont((assets + kFont).c_str(), text.size);
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, text.width, text.height, 32,
                                                             SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* glyphs =
            font ? TTF_RenderUTF8_Blended_Wrapped(font, text.text, SDL_Color{255, 255, 255, 255},
                                                  Uint32(text.width))
                 : nullptr;
        if (canvas && glyphs) SDL_BlitSurface(glyphs, nullptr, canvas, nullptr);
        SDL_FreeSurface(glyphs);
        textures.push_back(upload(renderer, canvas, bytes));
        // The game keeps its fonts open.
    }
    int made = 0;
    for (SDL_Texture* texture : textures) {
        if (!texture) continue;
        ++made;
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer);
    std::printf("floor: %d of %d textures, %zu bytes of pixels (%.2f MiB)\n", made,
                kImageCount + int(sizeof kTexts / sizeof kTexts[0]), bytes,
                double(bytes) / (1 << 20));
    SDL_Delay(200); // time for a sampler to see it
    return made == int(textures.size()) ? 0 : 1;
}

/* The floor of the browser build's figures (tests/web/measure.mjs): the least a page on the
 * same SDL2 build can do to show the title. It loads the title's own images from a preloaded
 * package, draws them scaled to the canvas every animation frame, and marks the page
 * (window.floorShown, ms since navigation) once a frame with all of them was drawn.
 *   tests/web/floor/build OUT_DIR   (emcc -Oz against host/web/build-libs' libraries) */
#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>

static const char* const kImages[] = {
    "image/top/title.png",          "image/top/btn_start.png",   "image/top/btn_review_off.png",
    "image/top/btn_music_on_off.png", "image/top/arrow_01.png",
};
enum { kCount = sizeof kImages / sizeof kImages[0] };
/* Where each goes, in the 640 x 1136 design: x, y of the centre. */
static const float kAt[kCount][2] = {{320, 568}, {320, 780}, {180, 960}, {460, 960}, {320, 700}};

static SDL_Renderer* renderer;
static SDL_Texture* textures[kCount];
static int shown;

static void frame(void) {
    int w, h;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const float scale = SDL_min(w / 640.0f, h / 1136.0f);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < kCount; ++i) {
        int tw, th;
        SDL_QueryTexture(textures[i], NULL, NULL, &tw, &th);
        const SDL_FRect box = {w / 2.0f + (kAt[i][0] - 320) * scale - tw * scale / 2,
                               h / 2.0f + (kAt[i][1] - 568) * scale - th * scale / 2,
                               tw * scale, th * scale};
        SDL_RenderCopyF(renderer, textures[i], NULL, &box);
    }
    SDL_RenderPresent(renderer);
    if (!shown) {
        shown = 1;
        EM_ASM({ window.floorShown = performance.now(); });
    }
}

int main(void) {
    SDL_Init(SDL_INIT_VIDEO);
    const int w = EM_ASM_INT({ return Math.round(innerWidth * devicePixelRatio); });
    const int h = EM_ASM_INT({ return Math.round(innerHeight * devicePixelRatio); });
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, w, h, 0);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    for (int i = 0; i < kCount; ++i) {
        SDL_Surface* image = IMG_Load(kImages[i]);
        textures[i] = SDL_CreateTextureFromSurface(renderer, image);
        SDL_FreeSurface(image);
    }
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}

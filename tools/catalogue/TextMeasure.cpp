#include "TextMeasure.h"

#include "Tools/Utility.h"
#include "engine/platform/Files.h"
#include "engine/render/Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace catalogue {

namespace {

/// The game's font at the pixel size a label of `fontSize` uses, opened once per size and
/// kept for the run.
TTF_Font* gameFont(float fontSize) {
    static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>();
    const std::string path = engine::Files::getInstance().fullPathForFilename(Utility::kFontPath);
    if (path.empty()) return nullptr;
    const auto key = std::make_pair(path, std::clamp(int(std::lround(fontSize)), 1, 1000));
    if (auto found = fonts->find(key); found != fonts->end()) return found->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), key.second);
    if (font) fonts->emplace(key, font);
    return font;
}

/// The box around the pixels a line of text covers when rendered, in the surface's pixels
/// (origin top-left); nullopt when nothing is drawn.
std::optional<SDL_Rect> inkOf(SDL_Surface* rendered) {
    int x0 = rendered->w, y0 = rendered->h, x1 = -1, y1 = -1;
    for (int y = 0; y < rendered->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(rendered->pixels) + std::size_t(y) * rendered->pitch);
        for (int x = 0; x < rendered->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], rendered->format, &r, &g, &b, &a);
            if (a == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return std::nullopt;
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

/// Ink boxes of centred lines laid out as the label draws them: each line rendered on its
/// own, centred in the label's width, its glyphs in the middle of its line.
std::vector<engine::Rect> inkBoxes(TTF_Font* font, const MeasuredText& measured, float width) {
    std::vector<engine::Rect> boxes;
    const float height = measured.lineSkip * float(measured.lines.size());
    const float inset = (measured.lineSkip - float(TTF_FontHeight(font))) / 2;
    for (std::size_t i = 0; i < measured.lines.size(); ++i) {
        if (measured.lines[i].empty()) continue;
        SDL_Surface* rendered =
            TTF_RenderUTF8_Blended(font, measured.lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!rendered) continue;
        SDL_Surface* pixels = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!pixels) continue;
        const int left = (int(std::ceil(width)) - pixels->w) / 2;
        const float top = std::round(float(i) * measured.lineSkip + inset);
        if (const std::optional<SDL_Rect> ink = inkOf(pixels)) {
            const float x = float(left + ink->x) - width / 2;
            const float y = height / 2 - (top + float(ink->y + ink->h));
            boxes.emplace_back(x, y, float(ink->w), float(ink->h));
        }
        SDL_FreeSurface(pixels);
    }
    return boxes;
}

} // namespace

std::optional<MeasuredText> measureText(const std::string& text, const TextSlot& slot) {
    TTF_Font* font = gameFont(slot.fontSize);
    if (!font) return std::nullopt;
    const auto measure = [font](const std::string& s) {
        int w = 0, h = 0;
        if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0.0f;
        return float(w);
    };
    // A label shows its text up to the first NUL.
    MeasuredText measured;
    measured.lines = engine::Label::breakLines(text.c_str(), slot.width, measure);
    measured.lineSkip = slot.lineHeight > 0 ? slot.lineHeight : float(TTF_FontLineSkip(font));
    measured.height = measured.lineSkip * float(measured.lines.size());
    for (const std::string& line : measured.lines) {
        measured.lineWidths.push_back(measure(line));
        measured.widest = std::max(measured.widest, measured.lineWidths.back());
    }
    if (slot.rotation != 0) measured.inkBoxes = inkBoxes(font, measured, slot.width);
    return measured;
}

} // namespace catalogue

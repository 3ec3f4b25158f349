/*
 * Draws a frame by comparing its queued quads with those kept from the frame before and repainting
 * the areas that differ. add() fills queue_, retaining each holder; drawChanges() turns
 * differences into rectangles in changed_, draws them, then swaps queue_ into previous_ and
 * releases the holders. Holders may therefore be dereferenced only for quads still in queue_,
 * while quads in previous_ are compared by their copied values. changed_ is both the work list for
 * drawing and the result the caller reads, so draw() empties it first.
 */
#include "engine/render/FrameDamage.h"

#include "engine/render/QuadLog.h"
#include "engine/render/SdlQuad.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

/// More rectangles than this are drawn as the one around them all.
constexpr std::size_t kMaxRects = 8;

SDL_Rect unionOf(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u{};
    SDL_UnionRect(&a, &b, &u);
    return u;
}

} // namespace

FrameDamage::~FrameDamage() {
    dropQueue();
}

void FrameDamage::add(SDL_Texture* texture, const SDL_Vertex (&v)[4], Texture* holder,
                      SDL_BlendMode blend, const SDL_Rect& clip) {
    // Held until drawn: a texture let go of later in the frame must outlive its quad.
    if (holder) holder->retain();
    Quad& q = queue_.emplace_back();
    q.retained = holder != nullptr;
    q.texture = texture;
    q.holder = holder;
    // Copied now because the next comparison comes after the holder is released, when the texture
    // may be gone and its address reused for another picture.
    q.serial = holder ? holder->getSerial() : 0;
    std::copy(v, v + 4, q.v);
    q.blend = blend;
    q.clip = clip;
    q.reach = sdlquad::reach(v, clip);
}

void FrameDamage::dropQueued() {
    for (Quad& q : queue_)
        if (q.retained) q.holder->release();
    queue_.clear();
}

// The vertices are compared bit by bit, so 0.0 and -0.0 count as different; that costs a redraw
// but never misses a change.
bool FrameDamage::same(const Quad& a, const Quad& b) {
    return a.texture == b.texture && a.serial == b.serial && a.blend == b.blend &&
           sdlquad::sameRect(a.clip, b.clip) && std::memcmp(a.v, b.v, sizeof a.v) == 0;
}

// Fills, turned quads and copies at their pixel size come out the same when cut by a clip; a
// scaled copy rounds differently.
bool FrameDamage::cutsExactly(const Quad& q) {
    if (!q.texture || !q.holder || !sdlquad::isUpright(q.v)) return true;
    const SDL_Vertex* v = q.v;
    constexpr float kEps = 1e-3f;
    const float ux = v[1].position.x - v[0].position.x, vy = v[3].position.y - v[0].position.y;
    // Texture coordinates are fractions of the texture: a span of 0 to 0.5 on a texture 100 wide
    // is 50 source pixels, so a quad 50 wide is unscaled and one 25 wide is scaled. Absolute
    // values let mirrored copies pass too.
    const float srcW = std::fabs(v[1].tex_coord.x - v[0].tex_coord.x) * float(q.holder->getWidth());
    const float srcH =
        std::fabs(v[3].tex_coord.y - v[0].tex_coord.y) * float(q.holder->getHeight());
    const auto whole = [](float f) { return std::fabs(f - std::round(f)) < kEps; };
    return std::fabs(std::fabs(ux) - srcW) < kEps && std::fabs(std::fabs(vy) - srcH) < kEps &&
           whole(v[0].position.x) && whole(v[0].position.y);
}

// Keeps the rectangles in changed_ free of overlaps and at most kMaxRects of them, so a pixel is
// not repainted for two rectangles.
void FrameDamage::addDamage(SDL_Rect r) {
    if (sdlquad::isEmpty(r)) return;
    for (std::size_t i = 0; i < changed_.size();) {
        if (SDL_HasIntersection(&r, &changed_[i])) {
            // With {0,0,10,10} and {5,20,10,10} stored, adding {12,5,5,20} misses the first and
            // meets the second; their union {5,5,12,25} now overlaps the first, hence the restart.
            r = unionOf(r, changed_[i]);
            changed_.erase(changed_.begin() + std::ptrdiff_t(i));
            i = 0; // the larger rectangle may meet one passed before
        } else {
            ++i;
        }
    }
    changed_.push_back(r);
    if (changed_.size() > kMaxRects) {
        SDL_Rect all = changed_[0];
        for (const SDL_Rect& c : changed_)
            all = unionOf(all, c);
        changed_.assign(1, all);
    }
}

// A rectangle {0,0,10,10} that cuts a scaled copy reaching {5,5,20,20} becomes {0,0,25,25}. Growth
// can reach quads already passed or other rectangles, so the set is rebuilt through addDamage()
// and scanned again until a pass grows nothing. It reads holders through cutsExactly(), so it must
// run before they are released.
void FrameDamage::growAroundScaledCopies() {
    for (bool grew = true; grew;) {
        grew = false;
        for (SDL_Rect& rect : changed_) {
            for (const Quad& q : queue_) {
                if (!SDL_HasIntersection(&q.reach, &rect) || sdlquad::contains(rect, q.reach) ||
                    cutsExactly(q))
                    continue;
                rect = unionOf(rect, q.reach);
                grew = true;
            }
        }
        if (grew) {
            grown_.swap(changed_);
            changed_.clear();
            for (const SDL_Rect& r : grown_)
                addDamage(r);
        }
    }
}

void FrameDamage::setClip(SDL_Renderer* sdl, const SDL_Rect& clip) {
    // The remembered clip is trusted only within one draw(), which resets clipKnown_ because the
    // renderer's clip may have changed in between.
    if (clipKnown_ && sdlquad::sameRect(clip, currentClip_)) return;
    SDL_RenderSetClipRect(sdl, &clip);
    currentClip_ = clip;
    clipKnown_ = true;
}

namespace {

void fillBlack(SDL_Renderer* sdl, const SDL_Rect* rect) {
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    // SDL_RenderClear ignores the clip and clears the whole target, so it serves only the full
    // frame.
    if (rect)
        SDL_RenderFillRect(sdl, rect);
    else
        SDL_RenderClear(sdl);
    // Queued fills take their blending from this renderer state, so it must be put back before
    // they are drawn.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
}

} // namespace

std::size_t FrameDamage::afterLastCover(const SDL_Rect& area) const {
    std::size_t from = queue_.size();
    // With a cover at index 2 the walk stops at from = 3; callers step back one to draw the cover
    // itself, and 0 remains free to mean that black is needed first.
    while (from > 0) {
        const Quad& q = queue_[from - 1];
        if (q.texture && q.blend == SDL_BLENDMODE_NONE &&
            sdlquad::contains(sdlquad::cover(q.v, q.clip), area))
            break;
        --from;
    }
    return from;
}

void FrameDamage::drawWhole(SDL_Renderer* sdl, int width, int height, bool software) {
    const SDL_Rect frame{0, 0, width, height};
    // What lies under the last opaque quad over the whole frame cannot be seen (the clear
    // neither: most screens start with an opaque background).
    std::size_t from = afterLastCover(frame);
    if (from == 0) {
        setClip(sdl, frame);
        fillBlack(sdl, nullptr);
    } else {
        --from;
    }
    for (std::size_t i = from; i < queue_.size(); ++i) {
        Quad& q = queue_[i];
        setClip(sdl, q.clip);
        // The blend mode is stored in the SDL_Texture, and quads sharing a texture may differ in
        // it, so it is set before each submit.
        if (q.texture) SDL_SetTextureBlendMode(q.texture, q.blend);
        sdlquad::submit(sdl, q.texture, q.v, software);
    }
}

void FrameDamage::drawRect(SDL_Renderer* sdl, const SDL_Rect& rect, bool software) {
    std::size_t from = afterLastCover(rect);
    if (from == 0) {
        // The rectangle starts black, as a cleared frame does.
        setClip(sdl, rect);
        fillBlack(sdl, &rect);
    } else {
        --from;
    }
    for (std::size_t i = from; i < queue_.size(); ++i) {
        Quad& q = queue_[i];
        SDL_Rect clip{};
        if (!SDL_IntersectRect(&q.reach, &rect, &clip)) continue;
        // The intersection above only tests reach; its result is replaced here by the quad's own
        // clip cut to the rectangle. The vertices are submitted uncut.
        SDL_IntersectRect(&q.clip, &rect, &clip);
        setClip(sdl, clip);
        if (q.texture) SDL_SetTextureBlendMode(q.texture, q.blend);
        sdlquad::submit(sdl, q.texture, q.v, software);
    }
}

void FrameDamage::drawChanges(SDL_Renderer* sdl, int width, int height, bool software) {
    if (whole_) {
        changed_.push_back(SDL_Rect{0, 0, width, height});
    } else if (queue_.size() == previous_.size()) {
        // With equal counts, quads are paired by index, so one moved quad damages just its old and
        // new places.
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            if (same(queue_[i], previous_[i])) continue;
            addDamage(queue_[i].reach);
            addDamage(previous_[i].reach);
        }
    } else {
        // Quads came or went: what lies between the common start and the common end changed.
        const std::size_t n = queue_.size(), m = previous_.size();
        std::size_t head = 0, tail = 0;
        while (head < n && head < m && same(queue_[head], previous_[head]))
            ++head;
        // Limiting tail to what head left over keeps a quad from being matched twice. From A B C
        // to A X B C, head is 1 and tail 2, so only X is damaged; from A A to A A A, head is 2 and
        // tail 0, leaving the third A.
        while (tail < n - head && tail < m - head &&
               same(queue_[n - 1 - tail], previous_[m - 1 - tail]))
            ++tail;
        for (std::size_t i = head; i < n - tail; ++i)
            addDamage(queue_[i].reach);
        for (std::size_t i = head; i < m - tail; ++i)
            addDamage(previous_[i].reach);
    }
    const bool whole = whole_ || (changed_.size() == 1 &&
                                  sdlquad::sameRect(changed_[0], SDL_Rect{0, 0, width, height}));
    whole_ = false;
    // Fills blend: SDL takes their blend from the draw blend mode.
    if (!changed_.empty()) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    if (whole) {
        drawWhole(sdl, width, height, software);
    } else if (!changed_.empty()) {
        growAroundScaledCopies();
        for (const SDL_Rect& rect : changed_)
            drawRect(sdl, rect, software);
    }
    // Done even when nothing was drawn, so that holders are released every frame and the next
    // frame has its basis for comparison.
    previous_.swap(queue_);
    // The frame lets go of its textures; their serials still tell the pictures apart next
    // frame.
    for (Quad& q : previous_) {
        if (q.retained) q.holder->release();
        q.retained = false;
    }
    previousValid_ = true;
    queue_.clear();
}

// Reads previous_, so quads added since the last draw() do not appear, and the texture pointers
// written are no longer retained here.
void FrameDamage::writeLog(std::vector<LoggedQuad>& log) const {
    log.resize(previous_.size());
    for (std::size_t i = 0; i < previous_.size(); ++i) {
        const Quad& q = previous_[i];
        LoggedQuad& l = log[i];
        l.texture = q.texture;
        std::copy(q.v, q.v + 4, l.vertices);
        l.blend = q.blend;
        l.clip = q.clip;
    }
}

} // namespace engine

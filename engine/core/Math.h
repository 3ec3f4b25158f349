// Small value types of the engine: points, sizes, rectangles, colours and 2D affine transforms.
// Coordinates are design units with the origin at the bottom-left and y upwards.
#pragma once

#include <cstdint>

namespace engine {

// Serves for points, offsets and fractions such as an anchor, so the caller keeps track of the
// unit.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    // Compares exactly, with no tolerance; Node's setters use it to skip values that did not
    // change.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const;
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;
};

/// Axis-aligned rectangle; origin is the bottom-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    /// Edges count as inside.
    constexpr bool containsPoint(Vec2 p) const {
        // With both ends inclusive, a rectangle of size 0 contains just its origin, and a point on
        // a shared edge lies in both neighbours.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // Tests for a gap on either axis and negates it. Touching counts: {0, 0, 10, 10} meets
        // {10, 0, 5, 5} because 10 < 10 is false.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    // Only declared here, since the type is incomplete inside its own body; the definitions follow
    // the struct.
    static const Color3B WHITE;
    static const Color3B BLACK;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

/// 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Transform {
    // The defaults are the identity. (a, b) is where the x unit vector lands, (c, d) the y one,
    // and (tx, ty) the origin.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Transform identity() { return {}; }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// this ∘ o: applies o first, then this.
    constexpr Transform operator*(const Transform& o) const {
        // Order matters: if this scales by 2 and o moves by (3, 0), tx = 2 · 3 = 6, but the other
        // way round tx = 3. A parent's transform therefore goes on the left of its child's.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // Gives the identity when the determinant is exactly 0, as it is when a node's scale is 0 on
    // either axis.
    Transform inverse() const;
    constexpr bool operator==(const Transform&) const = default;
};

} // namespace engine

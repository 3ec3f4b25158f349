/*
 * Computes vector lengths and inverts affine transforms.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

Transform Transform::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return identity();
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The old translation is sent through the inverted matrix and negated, so it cancels out.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

} // namespace engine

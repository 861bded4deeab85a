#pragma once

// Vector operations the base-pair annotation needs beyond geometry.hpp.

#include <cmath>
#include <numbers>

#include "base/geometry.hpp"

namespace zelvanor {

inline t3DCoords Scaled(const t3DCoords& v, double s) { return {v.x * s, v.y * s, v.z * s}; }
inline t3DCoords Negated(const t3DCoords& v) { return {-v.x, -v.y, -v.z}; }
inline double Length(const t3DCoords& v) { return std::sqrt(Dot(v, v)); }

inline t3DCoords Cross(const t3DCoords& a, const t3DCoords& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero rather than becoming NaN.
inline t3DCoords Normalized(const t3DCoords& v) {
    const double length = Length(v);
    return length > 0.0 ? Scaled(v, 1.0 / length) : v;
}

inline double RadiansToDegrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Angle between two vectors in degrees, 0 to 180; 0 when either is zero.
inline double AngleDegrees(const t3DCoords& a, const t3DCoords& b) {
    const double la = Length(a), lb = Length(b);
    if (la == 0.0 || lb == 0.0) return 0.0;
    const double c = Dot(a, b) / (la * lb);
    return RadiansToDegrees(std::acos(c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c)));
}

// Right-handed rotation of v about the unit axis by the angle in degrees (Rodrigues).
inline t3DCoords RotatedAbout(const t3DCoords& v, const t3DCoords& unitAxis, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    return Scaled(v, c) + Scaled(Cross(unitAxis, v), s) + Scaled(unitAxis, Dot(unitAxis, v) * (1.0 - c));
}

}  // namespace zelvanor

#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "base/geometry.hpp"

namespace zelvanor {

// The largest magnitude, in Å, of a coordinate that a structure may have. Molecules span at
// most a few thousand Å, so anything beyond is a damaged or made-up value; the readers refuse
// it, and an infinity, rather than let a comparison of such a structure end with a distance
// that looks real. The grid of points relies on it too (base/point_grid.hpp).
inline constexpr double kLargestCoordinate = 1e5;

// Finite and at most kLargestCoordinate in magnitude: a NaN fails the comparison and an
// infinity is larger. Inline, since every atom read is checked.
inline bool IsUsableCoordinate(double value) { return std::fabs(value) <= kLargestCoordinate; }

// 0, 1 or 2 for the first of x, y and z that is not usable; -1 when all are.
inline int FirstUnusableAxis(const t3DCoords& point) {
    if (!IsUsableCoordinate(point.x)) return 0;
    if (!IsUsableCoordinate(point.y)) return 1;
    if (!IsUsableCoordinate(point.z)) return 2;
    return -1;
}

// What is wrong with the coordinate of this axis (0, 1, 2 for x, y, z) of a point:
// `the x coordinate ("1e999") is not a finite number` or `the z coordinate ("-2e5") is beyond
// 100000 Å`. `written` is the coordinate as the file writes it; empty to give the value read.
std::string UnusableCoordinateText(int axis, double value, std::string_view written = {});

// What a message about an unusable coordinate ends with.
inline constexpr const char* kCoordinateAdvice =
    "Coordinates must be finite numbers of at most 100000 Å in magnitude; correct or remove the atom record.";

}  // namespace zelvanor

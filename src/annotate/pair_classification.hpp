#pragma once

#include <array>

#include "base/geometry.hpp"

namespace zelvanor {

// An orthonormal frame: origin and x, y, z axes.
struct tFrame {
    t3DCoords origin;
    std::array<t3DCoords, 3> axes;
};

// Shear, stretch and opening (degrees) of frame 2 relative to frame 1 in the base-pair
// parameter scheme of the 3DNA analysis program (both frames turned about the hinge onto a
// common middle frame).
struct tPairShape {
    double shear = 0.0;
    double stretch = 0.0;
    double opening = 0.0;
};
tPairShape PairShape(const tFrame& frame1, const tFrame& frame2);

// The Watson-Crick class of a pair in Watson-Crick-like orientation: 2 for a canonical pair
// (AU, GC, AT, IC in either order, |shear| <= 1.8), 1 for wobble-like shear (1.8 to 2.8),
// else `unclassified`. Letters are upper case.
int WatsonCrickClass(const tPairShape& shape, char letter1, char letter2, int unclassified);

}  // namespace zelvanor

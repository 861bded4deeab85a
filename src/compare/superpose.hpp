#pragma once

#include <utility>

#include "structure/geometry.hpp"

namespace zelvanor {

// A point set: a count and the points (not owned).
struct tPointSet {
    int n = 0;
    const t3DCoords* points = nullptr;
};

// Ordered (first index, second index) pairs, each of weight 1 (not owned).
struct tCorrespondence {
    int length = 0;
    const std::pair<int, int>* pairs = nullptr;
};

struct tSuperposition {
    tMatrix3 rotation = IdentityMatrix();  // maps the second set onto the first
    t3DCoords centroidFirst;
    t3DCoords centroidSecond;
    double residual = 0.0;  // minimised sum of squared deviations
};

// Closed-form least-squares rotation (Kabsch, U3B formulation) over the correspondence.
// Allocates nothing. The fitting translation is centroidFirst - rotation * centroidSecond.
tSuperposition Superpose(const tPointSet& first, const tPointSet& second, const tCorrespondence& correspondence);

}  // namespace zelvanor

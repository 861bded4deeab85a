#pragma once

#include <vector>

#include "base/geometry.hpp"

namespace zelvanor {

// The proper rotation and translation that carry one point set onto another with the least
// sum of squared distances: target[k] ~ rotation * model[k] + translation.
struct tRigidFit {
    tMatrix3 rotation = IdentityMatrix();  // rows, as MatVec applies it
    t3DCoords translation;
    double rms = 0.0;  // root mean square distance after the fit
};

// Quaternion method on the correlation matrix; model and target have the same size (>= 3).
tRigidFit FitRigid(const std::vector<t3DCoords>& model, const std::vector<t3DCoords>& target);

}  // namespace zelvanor

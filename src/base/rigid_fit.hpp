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

// The weighted sums a fit is made from. They add up, so that the fit of a run of pairs can be had
// from the difference of two running sums, and a weighted fit from weighted pairs.
struct tFitSums {
    double weight = 0.0;
    t3DCoords model;   // sum of weight * model point
    t3DCoords target;  // sum of weight * target point
    double cross[3][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};  // sum of weight * model_a * target_b

    // Inline: the searches that use the sums add every point of a structure at each step.
    void Add(const t3DCoords& modelPoint, const t3DCoords& targetPoint, double pairWeight = 1.0) {
        weight += pairWeight;
        const double m[3] = {pairWeight * modelPoint.x, pairWeight * modelPoint.y, pairWeight * modelPoint.z};
        const double t[3] = {targetPoint.x, targetPoint.y, targetPoint.z};
        model = model + t3DCoords{m[0], m[1], m[2]};
        target = target + t3DCoords{pairWeight * t[0], pairWeight * t[1], pairWeight * t[2]};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) cross[a][b] += m[a] * t[b];
    }
    tFitSums operator-(const tFitSums& other) const;
};

// The fit that minimises the weighted sum of squared distances (weight > 0): rotation and
// translation only (rms is left 0).
tRigidFit FitRigid(const tFitSums& sums);

}  // namespace zelvanor

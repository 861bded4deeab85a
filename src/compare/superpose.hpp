#pragma once

#include <array>
#include <utility>

#include "base/geometry.hpp"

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

// The first stage of a least-squares fit: the centroids and the correlation matrix of one
// correspondence, and from them a bound on the residual that needs no eigenvalues. Allocates
// nothing.
class cFitMoments {
public:
    cFitMoments(const tPointSet& first, const tPointSet& second, const tCorrespondence& correspondence);

    // Never above the residual that cKabschFit computes from these moments (margin included for
    // its rounding), and close to it for three-point correspondences, whose centred points span
    // at most a plane. Lets a caller that prunes on the residual skip the eigenvalues.
    double ResidualLowerBound() const;

private:
    friend class cKabschFit;
    bool empty_ = true;
    t3DCoords centroidFirst_;
    t3DCoords centroidSecond_;
    double e0_ = 0.0;                                                          // sum of squared centred norms
    double r_[3][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};  // correlation matrix
    double sigma_ = 0.0;                                                       // its determinant
    double rr_[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};                         // R^T R, upper triangle
};

// The three points of a triplet, where they are stored.
using tTriplePoints = std::array<const t3DCoords*, 3>;

// ResidualLowerBound of the three-point fits of one first triplet with each of count second
// triplets (point i with point i): bounds[k] is, to the last bit, what
// cFitMoments({3, first}, {3, second[k]}, identity).ResidualLowerBound() gives, computed for
// several fits at once in vector lanes. The candidate searches compute such bounds for most
// of their candidates and discard them on it.
void TripletResidualLowerBounds(const tTriplePoints& first, const tTriplePoints* second, int count, double* bounds);

// The closed-form least-squares fit (Kabsch, U3B formulation) of one correspondence in two
// stages: the constructor finds the eigenvalues, which alone give the residual; Rotation()
// adds the eigenvectors, so a caller that discards most fits on their residual pays for the
// rotation only where it is used. Allocates nothing.
class cKabschFit {
public:
    explicit cKabschFit(const cFitMoments& moments);
    cKabschFit(const tPointSet& first, const tPointSet& second, const tCorrespondence& correspondence)
        : cKabschFit(cFitMoments(first, second, correspondence)) {}

    double Residual() const { return residual_; }  // minimised sum of squared deviations
    const t3DCoords& CentroidFirst() const { return centroidFirst_; }
    const t3DCoords& CentroidSecond() const { return centroidSecond_; }
    // Maps the second set onto the first; the identity for an empty or degenerate set.
    tMatrix3 Rotation() const;

private:
    t3DCoords centroidFirst_;
    t3DCoords centroidSecond_;
    double r_[3][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};  // correlation matrix
    double rr_[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};                         // R^T R, upper triangle
    double e_[3] = {0.0, 0.0, 0.0};                                         // its eigenvalues
    bool positiveSpur_ = false;
    bool distinctEigenvalues_ = false;
    double residual_ = 0.0;
};

// Closed-form least-squares rotation (Kabsch, U3B formulation) over the correspondence.
// Allocates nothing. The fitting translation is centroidFirst - rotation * centroidSecond.
tSuperposition Superpose(const tPointSet& first, const tPointSet& second, const tCorrespondence& correspondence);

}  // namespace zelvanor

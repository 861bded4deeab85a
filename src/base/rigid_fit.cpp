/*
 * Finds the least-squares rotation and translation between paired points. Both forms of FitRigid
 * reduce the pairs to a centred 3x3 correlation matrix, turn it into a symmetric 4x4 matrix, and
 * read the rotation from the eigenvector of its largest eigenvalue, taken as a quaternion. The
 * translation follows from the rotation and the two centroids. One form starts from the points and
 * also reports the rms; the other starts from sums gathered beforehand.
 */
#include "base/rigid_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace zelvanor {

namespace {

using tMatrix4 = std::array<std::array<double, 4>, 4>;

// Eigenvector of the largest eigenvalue of a symmetric 4x4 matrix (cyclic Jacobi sweeps).
// offBound: the sum of squares off the diagonal at which the sweeps stop.
std::array<double, 4> LargestEigenvector(tMatrix4 a, double offBound = 1e-30) {
    // v gathers the product of all rotations applied to a, so its column i becomes the eigenvector
    // belonging to a[i][i].
    tMatrix4 v{};
    for (int i = 0; i < 4; ++i) v[i][i] = 1.0;
    for (int sweep = 0; sweep < 50; ++sweep) {
        double off = 0.0;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) off += a[p][q] * a[p][q];
        if (off < offBound) break;
        for (int p = 0; p < 4; ++p) {
            for (int q = p + 1; q < 4; ++q) {
                // A zero element needs no rotation, and theta would divide by it.
                if (a[p][q] == 0.0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                // t is the smaller root of t*t + 2*theta*t - 1 = 0, the tangent of a turn of at
                // most 45 degrees that zeroes a[p][q]. With a[p][p] = a[q][q] = 2 and a[p][q] = 1,
                // theta is 0 and t is 1, and the diagonal becomes 1 and 3.
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                // Columns first, then rows, so that a stays symmetric; both old values are saved
                // because each new one needs the pair.
                for (int k = 0; k < 4; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 4; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 4; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    // On a tie the first column wins, so an all-zero matrix gives (1, 0, 0, 0), the quaternion of
    // no rotation.
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (a[i][i] > a[best][best]) best = i;
    return {v[0][best], v[1][best], v[2][best], v[3][best]};
}

// Needs at least one point: an empty set gives 0 / 0.
t3DCoords Centroid(const std::vector<t3DCoords>& points) {
    t3DCoords sum;
    for (const t3DCoords& p : points) sum = sum + p;
    const double n = static_cast<double>(points.size());
    return {sum.x / n, sum.y / n, sum.z / n};
}

// The rotation of the quaternion method from the centred correlation matrix s[a][b] (model_a
// times target_b).
tMatrix3 RotationOf(const double s[3][3], double offBound) {
    const tMatrix4 n{{{s[0][0] + s[1][1] + s[2][2], s[1][2] - s[2][1], s[2][0] - s[0][2], s[0][1] - s[1][0]},
                      {s[1][2] - s[2][1], s[0][0] - s[1][1] - s[2][2], s[0][1] + s[1][0], s[2][0] + s[0][2]},
                      {s[2][0] - s[0][2], s[0][1] + s[1][0], -s[0][0] + s[1][1] - s[2][2], s[1][2] + s[2][1]},
                      {s[0][1] - s[1][0], s[2][0] + s[0][2], s[1][2] + s[2][1], -s[0][0] - s[1][1] + s[2][2]}}};
    const auto q = LargestEigenvector(n, offBound);
    const double q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3];
    // q has unit length, scalar part first, so this is a proper rotation, never a mirror image; q
    // and -q give the same matrix.
    return {{{q0 * q0 + q1 * q1 - q2 * q2 - q3 * q3, 2 * (q1 * q2 - q0 * q3), 2 * (q1 * q3 + q0 * q2)},
             {2 * (q1 * q2 + q0 * q3), q0 * q0 - q1 * q1 + q2 * q2 - q3 * q3, 2 * (q2 * q3 - q0 * q1)},
             {2 * (q1 * q3 - q0 * q2), 2 * (q2 * q3 + q0 * q1), q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3}}};
}

}  // namespace

// Subtracting the running sums after pair 4 from those after pair 10 leaves the sums of pairs 5 to
// 10.
tFitSums tFitSums::operator-(const tFitSums& other) const {
    tFitSums difference;
    difference.weight = weight - other.weight;
    difference.model = model - other.model;
    difference.target = target - other.target;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) difference.cross[a][b] = cross[a][b] - other.cross[a][b];
    return difference;
}

tRigidFit FitRigid(const tFitSums& sums) {
    const t3DCoords cm{sums.model.x / sums.weight, sums.model.y / sums.weight, sums.model.z / sums.weight};
    const t3DCoords ct{sums.target.x / sums.weight, sums.target.y / sums.weight, sums.target.z / sums.weight};
    // Centred: sum of w (m - cm)_a (t - ct)_b = cross_ab - W cm_a ct_b.
    const double m[3] = {cm.x, cm.y, cm.z}, t[3] = {ct.x, ct.y, ct.z};
    double s[3][3];
    double largest = 0.0;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            // For x values 1, 3 against 2, 6 with weight 1, cross is 20 and the means are 2 and 4:
            // 20 - 2 * 2 * 4 = 4, as the centred products 2 + 2 give.
            s[a][b] = sums.cross[a][b] - sums.weight * m[a] * t[b];
            largest = std::max(largest, std::fabs(s[a][b]));
        }
    // Scaled to elements of at most 1, which leaves the rotation as it is, so that the eigenvector
    // search can stop at an absolute bound on what is left off the diagonal: 1e-24 leaves the
    // quaternion's components exact to about 1e-12.
    if (largest > 0.0)
        for (auto& row : s)
            for (double& element : row) element /= largest;
    tRigidFit fit;
    fit.rotation = RotationOf(s, 1e-24);
    // Carries the model's centroid exactly onto the target's, which is the best translation for
    // any given rotation.
    fit.translation = ct - MatVec(fit.rotation, cm);
    return fit;
}

tRigidFit FitRigid(const std::vector<t3DCoords>& model, const std::vector<t3DCoords>& target) {
    const t3DCoords cm = Centroid(model), ct = Centroid(target);
    // s[a][b] = sum of model_a * target_b over the centred points.
    double s[3][3] = {};
    // model's size drives the loops, so target must hold at least as many points.
    for (std::size_t k = 0; k < model.size(); ++k) {
        const t3DCoords m = model[k] - cm, t = target[k] - ct;
        const double mv[3] = {m.x, m.y, m.z}, tv[3] = {t.x, t.y, t.z};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) s[a][b] += mv[a] * tv[b];
    }
    // The same matrix and quaternion formulas as in RotationOf; a changed sign or index convention
    // must be changed in both, or the two fits disagree.
    const tMatrix4 n{{{s[0][0] + s[1][1] + s[2][2], s[1][2] - s[2][1], s[2][0] - s[0][2], s[0][1] - s[1][0]},
                      {s[1][2] - s[2][1], s[0][0] - s[1][1] - s[2][2], s[0][1] + s[1][0], s[2][0] + s[0][2]},
                      {s[2][0] - s[0][2], s[0][1] + s[1][0], -s[0][0] + s[1][1] - s[2][2], s[1][2] + s[2][1]},
                      {s[0][1] - s[1][0], s[2][0] + s[0][2], s[1][2] + s[2][1], -s[0][0] - s[1][1] + s[2][2]}}};
    // The sums are not scaled here, so the default bound applies to their own magnitude, and the
    // limit of 50 sweeps ends the search if it is not reached.
    const auto q = LargestEigenvector(n);
    const double q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3];

    tRigidFit fit;
    fit.rotation = {{{q0 * q0 + q1 * q1 - q2 * q2 - q3 * q3, 2 * (q1 * q2 - q0 * q3), 2 * (q1 * q3 + q0 * q2)},
                     {2 * (q1 * q2 + q0 * q3), q0 * q0 - q1 * q1 + q2 * q2 - q3 * q3, 2 * (q2 * q3 - q0 * q1)},
                     {2 * (q1 * q3 - q0 * q2), 2 * (q2 * q3 + q0 * q1), q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3}}};
    fit.translation = ct - MatVec(fit.rotation, cm);
    // The rms is measured on the fitted points themselves in a second pass, which the form working
    // from sums cannot do.
    double squares = 0.0;
    for (std::size_t k = 0; k < model.size(); ++k) {
        const t3DCoords d = MatVec(fit.rotation, model[k]) + fit.translation - target[k];
        squares += Dot(d, d);
    }
    fit.rms = std::sqrt(squares / static_cast<double>(model.size()));
    return fit;
}

}  // namespace zelvanor

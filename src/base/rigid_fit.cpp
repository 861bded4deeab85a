#include "base/rigid_fit.hpp"

#include <array>
#include <cmath>
#include <cstddef>

namespace zelvanor {

namespace {

using tMatrix4 = std::array<std::array<double, 4>, 4>;

// Eigenvector of the largest eigenvalue of a symmetric 4x4 matrix (cyclic Jacobi sweeps).
std::array<double, 4> LargestEigenvector(tMatrix4 a) {
    tMatrix4 v{};
    for (int i = 0; i < 4; ++i) v[i][i] = 1.0;
    for (int sweep = 0; sweep < 50; ++sweep) {
        double off = 0.0;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) off += a[p][q] * a[p][q];
        if (off < 1e-30) break;
        for (int p = 0; p < 4; ++p) {
            for (int q = p + 1; q < 4; ++q) {
                if (a[p][q] == 0.0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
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
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (a[i][i] > a[best][best]) best = i;
    return {v[0][best], v[1][best], v[2][best], v[3][best]};
}

t3DCoords Centroid(const std::vector<t3DCoords>& points) {
    t3DCoords sum;
    for (const t3DCoords& p : points) sum = sum + p;
    const double n = static_cast<double>(points.size());
    return {sum.x / n, sum.y / n, sum.z / n};
}

}  // namespace

tRigidFit FitRigid(const std::vector<t3DCoords>& model, const std::vector<t3DCoords>& target) {
    const t3DCoords cm = Centroid(model), ct = Centroid(target);
    // s[a][b] = sum of model_a * target_b over the centred points.
    double s[3][3] = {};
    for (std::size_t k = 0; k < model.size(); ++k) {
        const t3DCoords m = model[k] - cm, t = target[k] - ct;
        const double mv[3] = {m.x, m.y, m.z}, tv[3] = {t.x, t.y, t.z};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) s[a][b] += mv[a] * tv[b];
    }
    const tMatrix4 n{{{s[0][0] + s[1][1] + s[2][2], s[1][2] - s[2][1], s[2][0] - s[0][2], s[0][1] - s[1][0]},
                      {s[1][2] - s[2][1], s[0][0] - s[1][1] - s[2][2], s[0][1] + s[1][0], s[2][0] + s[0][2]},
                      {s[2][0] - s[0][2], s[0][1] + s[1][0], -s[0][0] + s[1][1] - s[2][2], s[1][2] + s[2][1]},
                      {s[0][1] - s[1][0], s[2][0] + s[0][2], s[1][2] + s[2][1], -s[0][0] - s[1][1] + s[2][2]}}};
    const auto q = LargestEigenvector(n);
    const double q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3];

    tRigidFit fit;
    fit.rotation = {{{q0 * q0 + q1 * q1 - q2 * q2 - q3 * q3, 2 * (q1 * q2 - q0 * q3), 2 * (q1 * q3 + q0 * q2)},
                     {2 * (q1 * q2 + q0 * q3), q0 * q0 - q1 * q1 + q2 * q2 - q3 * q3, 2 * (q2 * q3 - q0 * q1)},
                     {2 * (q1 * q3 - q0 * q2), 2 * (q2 * q3 + q0 * q1), q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3}}};
    fit.translation = ct - MatVec(fit.rotation, cm);
    double squares = 0.0;
    for (std::size_t k = 0; k < model.size(); ++k) {
        const t3DCoords d = MatVec(fit.rotation, model[k]) + fit.translation - target[k];
        squares += Dot(d, d);
    }
    fit.rms = std::sqrt(squares / static_cast<double>(model.size()));
    return fit;
}

}  // namespace zelvanor

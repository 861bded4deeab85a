#include "compare/superpose.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace zelvanor {
namespace {

tSuperposition Fit(const std::vector<t3DCoords>& p, const std::vector<t3DCoords>& q) {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < static_cast<int>(p.size()); ++i) pairs.emplace_back(i, i);
    return Superpose({static_cast<int>(p.size()), p.data()}, {static_cast<int>(q.size()), q.data()},
                     {static_cast<int>(pairs.size()), pairs.data()});
}

void ExpectMatrixNear(const tMatrix3& actual, const tMatrix3& expected, double tolerance) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << "element " << r << "," << c;
}

double Determinant(const tMatrix3& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Residual computed directly from the returned transform.
double SumOfSquares(const std::vector<t3DCoords>& p, const std::vector<t3DCoords>& q, const tSuperposition& s) {
    const t3DCoords translation = s.centroidFirst - MatVec(s.rotation, s.centroidSecond);
    double sum = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double d = Distance(p[i], Transform(s.rotation, translation, q[i]));
        sum += d * d;
    }
    return sum;
}

const std::vector<t3DCoords> kTriplet = {{1.0, 2.0, 3.0}, {4.5, -1.0, 0.5}, {-2.0, 0.3, 5.0}};
const std::vector<t3DCoords> kTetrahedron = {{0.0, 0.0, 0.0}, {3.0, 0.5, 0.2}, {0.4, 2.5, -0.3}, {0.2, 0.6, 4.0}};

TEST(Superpose, IdenticalTripletsGiveIdentityAndZeroResidual) {
    const tSuperposition s = Fit(kTriplet, kTriplet);
    ExpectMatrixNear(s.rotation, IdentityMatrix(), 1e-12);
    EXPECT_NEAR(s.residual, 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(s.centroidFirst.x, (1.0 + 4.5 - 2.0) / 3.0);
    EXPECT_DOUBLE_EQ(s.centroidSecond.z, (3.0 + 0.5 + 5.0) / 3.0);
}

TEST(Superpose, RecoversRotationAboutZWithShift) {
    // Second set: first rotated by -90 degrees about z and shifted, so rotating it by +90
    // degrees and shifting back maps it onto the first.
    const tMatrix3 quarterTurn = {{{0.0, -1.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}}};
    const tMatrix3 inverse = {{{0.0, 1.0, 0.0}, {-1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}}};
    const t3DCoords shift = {5.0, -3.0, 2.0};
    for (const auto* points : {&kTriplet, &kTetrahedron}) {
        std::vector<t3DCoords> second;
        for (const t3DCoords& p : *points) second.push_back(MatVec(inverse, p) + shift);
        const tSuperposition s = Fit(*points, second);
        ExpectMatrixNear(s.rotation, quarterTurn, 1e-9);
        EXPECT_NEAR(s.residual, 0.0, 1e-8);
        const t3DCoords translation = s.centroidFirst - MatVec(s.rotation, s.centroidSecond);
        const t3DCoords expected = MatVec(quarterTurn, {-shift.x, -shift.y, -shift.z});
        EXPECT_NEAR(translation.x, expected.x, 1e-9);
        EXPECT_NEAR(translation.y, expected.y, 1e-9);
        EXPECT_NEAR(translation.z, expected.z, 1e-9);
    }
}

TEST(Superpose, MirrorImageGivesProperRotationAndPositiveResidual) {
    std::vector<t3DCoords> mirror;
    for (const t3DCoords& p : kTetrahedron) mirror.push_back({-p.x, p.y, p.z});
    const tSuperposition s = Fit(kTetrahedron, mirror);
    EXPECT_NEAR(Determinant(s.rotation), 1.0, 1e-9);
    EXPECT_GT(s.residual, 0.1);
    // The residual is the sum of squares left by the returned rotation.
    EXPECT_NEAR(s.residual, SumOfSquares(kTetrahedron, mirror, s), 1e-8);
}

TEST(Superpose, CoincidentPointsGiveIdentityAndZeroResidual) {
    const std::vector<t3DCoords> p(3, t3DCoords{1.0, 1.0, 1.0});
    const std::vector<t3DCoords> q(3, t3DCoords{-4.0, 2.0, 7.0});
    const tSuperposition s = Fit(p, q);
    ExpectMatrixNear(s.rotation, IdentityMatrix(), 0.0);
    EXPECT_EQ(s.residual, 0.0);
}

TEST(Superpose, ResidualIsMinimalSumOfSquaresForGeneralSets) {
    const std::vector<t3DCoords> q = {{0.3, -0.2, 0.1}, {2.6, 0.9, 0.0}, {0.1, 2.9, -0.8}, {0.7, 0.2, 4.4}};
    const tSuperposition s = Fit(kTetrahedron, q);
    EXPECT_NEAR(Determinant(s.rotation), 1.0, 1e-9);
    EXPECT_NEAR(s.residual, SumOfSquares(kTetrahedron, q, s), 1e-9);
    // Any small perturbation of the rotation increases the sum of squares.
    const double angle = 1e-3;
    const tMatrix3 tilt = {{{std::cos(angle), -std::sin(angle), 0.0}, {std::sin(angle), std::cos(angle), 0.0}, {0, 0, 1}}};
    tSuperposition tilted = s;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double v = 0.0;
            for (int m = 0; m < 3; ++m) v += tilt[r][m] * s.rotation[m][c];
            tilted.rotation[r][c] = v;
        }
    EXPECT_GT(SumOfSquares(kTetrahedron, q, tilted), s.residual);
}

TEST(Superpose, CollinearPointsStillGiveProperRotation) {
    const std::vector<t3DCoords> p = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const std::vector<t3DCoords> q = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    const tSuperposition s = Fit(p, q);
    EXPECT_NEAR(Determinant(s.rotation), 1.0, 1e-9);
    EXPECT_NEAR(s.residual, 0.0, 1e-9);
    const t3DCoords mapped = MatVec(s.rotation, {0, 1, 0});
    EXPECT_NEAR(mapped.x, 1.0, 1e-9);
}

}  // namespace
}  // namespace zelvanor

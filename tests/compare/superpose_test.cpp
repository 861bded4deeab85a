/*
 * Checks the least-squares superposition of paired points and the cheap lower bound used to
 * discard candidate fits. The first tests go through Fit, which pairs points by index, and judge
 * the returned rotation, centroids and residual against known transforms or a sum of squares
 * computed independently. The later ones feed large numbers of generated triplets, many of them
 * degenerate, to the bound: first against the residual of the full fit, then in its grouped form
 * against the scalar form. Fixed seeds make a failing trial repeatable.
 */
#include "compare/superpose.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace zelvanor {
namespace {

// Superposes q onto p with point i matched to point i. The number of pairs comes from p, so q
// needs at least as many points. The arguments are sizes with raw pointers, so the local pair list
// has to live until the call returns.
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

// Expansion along the first row. A proper rotation gives +1 and a reflection -1, which is how the
// tests below tell them apart.
double Determinant(const tMatrix3& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Residual computed directly from the returned transform.
double SumOfSquares(const std::vector<t3DCoords>& p, const std::vector<t3DCoords>& q, const tSuperposition& s) {
    // The fit returns centroids rather than a translation; this is the shift that carries the
    // rotated second centroid onto the first.
    const t3DCoords translation = s.centroidFirst - MatVec(s.rotation, s.centroidSecond);
    double sum = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double d = Distance(p[i], Transform(s.rotation, translation, q[i]));
        sum += d * d;
    }
    return sum;
}

const std::vector<t3DCoords> kTriplet = {{1.0, 2.0, 3.0}, {4.5, -1.0, 0.5}, {-2.0, 0.3, 5.0}};
// The four points do not lie in one plane. The mirror test depends on that, because a flat set can
// be turned onto its mirror image by a rotation in space and would leave no residual.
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
        // The inverse is the transpose of the quarter turn, so second = inverse * p + shift and
        // the fit has to return p = quarterTurn * (second - shift).
        for (const t3DCoords& p : *points) second.push_back(MatVec(inverse, p) + shift);
        const tSuperposition s = Fit(*points, second);
        ExpectMatrixNear(s.rotation, quarterTurn, 1e-9);
        EXPECT_NEAR(s.residual, 0.0, 1e-8);
        const t3DCoords translation = s.centroidFirst - MatVec(s.rotation, s.centroidSecond);
        // The translation is the rotated negative shift: (-5, 3, -2) becomes (-3, -5, -2).
        const t3DCoords expected = MatVec(quarterTurn, {-shift.x, -shift.y, -shift.z});
        EXPECT_NEAR(translation.x, expected.x, 1e-9);
        EXPECT_NEAR(translation.y, expected.y, 1e-9);
        EXPECT_NEAR(translation.z, expected.z, 1e-9);
    }
}

TEST(Superpose, MirrorImageGivesProperRotationAndPositiveResidual) {
    std::vector<t3DCoords> mirror;
    // Negating one coordinate reverses the handedness. Only a reflection would map the sets onto
    // each other exactly, so a proper rotation must leave a remainder.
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
    // Coincident points say nothing about direction, so the fit has to fall back to the identity.
    // Zero tolerance is possible because the coordinate sums, such as 3, -12 and 21, divide by 3
    // without rounding.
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
    // The copy keeps both centroids, so SumOfSquares derives a new translation for the tilted
    // rotation and the sets still share a centre.
    tSuperposition tilted = s;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double v = 0.0;
            for (int m = 0; m < 3; ++m) v += tilt[r][m] * s.rotation[m][c];
            tilted.rotation[r][c] = v;
        }
    // At the minimum the change is of second order in the angle: 1e-3 radians adds roughly 1e-5,
    // still far above the 1e-9 allowed for rounding.
    EXPECT_GT(SumOfSquares(kTetrahedron, q, tilted), s.residual);
}

TEST(Superpose, CollinearPointsStillGiveProperRotation) {
    const std::vector<t3DCoords> p = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const std::vector<t3DCoords> q = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    const tSuperposition s = Fit(p, q);
    // The turn about the common line is undetermined, so no full matrix is expected; only
    // properness, the residual and the image of the line's direction are fixed.
    EXPECT_NEAR(Determinant(s.rotation), 1.0, 1e-9);
    EXPECT_NEAR(s.residual, 0.0, 1e-9);
    const t3DCoords mapped = MatVec(s.rotation, {0, 1, 0});
    EXPECT_NEAR(mapped.x, 1.0, 1e-9);
}


// The pruning of candidate fits relies on the moments' bound never exceeding the residual that
// the eigenvalues give, including where the eigenvalue solution is least accurate: points on a
// line (two eigenvalues of rounding size), equilateral triangles (two equal eigenvalues), mirror
// images, coincident points, coordinates far from the origin. The bound must also stay close to
// the residual, or it would prune nothing.
TEST(Superpose, MomentsBoundNeverExceedsTheResidualAndStaysClose) {
    std::mt19937_64 generator(20261215);
    // Dropping 11 of 64 bits leaves 53, as many as a double holds exactly, and the divisor is 2 to
    // the power 53. The fraction therefore runs from 0 to just below 1.
    auto uniform = [&generator](double low, double high) {
        return low + (high - low) * static_cast<double>(generator() >> 11) / 9007199254740992.0;
    };
    static constexpr std::pair<int, int> kPairs[3] = {{0, 0}, {1, 1}, {2, 2}};
    const std::vector<std::string> families = {"random", "line", "near line", "equilateral", "mirror", "coincident"};
    for (const std::string& family : families) {
        double loosest = 0.0;  // smallest (bound - residual) / e0 seen
        for (int trial = 0; trial < 20000; ++trial) {
            // The exponent is drawn evenly, so sizes from 0.01 to 100 are equally represented per
            // decade; the noise below works the same way.
            const double scale = std::pow(10.0, uniform(-2.0, 2.0));
            const double offset = trial % 3 == 0 ? 0.0 : uniform(-300.0, 300.0);
            const double noise = std::pow(10.0, uniform(-14.0, -3.0));
            t3DCoords p[3];
            t3DCoords q[3];
            for (int i = 0; i < 3; ++i) {
                const double t = uniform(-1.0, 1.0);
                const double angle = 2.0 * M_PI * i / 3.0 + uniform(-1.0, 1.0) * noise;
                if (family == "random") {
                    p[i] = {scale * uniform(-1, 1) + offset, scale * uniform(-1, 1), scale * uniform(-1, 1)};
                    q[i] = {scale * uniform(-1, 1), scale * uniform(-1, 1) - offset, scale * uniform(-1, 1)};
                } else if (family == "line" || family == "near line") {
                    const double wobble = family == "line" ? 0.0 : noise * scale;
                    p[i] = {scale * t + offset, 0.3 * scale * t + wobble * uniform(-1, 1), wobble * uniform(-1, 1)};
                    // Even trials place both sets at matching positions along their lines; odd
                    // trials use unrelated positions, which fit badly.
                    const double u = trial % 2 == 0 ? t : uniform(-1.0, 1.0);
                    q[i] = {0.5 * scale * u, -0.8 * scale * u + wobble * uniform(-1, 1), offset};
                } else if (family == "equilateral" || family == "mirror") {
                    p[i] = {scale * std::cos(angle) + offset, scale * std::sin(angle), offset};
                    const double flip = family == "mirror" ? -1.0 : 1.0;
                    // The factor 1 + noise stretches one axis slightly, so the two equal
                    // eigenvalues are also tried a tiny distance apart.
                    q[i] = {scale * std::sin(angle) * (1.0 + noise), flip * scale * std::cos(angle) - offset, 7.0};
                } else {
                    p[i] = {offset, offset, 1.0};
                    q[i] = {-offset, 2.0 + noise * uniform(-1, 1), 3.0};
                }
            }
            // The bound and the full fit start from the same moments, so the comparison concerns
            // only what each derives from them.
            const cFitMoments moments({3, p}, {3, q}, {3, kPairs});
            const cKabschFit fit(moments);
            // e0 is the spread of both sets about their centroids. Dividing by it makes the
            // looseness comparable between triplets of very different size.
            double e0 = 0.0;
            for (int i = 0; i < 3; ++i) {
                const t3DCoords a = p[i] - fit.CentroidFirst();
                const t3DCoords b = q[i] - fit.CentroidSecond();
                e0 += Dot(a, a) + Dot(b, b);
            }
            const double bound = moments.ResidualLowerBound();
            // No tolerance is allowed: a bound above the residual by even a rounding error could
            // discard the best candidate.
            ASSERT_LE(bound, fit.Residual()) << family << " trial " << trial;
            // The guard avoids dividing by zero when all points of each set coincide.
            if (e0 > 0.0) loosest = std::min(loosest, (bound - fit.Residual()) / e0);
        }
        // Within a few thousandths of e0 of the residual: the margin for rounding, no more.
        EXPECT_GT(loosest, -2e-3) << family;
    }
}

// The candidate searches compute the moments' bound for several candidates at once; each must
// be the bits the scalar bound gives, whatever the number of candidates (whole and partial
// groups of lanes), for ordinary, degenerate and non-finite coordinates.
TEST(Superpose, BoundsComputedTogetherEqualTheScalarBounds) {
    std::mt19937_64 generator(17);
    auto uniform = [&generator](double low, double high) {
        return low + (high - low) * static_cast<double>(generator() >> 11) / 9007199254740992.0;
    };
    static constexpr std::pair<int, int> kPairs[3] = {{0, 0}, {1, 1}, {2, 2}};
    // Comparing the bit patterns distinguishes 0.0 from -0.0, which an ordinary comparison of
    // doubles treats as equal.
    auto bits = [](double value) {
        std::uint64_t b;
        std::memcpy(&b, &value, sizeof b);
        return b;
    };
    // Squaring 1e300 overflows to infinity and squaring -1e-300 underflows to zero, so finite
    // inputs reach those paths too.
    const double specials[] = {0.0, -0.0, 1e300, -1e-300, std::nan(""), HUGE_VAL};
    for (int trial = 0; trial < 3000; ++trial) {
        const int count = 1 + trial % 6;
        const double scale = std::pow(10.0, uniform(-3.0, 3.0));
        t3DCoords first[3];
        t3DCoords second[6][3];
        auto point = [&](int kind) -> t3DCoords {
            if (kind == 0) return {scale * uniform(-1, 1), scale * uniform(-1, 1), scale * uniform(-1, 1)};
            if (kind == 1) {  // on a line
                const double t = uniform(-1, 1);
                return {scale * t, 2.0 * scale * t, -scale * t};
            }
            return {specials[generator() % 6], scale, -scale};
        };
        // The special values take precedence: trial 19 satisfies both conditions and gets kind 2,
        // not 1.
        const int kind = trial % 10 == 9 ? 2 : trial % 3 == 1 ? 1 : 0;
        for (t3DCoords& p : first) p = point(kind);
        // Every seventh trial gives the second sets ordinary points whatever the first has; trial
        // 59 pairs a special first set with ordinary second ones.
        for (int k = 0; k < count; ++k)
            for (t3DCoords& q : second[k]) q = point(trial % 7 == 3 ? 0 : kind);
        const tTriplePoints firstPoints = {&first[0], &first[1], &first[2]};
        tTriplePoints secondPoints[6];
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < 3; ++i) secondPoints[k][i] = &second[k][i];
        double bounds[6];
        // Only the first count entries of secondPoints and bounds are set up or read; the rest
        // stay uninitialised.
        TripletResidualLowerBounds(firstPoints, secondPoints, count, bounds);
        for (int k = 0; k < count; ++k) {
            const double scalar = cFitMoments({3, first}, {3, second[k]}, {3, kPairs}).ResidualLowerBound();
            // For NaN only the fact is compared, since its sign and payload bits may depend on the
            // order of operations.
            if (std::isnan(scalar)) {
                EXPECT_TRUE(std::isnan(bounds[k])) << "trial " << trial << " fit " << k;
            } else {
                EXPECT_EQ(bits(bounds[k]), bits(scalar)) << "trial " << trial << " fit " << k;
            }
        }
    }
}

}  // namespace
}  // namespace zelvanor

/*
 * Pins the numbers behind the scoring of comparisons: p-values at known scores and their growth,
 * the error of the erf approximation, and the initial contents of the parameter and result
 * records. Each test builds its own values, so they can run in any order. A deliberate change of a
 * default has to be repeated here.
 */
#include "compare/parameters.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace zelvanor {
namespace {

TEST(ScorePValue, FiguresForOneHundredNucleotides) {
    struct tCase {
        double score;
        double p;
        double tolerance;
    };
    // mu is 1.93972 + 0.25466 = 2.19439, so exp(mu) is a score of about 8.97, the point where the
    // p-value passes one half.
    const double mu = 0.19397245346996325 * 10.0 + 25.46634513839397 / 100.0;
    EXPECT_DOUBLE_EQ(mu, 2.1943879860835724);
    const tCase cases[] = {
        {1.0, 0.0583192, 5e-8},
        {20.0, 0.716671, 5e-7},
        {100.0, 0.957625, 5e-7},
        // Not exactly one half: the approximation is not exactly 0 at 0.
        {std::exp(mu), 0.5000000005, 1e-12},
        {0.0, 0.0, 0.0},
    };
    // The tolerance of 0 in the last case demands exactly 0 for a score of 0, not NaN or a tiny
    // positive number.
    for (const tCase& c : cases) EXPECT_NEAR(ScorePValue(c.score, 100), c.p, c.tolerance) << "score " << c.score;
    EXPECT_NE(ScorePValue(std::exp(mu), 100), 0.5);
}

TEST(ScorePValue, GrowsWithTheScoreTowardsOne) {
    double previous = ScorePValue(0.0, 100);
    // Steps of 1.5 give 46 scores, the last about 8.4e5. Equal neighbours are accepted because the
    // curve flattens close to 1.
    for (double score = 0.01; score < 1e6; score *= 1.5) {
        const double p = ScorePValue(score, 100);
        EXPECT_GE(p, previous) << score;
        previous = p;
    }
    EXPECT_NEAR(ScorePValue(kNoScore, 100), 1.0, 1e-7);
}

TEST(ErfApprox, IsOddAndWithinItsErrorBound) {
    for (double x : {0.1, 0.5, 1.0, 2.0, 3.5}) {
        EXPECT_NEAR(ErfApprox(x), std::erf(x), 1.5e-7) << x;
        EXPECT_DOUBLE_EQ(ErfApprox(-x), -ErfApprox(x));
    }
}

TEST(Parameters, Defaults) {
    const tDravexParameters defaults;
    EXPECT_EQ(defaults.p_neck_shift, 8);
    EXPECT_EQ(defaults.p_identical_pair_nt_type_modifier, 0.1);
    EXPECT_EQ(defaults.p_identical_pair_sse_type_modifier, 1.0);
    EXPECT_EQ(defaults.p_pair_distance_threshold, 6.0);
    EXPECT_EQ(defaults.p_top_k_gssu, 3);
    EXPECT_EQ(defaults.p_no_head_step_ratio_divisor, 10);
    EXPECT_EQ(defaults.p_early_termination, 1);
    EXPECT_EQ(defaults.p_rotation_penalty, 0.9);
}

TEST(SuperpositionResult, StartsEmptyWithTheNoResultScore) {
    const tSuperpositionResult result;
    EXPECT_EQ(result.score, std::numeric_limits<double>::max());
    EXPECT_EQ(result.score, 1.7976931348623157e308);
    for (const auto& row : result.rotation)
        for (double v : row) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(result.translation, (t3DCoords{0, 0, 0}));
    EXPECT_TRUE(result.alignedGssus.empty());
    EXPECT_TRUE(result.gssuPairScores.empty());
    EXPECT_TRUE(result.rotationPenalties.empty());
    for (const tTripletPair& pair : result.triplet) {
        EXPECT_EQ(pair.first.residueIndex, -1);
        EXPECT_EQ(pair.second.chainIndex, -1);
    }
    EXPECT_FALSE(result.startTime.has_value());
    EXPECT_FALSE(result.endTime.has_value());

    // The record must own its vectors: entries added to the copy may not appear in the original.
    tSuperpositionResult copy = result;
    copy.alignedGssus.emplace_back(1, 2);
    copy.gssuPairScores.push_back(1.0);
    EXPECT_TRUE(result.alignedGssus.empty());
    EXPECT_TRUE(result.gssuPairScores.empty());
}

}  // namespace
}  // namespace zelvanor

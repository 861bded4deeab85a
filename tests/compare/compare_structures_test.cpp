/*
 * Checks whole-structure comparison, where GSSU pairs are scored, joined into a chain and reduced
 * to one score, with lower meaning better. The hairpin fixtures give pair scores that can be
 * worked out by hand, and the chain score is then rebuilt from those cells. RunForJob exposes the
 * pair matrix and chain list that CompareStructures keeps to itself, so a test can check both
 * entry points against each other. The last tests cover empty input, self comparison and the mean
 * of the two directions.
 */
#include "compare/compare_structures.hpp"

#include <gtest/gtest.h>

#include "../support/hairpin_fixtures.hpp"
#include "compare/finish_comparison.hpp"
#include "compare/gssu_match.hpp"

namespace zelvanor {
namespace {

using namespace zelvanor::testing_support;

using tPairs = std::vector<std::pair<int, int>>;

// What one CompareStructuresForJob call leaves behind: the chain result, the per-pair cells
// indexed [first GSSU][second GSSU], and the chain's index pairs.
struct tJobRun {
    tSuperpositionResult result;
    tPairResultMatrix matrix;
    tPairs chainPairs;
};

tJobRun RunForJob(const cRNAStructure& a, const cRNAStructure& b, const tDravexParameters& parameters = {}) {
    tJobRun run;
    // The matrix must have its full size before the call, one row per GSSU of a and one column per
    // GSSU of b. Cells start as default results, whose score is kNoScore.
    run.matrix.assign(a.gssus.size(), std::vector<tSuperpositionResult>(b.gssus.size()));
    run.result = CompareStructuresForJob(a, b, parameters, run.matrix, run.chainPairs);
    return run;
}

TEST(CompareStructures, OneGssuEachGivesTwiceThePairScore) {
    const cRNAStructure first = TwoHairpins(0, 0, false);
    const cRNAStructure second = TwoHairpins(2, 3, false);
    // Passing kNoScore as the bound prunes nothing, so this is the plain score of the pair.
    const tSuperpositionResult pair =
        CompareGssuPair(first, first.gssus[0], second, second.gssus[0], tDravexParameters{}, kNoScore);
    EXPECT_NEAR(pair.score, 0.08, 1e-12);
    const tSuperpositionResult r = CompareStructures(first, second, tDravexParameters{}, false);
    // A chain of a single pair scores double, here 0.16 from 0.08, which is worse because lower
    // scores win.
    EXPECT_EQ(r.score, 2.0 * pair.score);
    EXPECT_EQ(r.alignedGssus, (tPairs{{0, 0}}));
    EXPECT_EQ(r.gssuPairScores, (std::vector<double>{pair.score}));
    EXPECT_TRUE(r.rotationPenalties.empty());
    EXPECT_EQ(r.rotation, pair.rotation);
    EXPECT_EQ(r.translation, pair.translation);
    EXPECT_EQ(r.triplet, pair.triplet);
    EXPECT_TRUE(r.startTime.has_value());
    EXPECT_TRUE(r.endTime.has_value());
    // An empty optional orders before any value, so this comparison means something only together
    // with the two has_value checks above.
    EXPECT_LE(r.startTime, r.endTime);
    // The placement pairs nucleotides in both directions (11 and 11 of them).
    const tNearestNeighbourSets nearest = NearestNeighbourSets(first, second, r);
    EXPECT_EQ(nearest[0].size(), 11u);
    EXPECT_EQ(nearest[1].size(), 11u);
    EXPECT_EQ(nearest[0][1].names, std::make_pair(std::string("A-2"), std::string("A-2")));
}

TEST(CompareStructures, DiagonalChainOfEqualRotationsScoresPointNinetyFiveOfTheSum) {
    const cRNAStructure first = TwoHairpins(0, 0);
    const cRNAStructure second = TwoHairpins(2, 3);
    const tJobRun run = RunForJob(first, second);
    const double s00 = run.matrix[0][0].score;
    const double s11 = run.matrix[1][1].score;
    EXPECT_NEAR(s00, 0.08, 1e-12);
    // This is about 0.0833, slightly worse than the 0.08 of cell (0,0). The chain score is then
    // 0.95 * 0.1633, about 0.1552.
    EXPECT_NEAR(s11, 0.5 * 6.0 / 6.0 / 6.0, 1e-12);
    const tSuperpositionResult r = CompareStructures(first, second, tDravexParameters{}, false);
    EXPECT_NEAR(r.score, 0.95 * (s00 + s11), 1e-12);
    EXPECT_EQ(r.alignedGssus, (tPairs{{0, 0}, {1, 1}}));
    EXPECT_EQ(r.gssuPairScores, (std::vector<double>{s00, s11}));
    // Two chained pairs have one join, hence one penalty. The assertion stops the test before the
    // index below could run past an empty list.
    ASSERT_EQ(r.rotationPenalties.size(), 1u);
    EXPECT_EQ(r.rotationPenalties[0], 1.0);
    // The job variant finds the same chain, without times.
    EXPECT_EQ(run.result.score, r.score);
    EXPECT_EQ(run.result.alignedGssus, r.alignedGssus);
    EXPECT_EQ(run.chainPairs, (tPairs{{0, 0}, {1, 1}}));
    EXPECT_FALSE(run.result.startTime.has_value());
}

TEST(CompareStructures, AntiDiagonalPassAppendsToTheDiagonalPass) {
    const cRNAStructure first = TwoHairpins(0, 0);
    const cRNAStructure second = TwoHairpins(2, 3, true, true);
    const tJobRun run = RunForJob(first, second);
    const double s01 = run.matrix[0][1].score;
    const double s10 = run.matrix[1][0].score;
    EXPECT_NEAR(s01, 0.08, 1e-12);
    const tSuperpositionResult r = CompareStructures(first, second, tDravexParameters{}, false);
    // The seed's score counts once in the sum, although the lists below name the seed twice.
    EXPECT_NEAR(r.score, 0.95 * (s01 + s10), 1e-12);
    // Pass 0 left the seed alone; pass 1 lists the seed again, then its own pair.
    EXPECT_EQ(r.alignedGssus, (tPairs{{0, 1}, {0, 1}, {1, 0}}));
    EXPECT_EQ(r.gssuPairScores, (std::vector<double>{s01, s01, s10}));
    // Repeating the seed adds no penalty; only the join between (0,1) and (1,0) does.
    EXPECT_EQ(r.rotationPenalties.size(), 1u);
    EXPECT_EQ(run.chainPairs, r.alignedGssus);
}

TEST(CompareStructures, TopKBeyondAllPairsSeedsEveryPairWithoutPruning) {
    const cRNAStructure first = TwoHairpins(0, 0);
    const cRNAStructure second = TwoHairpins(2, 3, true, true);
    tDravexParameters wide;
    // Two GSSUs a side make four pairs, so 10 exceeds what exists and each pair becomes a seed.
    wide.p_top_k_gssu = 10;
    const tJobRun run = RunForJob(first, second, wide);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            // Whole results are compared, not just scores, so a cell cut short by a bound would
            // show up here.
            EXPECT_EQ(run.matrix[i][j],
                      CompareGssuPair(first, first.gssus[i], second, second.gssus[j], wide, kNoScore));
        }
    const tSuperpositionResult r = CompareStructures(first, second, wide, false);
    EXPECT_NEAR(r.score, 0.95 * (run.matrix[0][1].score + run.matrix[1][0].score), 1e-12);
    EXPECT_EQ(r.alignedGssus, (tPairs{{0, 1}, {0, 1}, {1, 0}}));
}

TEST(CompareStructures, NoGssusGiveNoScoreAndEmptyLists) {
    cRNAStructure emptyStructure = TwoHairpins(0, 0);
    emptyStructure.gssus.clear();
    // The const reference gives both make_pair calls below the same type, a pair of pointers to
    // const. With the non-const object the braced list would mix two types and fail to compile.
    const cRNAStructure& empty = emptyStructure;
    const cRNAStructure other = TwoHairpins(2, 3);
    for (const auto& [a, b] : {std::make_pair(&empty, &other), std::make_pair(&other, &empty)}) {
        const tSuperpositionResult r = CompareStructures(*a, *b, tDravexParameters{}, true);
        EXPECT_EQ(r.score, kNoScore);
        // With no chain the rotation stays the zero matrix rather than the identity, so it must
        // not be applied as a placement.
        EXPECT_EQ(r.rotation, ZeroMatrix());
        EXPECT_TRUE(r.alignedGssus.empty());
        EXPECT_TRUE(r.gssuPairScores.empty());
        EXPECT_TRUE(r.rotationPenalties.empty());
        // The residues are still present, since only the GSSU list was cleared. The sets are empty
        // because the result has no score.
        EXPECT_TRUE(NearestNeighbourSets(*a, *b, r)[0].empty());
    }
}

TEST(CompareStructures, SelfComparisonScoresAtRoundingLevelWithIdentity) {
    const cRNAStructure s = TwoHairpins(0, 0);
    const tSuperpositionResult r = CompareStructures(s, s, tDravexParameters{}, true);
    // A perfect match tends to 0, but the superposition rounds, so the test allows a small margin
    // instead of asking for exactly 0.
    EXPECT_LT(r.score, 1e-9);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.rotation[i][j], i == j ? 1.0 : 0.0, 1e-9);
}

TEST(CombineScores, FollowsTheMeanKind) {
    // MIN is tried in both orders to show that position does not matter. ARITHM gives (4 + 1) / 2
    // = 2.5 and GEOM gives sqrt(4 * 1) = 2, all exact in binary, so equality is fine.
    EXPECT_EQ(CombineScores(MIN, 4.0, 1.0), 1.0);
    EXPECT_EQ(CombineScores(MIN, 1.0, 4.0), 1.0);
    EXPECT_EQ(CombineScores(ARITHM, 4.0, 1.0), 2.5);
    EXPECT_EQ(CombineScores(GEOM, 4.0, 1.0), 2.0);
}

TEST(CompareSymmetric, CombinesBothDirections) {
    const cRNAStructure first = TwoHairpins(0, 0);
    const cRNAStructure second = TwoHairpins(2, 3, true, true);
    const tSuperpositionResult forward = CompareStructures(first, second, tDravexParameters{}, false);
    const tSuperpositionResult backward = CompareStructures(second, first, tDravexParameters{}, false);
    const tSuperpositionResult r = CompareSymmetric(first, second, tDravexParameters{}, ARITHM);
    EXPECT_EQ(r.score, (backward.score + forward.score) * 0.5);
    // Only the score mixes both directions. Placement and chain come from the forward run, so
    // index pairs keep the first structure's GSSU on the left.
    EXPECT_EQ(r.rotation, forward.rotation);
    EXPECT_EQ(r.alignedGssus, forward.alignedGssus);
}

}  // namespace
}  // namespace zelvanor

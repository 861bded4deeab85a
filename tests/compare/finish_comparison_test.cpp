/*
 * Checks the last step of a comparison: an optional refit of the placement, then lists of nearest
 * neighbours in both directions. A placement maps the second structure onto the first by rotation
 * and then translation. Each test builds small structures from bare points, sets a placement by
 * hand and passes it through Finished, so the expected pairs and distances can be worked out from
 * the coordinates. The refit changes the placement only when there are enough mutual neighbours,
 * and it leaves the score alone.
 */
#include "compare/finish_comparison.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "../support/hairpin_fixtures.hpp"

namespace zelvanor {
namespace {

using namespace zelvanor::testing_support;

// The closest two points are 4 apart, so a shift of less than 2 cannot change which point is
// nearest.
const std::vector<tPlacedResidue> kPoints = {{{0, 0, 0}}, {{4, 0, 0}}, {{0, 5, 0}}, {{1, 1, 6}}, {{-3, 2, 2}}};

// The default score merely has to differ from kNoScore, as a result without a score gets no
// neighbour sets.
tSuperpositionResult Placed(const tMatrix3& rotation, const t3DCoords& translation, double score = 0.5) {
    tSuperpositionResult r;
    r.score = score;
    r.rotation = rotation;
    r.translation = translation;
    return r;
}

// The refit, when asked for, then the neighbour sets of the final placement: what a comparison
// reports.
tNearestNeighbourSets Finished(const cRNAStructure& first, const cRNAStructure& second, tSuperpositionResult& r,
                               bool refit) {
    if (refit) RefitOverMutualNeighbours(first, second, r);
    // The sets are measured with the placement now in r, so the refit has to come first or the
    // distances would belong to the old one.
    return NearestNeighbourSets(first, second, r);
}

TEST(FinishComparison, SelfPlacementPairsEveryAtomWithItself) {
    const cRNAStructure s = PlacedStructure(kPoints);
    for (const bool extra : {false, true}) {
        SCOPED_TRACE(extra);
        // Built anew for each pass, because the refit writes into r.
        tSuperpositionResult r = Placed(IdentityMatrix(), {});
        const tNearestNeighbourSets nearest = Finished(s, s, r, extra);
        EXPECT_EQ(r.score, 0.5);
        for (int set = 0; set < 2; ++set) {
            // The sizes must match before the loop below may index the set.
            ASSERT_EQ(nearest[set].size(), kPoints.size());
            for (std::size_t k = 0; k < kPoints.size(); ++k) {
                const std::string name = "A-" + std::to_string(k + 1);
                EXPECT_EQ(nearest[set][k].names, std::make_pair(name, name));
                EXPECT_LT(nearest[set][k].distance, 1e-9);
            }
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.rotation[i][j], i == j ? 1.0 : 0.0, 1e-9);
        EXPECT_NEAR(r.translation.x, 0.0, 1e-9);
    }
}

TEST(FinishComparison, ExtraSuperpositionRefitsOverMutualNeighbours) {
    const cRNAStructure first = PlacedStructure(kPoints);
    // The second structure is the first turned by 0.1 rad about z and moved; the chain search
    // placed it with the identity and a rough shift.
    const double angle = 0.1;
    const tMatrix3 turn = {{{std::cos(angle), -std::sin(angle), 0}, {std::sin(angle), std::cos(angle), 0}, {0, 0, 1}}};
    std::vector<tPlacedResidue> moved = kPoints;
    // A turn of 0.1 rad moves the point farthest from the z axis, at radius 5, by about 0.5. That
    // is well under half the spacing, so after the rough shift each point still finds its own
    // partner.
    for (tPlacedResidue& r : moved) r.coords = MatVec(turn, r.coords) + t3DCoords{20, 0, 0};
    const cRNAStructure second = PlacedStructure(moved);
    tSuperpositionResult plain = Placed(IdentityMatrix(), {-20, 0, 0}, 0.75);
    tSuperpositionResult refined = plain;
    const tNearestNeighbourSets plainSets = Finished(first, second, plain, false);
    const tNearestNeighbourSets refinedSets = Finished(first, second, refined, true);
    EXPECT_EQ(plain.rotation, IdentityMatrix());
    // The score belongs to the chain search, and the refit does not recompute it.
    EXPECT_EQ(refined.score, 0.75);
    // The refit undoes the turn exactly.
    const tMatrix3 back = {{{std::cos(angle), std::sin(angle), 0}, {-std::sin(angle), std::cos(angle), 0}, {0, 0, 1}}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(refined.rotation[i][j], back[i][j], 1e-9);
    for (const tNearestNeighbour& nn : refinedSets[0]) EXPECT_LT(nn.distance, 1e-9);
    // Index 1 lies 4 from the axis and is off by about 0.4 without the refit. Index 0 sits on the
    // axis and would show no error.
    EXPECT_GT(plainSets[0][1].distance, 0.1);
}

TEST(FinishComparison, ThreeMutualPairsKeepTheChainSuperposition) {
    const cRNAStructure first = PlacedStructure({kPoints[0], kPoints[1], kPoints[2]});
    // Three residues a side allow at most three mutual pairs, too few for a refit.
    const cRNAStructure second = PlacedStructure({{{0, 0, 0.3}}, {{4, 0.2, 0}}, {{0.1, 5, 0}}});
    const tMatrix3 rotation = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    tSuperpositionResult r = Placed(rotation, {1, 2, 3});
    const tNearestNeighbourSets nearest = Finished(first, second, r, true);
    // Compared exactly, since a refit, even a close one, would alter these values.
    EXPECT_EQ(r.rotation, rotation);
    EXPECT_EQ(r.translation, (t3DCoords{1, 2, 3}));
    // The set has an entry per residue, mutual or not. First's residue 2 is nearest to second's
    // residue 1, whose own nearest is first's residue 1, yet it is still listed.
    EXPECT_EQ(nearest[0].size(), 3u);
}

TEST(FinishComparison, TiesGoToTheLowerIndex) {
    const cRNAStructure first = PlacedStructure({{{0, 0, 0}}});
    // Residues 2 and 3 both lie at distance 1 from the origin, on opposite sides, so only the
    // index can decide between them.
    const cRNAStructure second = PlacedStructure({{{5, 0, 0}}, {{-1, 0, 0}}, {{1, 0, 0}}});
    tSuperpositionResult r = Placed(IdentityMatrix(), {});
    const tNearestNeighbourSets nearest = Finished(first, second, r, true);
    ASSERT_EQ(nearest[0].size(), 1u);
    EXPECT_EQ(nearest[0][0].names.second, "A-2");
    EXPECT_EQ(nearest[0][0].distance, 1.0);
    ASSERT_EQ(nearest[1].size(), 3u);
    EXPECT_EQ(nearest[1][0].names, std::make_pair(std::string("A-1"), std::string("A-1")));
    // Second's residue 1 is listed with its nearest residue although that residue prefers another.
    // The exact 5 also shows that the placement was not refitted.
    EXPECT_EQ(nearest[1][0].distance, 5.0);
}

TEST(FinishComparison, MissingAtomsOrNoResultGiveEmptySets) {
    const cRNAStructure first = PlacedStructure(kPoints);
    cRNAStructure second;
    // One default residue without coordinates from the fixture, so neither direction has anything
    // to pair with, not even first's five points.
    second.ntResidues.resize(1);
    tSuperpositionResult r = Placed(IdentityMatrix(), {});
    const tNearestNeighbourSets nearest = Finished(first, second, r, true);
    EXPECT_TRUE(nearest[0].empty());
    EXPECT_TRUE(nearest[1].empty());
    EXPECT_EQ(r.rotation, IdentityMatrix());
    // A comparison that found nothing places nothing.
    const tSuperpositionResult none = Placed(IdentityMatrix(), {}, kNoScore);
    const tNearestNeighbourSets noSets = NearestNeighbourSets(first, first, none);
    EXPECT_TRUE(noSets[0].empty());
    EXPECT_TRUE(noSets[1].empty());
}

}  // namespace
}  // namespace zelvanor

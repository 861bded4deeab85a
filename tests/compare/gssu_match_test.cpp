#include "compare/gssu_match.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "../support/hairpin_fixtures.hpp"
#include "compare/superpose.hpp"

namespace zelvanor {
namespace {

using namespace zelvanor::testing_support;

// Residues c, a, h, b: a-b a base pair, h its head, c an unpaired 5' nucleotide.
cRNAStructure SmallHairpin(const t3DCoords& c, const std::string& cType) {
    return PlacedStructure({{c, cType}, {{0, 0, 0}}, {{5, 8, 0}}, {{10, 0, 0}}});
}

cHairpin SmallHairpinGssu(const cRNAStructure& s) {
    return MakeGssu({BasePair(s, 1, 3, "PPPPP"), UnpairedFirst(s, 0)}, {UnpairedFirst(s, 2)});
}

TEST(BuildGssuNucleotides, StemFirstsBackwardsHeadThenStemSecondsOnFirstChainOnly) {
    const cRNAStructure s = PlacedStructure(
        {{{0, 0, 0}, " A "}, {{1, 0, 0}, "C"}, {{2, 0, 0}, "G"}, {{3, 0, 0}, "U"}, {{4, 0, 0}, "G"}, {{9, 9, 9}, "A", 1}});
    // stem: (1,4) pair, (0, -) unpaired, (-, chain B residue) unpaired; head: 2, 3
    const cHairpin g = MakeGssu({BasePair(s, 1, 4, "abcde"), UnpairedFirst(s, 0), UnpairedSecond(s, 0, 1)},
                                {UnpairedFirst(s, 2), UnpairedFirst(s, 3)});
    const tGssuNucleotides list = BuildGssuNucleotides(s, g);
    EXPECT_EQ(list.structureName, "test");
    ASSERT_EQ(list.count, 5);
    ASSERT_EQ(list.points.size(), 5u);
    const std::vector<int> order = {0, 1, 2, 3, 4};
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(list.places[e].residueIndex, order[e]);
        EXPECT_EQ(list.points[e].x, static_cast<double>(order[e]));
    }
    EXPECT_EQ(list.ntTypes, (std::vector<std::string>{"A", "C", "G", "U", "G"}));
    // The unpaired stem entry has an empty pair type and adds nothing to the labels.
    EXPECT_EQ(list.labels, "abcdeooooooooooabcde");
}

// The small hairpin has one candidate, the anchor pair around the head residue.
TEST(CompareGssuPair, ScoresThePlacementOverBothLists) {
    const cRNAStructure first = SmallHairpin({0, -10, 0}, "A");
    const cHairpin g1 = SmallHairpinGssu(first);
    struct Case {
        const char* name;
        std::string secondType;
        double sseModifier;
        double expected;
    };
    // Lists c a h b on both sides; only c moved by 2 A. S = 2 * (2 * modifiers), N = 8,
    // score = 0.5 * S / 4 / (8 / 2).
    const Case cases[] = {{"types differ", "U", 1.0, 0.125},
                          {"labels equal, modifier 0.5", "U", 0.5, 0.0625},
                          {"types equal", "A", 1.0, 0.0125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cRNAStructure second = SmallHairpin({2, -10, 0}, c.secondType);
        const cHairpin g2 = SmallHairpinGssu(second);
        tDravexParameters parameters;
        parameters.p_identical_pair_sse_type_modifier = c.sseModifier;
        const tSuperpositionResult r = CompareGssuPair(first, g1, second, g2, parameters, kNoScore);
        EXPECT_NEAR(r.score, c.expected, 1e-12);
        EXPECT_NEAR(r.rotation[0][0], 1.0, 1e-12);
        EXPECT_NEAR(r.translation.x, 0.0, 1e-12);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.triplet[i].first.residueIndex, i + 1);
            EXPECT_EQ(r.triplet[i].second.residueIndex, i + 1);
            EXPECT_EQ(r.triplet[i].first.chainIndex, 0);
        }
        EXPECT_TRUE(r.alignedGssus.empty());
        // A bound of 0 prunes it before any scoring.
        EXPECT_EQ(CompareGssuPair(first, g1, second, g2, parameters, 0.0).score, kNoScore);
    }
}

TEST(CompareGssuPair, HeadSearchFindsTheMatchingTriplet) {
    const cRNAStructure first = SmallHairpin({0, -10, 0}, "A");
    const cRNAStructure second = SmallHairpin({2, -10, 0}, "U");
    const tSuperpositionResult r =
        CompareGssuPair(first, SmallHairpinGssu(first), second, SmallHairpinGssu(second), tDravexParameters{}, kNoScore);
    EXPECT_NEAR(r.score, 0.125, 1e-12);
    EXPECT_EQ(r.triplet[0].first.residueIndex, 1);
    EXPECT_EQ(r.triplet[1].first.residueIndex, 2);
    EXPECT_EQ(r.triplet[2].first.residueIndex, 3);
    EXPECT_EQ(r.triplet[1].second.residueIndex, 2);
}

TEST(CompareGssuPair, BoundZeroPrunesEverything) {
    const cRNAStructure s = SmallHairpin({0, -10, 0}, "A");
    const tSuperpositionResult r = CompareGssuPair(s, SmallHairpinGssu(s), s, SmallHairpinGssu(s), tDravexParameters{}, 0.0);
    EXPECT_EQ(r.score, kNoScore);
    EXPECT_EQ(r.rotation, ZeroMatrix());
    EXPECT_EQ(r.triplet[0].first.residueIndex, -1);
}

// The rotation and translation of a result are the least-squares fit of its second triplet onto
// its first.
void ExpectPlacementFitsTheTriplet(const cRNAStructure& first, const cRNAStructure& second,
                                   const tSuperpositionResult& r) {
    t3DCoords p1[3], p2[3];
    for (int i = 0; i < 3; ++i) {
        p1[i] = first.GetNtResidue(r.triplet[i].first).coords;
        p2[i] = second.GetNtResidue(r.triplet[i].second).coords;
    }
    static constexpr std::pair<int, int> kIdentity[3] = {{0, 0}, {1, 1}, {2, 2}};
    const tSuperposition fit = Superpose({3, p1}, {3, p2}, {3, kIdentity});
    EXPECT_EQ(r.rotation, fit.rotation);
    EXPECT_EQ(r.translation, fit.centroidFirst - MatVec(fit.rotation, fit.centroidSecond));
}

// A twisted ladder: residue i at a helical position, so no three residues are collinear.
cRNAStructure Ladder(int n, double twist, double noise) {
    std::vector<tPlacedResidue> residues;
    for (int i = 0; i < n; ++i) {
        const double angle = 0.55 * i + twist * (i % 3);
        residues.push_back({{9.0 * std::cos(angle) + noise * ((i * 7) % 5), 9.0 * std::sin(angle), 2.8 * i},
                            i % 2 == 0 ? "G" : "C"});
    }
    return PlacedStructure(residues);
}

TEST(CompareGssuPair, StemOnlyAroundTheAnchorWhenAHeadIsEmpty) {
    const cRNAStructure first = Ladder(6, 0.0, 0.0);
    const cRNAStructure second = Ladder(6, 0.0, 0.3);
    auto gssu = [](const cRNAStructure& s) {
        return MakeGssu({BasePair(s, 2, 3), UnpairedFirst(s, 1), BasePair(s, 0, 5), UnpairedSecond(s, 4)}, {});
    };
    const tSuperpositionResult r =
        CompareGssuPair(first, gssu(first), second, gssu(second), tDravexParameters{}, kNoScore);
    ASSERT_NE(r.score, kNoScore);
    // The anchor pair gives the outer residues; the middle comes from another stem entry.
    EXPECT_EQ(r.triplet[0].first.residueIndex, 2);
    EXPECT_EQ(r.triplet[2].first.residueIndex, 3);
    EXPECT_EQ(r.triplet[0].second.residueIndex, 2);
    EXPECT_EQ(r.triplet[2].second.residueIndex, 3);
    const int middle = r.triplet[1].first.residueIndex;
    EXPECT_TRUE(middle == 1 || middle == 0 || middle == 4) << middle;
    ExpectPlacementFitsTheTriplet(first, second, r);
}

TEST(CompareGssuPair, StemTriplesWhenNoStemEntryIsComplete) {
    const cRNAStructure s = Ladder(6, 0.0, 0.0);
    // Entry 1 has no first residue and is skipped; the rest are unpaired 5' entries.
    const cHairpin g = MakeGssu(
        {UnpairedFirst(s, 0), UnpairedSecond(s, 1), UnpairedFirst(s, 2), UnpairedFirst(s, 3), UnpairedFirst(s, 4)},
        {UnpairedFirst(s, 5)});
    const tSuperpositionResult r = CompareGssuPair(s, g, s, g, tDravexParameters{}, kNoScore);
    EXPECT_LT(r.score, 1e-9);
    // Matching triples of stem entries with a first residue, in increasing order; entry 1 and
    // the head residue never take part. (All exact triples score at rounding level, so which
    // one wins is decided by rounding.)
    for (int i = 0; i < 3; ++i) {
        const int index = r.triplet[i].first.residueIndex;
        EXPECT_EQ(r.triplet[i].second.residueIndex, index);
        EXPECT_TRUE(index == 0 || index == 2 || index == 3 || index == 4) << index;
        if (i > 0) {
            EXPECT_GT(index, r.triplet[i - 1].first.residueIndex);
        }
    }
}

TEST(CompareGssuPair, UnsupportedStrideDivisorsStillSearchEveryEntry) {
    const cRNAStructure s = Ladder(6, 0.0, 0.0);
    const cHairpin g = MakeGssu({UnpairedFirst(s, 0), UnpairedFirst(s, 1), UnpairedFirst(s, 2), UnpairedFirst(s, 3)}, {});
    for (const int divisor : {0, -3}) {
        tDravexParameters parameters;
        parameters.p_no_head_step_ratio_divisor = divisor;
        EXPECT_LT(CompareGssuPair(s, g, s, g, parameters, kNoScore).score, 1e-9) << divisor;
    }
}

TEST(CompareGssuPair, ThreeOrFewerNucleotidesWithoutHeadResultFindNothing) {
    const cRNAStructure s = Ladder(4, 0.0, 0.0);
    const cHairpin three = MakeGssu({UnpairedFirst(s, 0), UnpairedFirst(s, 1), UnpairedFirst(s, 2)}, {});
    const cHairpin four = MakeGssu({UnpairedFirst(s, 0), UnpairedFirst(s, 1), UnpairedFirst(s, 2), UnpairedFirst(s, 3)}, {});
    EXPECT_EQ(CompareGssuPair(s, three, s, four, tDravexParameters{}, kNoScore).score, kNoScore);
    EXPECT_EQ(CompareGssuPair(s, four, s, three, tDravexParameters{}, kNoScore).score, kNoScore);
    EXPECT_LT(CompareGssuPair(s, four, s, four, tDravexParameters{}, kNoScore).score, 1e-9);
}

TEST(CompareGssuPair, ResiduesOfASecondChainDoNotCount) {
    std::vector<tPlacedResidue> described = {{{0, -10, 0}, "A"}, {{0, 0, 0}}, {{5, 8, 0}}, {{10, 0, 0}}, {{50, 50, 50}, "G", 1}};
    const cRNAStructure first = PlacedStructure(described);
    described[0].coords = {2, -10, 0};
    described[0].type = "U";
    described[4].coords = {-40, 3, 0};
    const cRNAStructure second = PlacedStructure(described);
    auto with = [](const cRNAStructure& s) {
        return MakeGssu({BasePair(s, 1, 3, "PPPPP"), UnpairedFirst(s, 0), UnpairedFirst(s, 0, 1)}, {UnpairedFirst(s, 2)});
    };
    EXPECT_NEAR(CompareGssuPair(first, with(first), second, with(second), tDravexParameters{}, kNoScore).score, 0.125,
                1e-12);
}

TEST(CompareGssuPair, ResultIsTheFitOfItsTripletAndNoWorseThanTheAnchorsAlone) {
    const cRNAStructure first = Ladder(14, 0.0, 0.0);
    const cRNAStructure second = Ladder(14, 0.07, 0.4);
    auto gssu = [](const cRNAStructure& s) {
        return MakeGssu({BasePair(s, 4, 9, "cW-W."), BasePair(s, 3, 10, "cW-W."), UnpairedSecond(s, 11),
                         BasePair(s, 2, 12, "tW-H."), BasePair(s, 1, 13, "cW-W."), UnpairedFirst(s, 0)},
                        {UnpairedFirst(s, 5), UnpairedFirst(s, 6), UnpairedFirst(s, 7), UnpairedFirst(s, 8)});
    };
    const cHairpin g1 = gssu(first);
    const cHairpin g2 = gssu(second);
    const tSuperpositionResult r = CompareGssuPair(first, g1, second, g2, tDravexParameters{}, kNoScore);
    ASSERT_NE(r.score, kNoScore);
    ExpectPlacementFitsTheTriplet(first, second, r);
    // A bound just above the result's score prunes every worse candidate and finds the same
    // placement again.
    const tSuperpositionResult again =
        CompareGssuPair(first, g1, second, g2, tDravexParameters{}, std::nextafter(r.score, kNoScore));
    EXPECT_EQ(again.score, r.score);
    EXPECT_EQ(again.rotation, r.rotation);
    EXPECT_EQ(again.translation, r.translation);
    // A neck shift of 1 tries only the anchors, so it can do no better.
    tDravexParameters narrow;
    narrow.p_neck_shift = 1;
    EXPECT_GE(CompareGssuPair(first, g1, second, g2, narrow, kNoScore).score, r.score);
}

}  // namespace
}  // namespace zelvanor

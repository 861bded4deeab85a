#include "average/merge_residues.hpp"

#include <tuple>

#include <gtest/gtest.h>

#include "../support/structure_builder.hpp"

namespace zelvanor {
namespace {

using testing_support::Entry;
using testing_support::MakeStructure;
using testing_support::tResidueSpec;

// Residue i of chain A at (3i, y, 0), all of one base.
std::vector<tResidueSpec> Chain(int count, double y, const std::string& base, char chain = 'A') {
    std::vector<tResidueSpec> residues;
    for (int i = 0; i < count; ++i)
        residues.push_back({chain, std::to_string(10 + i), base, {3.0 * i, y, 0.0}});
    return residues;
}

// A piece-like structure: one chain, one GSSU.
cRNAStructure Piece(const std::string& name, int count, double y, const std::string& base,
                    const std::vector<std::pair<int, int>>& stem, const std::vector<int>& head) {
    cRNAStructure s = MakeStructure(Chain(count, y, base), name);
    cHairpin gssu;
    for (auto [a, b] : stem) gssu.stem.pairs.push_back(Entry(s, a, b));
    for (int h : head) gssu.head.pairs.push_back(Entry(s, h));
    s.gssus.push_back(gssu);
    return s;
}

std::vector<std::string> Bases(const cRNAStructure& s) {
    std::vector<std::string> bases;
    for (const auto& atom : s.ntResidues[0][0]) bases.push_back(atom.residueName.str());
    return bases;
}

std::vector<std::pair<int, int>> StemIndices(const cHairpin& gssu) {
    std::vector<std::pair<int, int>> stem;
    for (const auto& e : gssu.stem.pairs) stem.emplace_back(e.first.residueIndex, e.second.residueIndex);
    return stem;
}

TEST(CounterpartIndex, MapsLongerPartsOntoShorterOnesRoundingHalvesAway) {
    struct Case {
        int k, j;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {5, 3, {0, 1, 1, 2, 2}},
        {5, 1, {0, 0, 0, 0, 0}},
        {4, 3, {0, 1, 1, 2}},
        {3, 3, {0, 1, 2}},
        {1, 1, {0}},
        {7, 2, {0, 0, 0, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        std::vector<int> got;
        for (int v = 0; v < c.k; ++v) got.push_back(CounterpartIndex(v, c.k, c.j));
        EXPECT_EQ(got, c.expected) << "K=" << c.k << " J=" << c.j;
    }
}

TEST(MakeGssuPiece, CopiesTheGssuResiduesInChainOrderRenumberedFromOne) {
    // a P1 P2 h1 h2 P2' P1' b in chain A, then a chain B whose residue numbers repeat chain A's.
    auto residues = Chain(8, 0.0, "C");
    for (auto r : Chain(3, 5.0, "U", 'B')) residues.push_back(r);
    residues.push_back({'A', "99", "G", {50.0, 0.0, 0.0}});  // outside every GSSU
    cRNAStructure s = MakeStructure(residues, "src");
    cHairpin gssu;
    gssu.stem.pairs = {Entry(s, 0, -1), Entry(s, 2, 5), Entry(s, 1, 6), Entry(s, -1, 7)};
    gssu.head.pairs = {Entry(s, 3), Entry(s, 4)};
    s.gssus = {cHairpin{}, gssu};
    s.pairs.push_back(Entry(s, 2, 5));

    const cRNAStructure piece = MakeGssuPiece(s, 1);
    EXPECT_EQ(piece.name, "src1");
    ASSERT_EQ(piece.ntResidues.size(), 1u);
    ASSERT_EQ(piece.ntResidues[0].size(), 1u);
    ASSERT_EQ(piece.models.size(), 1u);
    ASSERT_EQ(piece.models[0].size(), 1u);
    EXPECT_TRUE(piece.pairs.empty());
    EXPECT_TRUE(piece.pairsByChain.empty());

    // Chain order: stem firsts from the last entry to the first (P1, P2, a), head, stem seconds.
    const std::vector<double> sourceX = {3, 6, 0, 9, 12, 15, 18, 21};
    const auto& reps = piece.ntResidues[0][0];
    ASSERT_EQ(reps.size(), sourceX.size());
    ASSERT_EQ(piece.models[0][0].size(), 2 * sourceX.size());
    ASSERT_EQ(piece.chainResidueNames.size(), 1u);
    EXPECT_EQ(piece.chainResidueNames[0].size(), sourceX.size());
    for (std::size_t i = 0; i < reps.size(); ++i) {
        EXPECT_EQ(reps[i].coords.x, sourceX[i]);
        EXPECT_EQ(reps[i].coords.y, 0.0);  // never the chain B residue of the same number
        EXPECT_EQ(reps[i].residueNumber, std::to_string(i + 1));
        EXPECT_EQ(reps[i].chainId, 'A');
        for (int a = 0; a < 2; ++a) {
            const tPdbAtom& atom = piece.models[0][0][2 * i + a];
            EXPECT_EQ(atom.residueNumber, std::to_string(i + 1));
            EXPECT_EQ(atom.coords.x, sourceX[i]);
            EXPECT_EQ(atom.coords.y, 0.0);
        }
    }
    ASSERT_EQ(piece.gssus.size(), 1u);
    const cHairpin& g = piece.gssus[0];
    EXPECT_EQ(StemIndices(g), (std::vector<std::pair<int, int>>{{2, -1}, {1, 5}, {0, 6}, {-1, 7}}));
    EXPECT_EQ(g.head.pairs[0].first.residueIndex, 3);
    EXPECT_EQ(g.head.pairs[1].first.number, "5");
    EXPECT_EQ(g.stem.pairs[1].first.number, "2");
    EXPECT_EQ(g.stem.pairs[1].first.chainIndex, 0);
    EXPECT_EQ(g.stem.pairs[1].pairType, "-----");
    EXPECT_EQ(g.stem.pairs[0].second.chainIndex, -1);
}

// Two hairpins of the same shape: stem (1,5), (0,6), head 2 3 4; Q lies 2 A above P.
struct HairpinPair {
    cRNAStructure p = Piece("P", 7, 0.0, "A", {{1, 5}, {0, 6}}, {2, 3, 4});
    cRNAStructure q = Piece("Q", 7, 2.0, "G", {{1, 5}, {0, 6}}, {2, 3, 4});
};

TEST(MergeResidues, AlternatingTakesEvenPositionsFromTheSecondCopyAndMovesThemToTheMidpoint) {
    HairpinPair h;
    ::testing::internal::CaptureStdout();
    const cRNAStructure merged = MergeResidues(h.p, h.q, ALTERNATING, 3, 4);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    EXPECT_EQ(merged.name, "PQ3_4");
    // Part 0 positions 1, 0; head positions 0, 1, 2; part 2 positions 0, 1.
    EXPECT_EQ(Bases(merged), (std::vector<std::string>{"A", "G", "G", "A", "G", "G", "A"}));
    const auto& reps = merged.ntResidues[0][0];
    const auto& atoms = merged.models[0][0];
    ASSERT_EQ(atoms.size(), 14u);
    for (std::size_t i = 0; i < reps.size(); ++i) {
        EXPECT_EQ(reps[i].coords, (t3DCoords{3.0 * i, 1.0, 0.0})) << i;
        EXPECT_EQ(reps[i].residueNumber, std::to_string(i + 1));
        EXPECT_EQ(atoms[2 * i].coords, (t3DCoords{3.0 * i, 1.0, 1.0})) << "the whole residue moves";
        EXPECT_EQ(atoms[2 * i].residueNumber, std::to_string(i + 1));
    }
    ASSERT_EQ(merged.gssus.size(), 1u);
    EXPECT_EQ(StemIndices(merged.gssus[0]), (std::vector<std::pair<int, int>>{{1, 5}, {0, 6}}));
    ASSERT_EQ(merged.gssus[0].head.pairs.size(), 3u);
    EXPECT_EQ(merged.gssus[0].head.pairs[2].first.residueIndex, 4);
}

TEST(MergeResidues, PatternTakesTheFirstCopyAndPrintsNothing) {
    HairpinPair h;
    ::testing::internal::CaptureStdout();
    const cRNAStructure merged = MergeResidues(h.p, h.q, PATTERN, 0, 0);
    // The mark of a PATTERN merge is told by the merge of the structures (see merge_test).
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Bases(merged), std::vector<std::string>(7, "A"));
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(merged.ntResidues[0][0][i].coords.y, 1.0);
}

TEST(MergeResidues, ALongerHeadOfTheSecondCopyExchangesTheCopiesUntilTheStemExchangesBack) {
    HairpinPair h;
    const cRNAStructure q = Piece("Q", 8, 2.0, "G", {{1, 6}, {0, 7}}, {2, 3, 4, 5});
    ::testing::internal::CaptureStdout();
    const cRNAStructure merged = MergeResidues(h.p, q, PATTERN, 0, 0);
    ::testing::internal::GetCapturedStdout();
    // Part 0 from P; the head (4 against 3) exchanges, PATTERN keeps the copy that was first
    // (P, now the second); part 2 has equal stems, so the exchange stays and P-role is Q.
    EXPECT_EQ(Bases(merged), (std::vector<std::string>{"A", "A", "A", "A", "A", "A", "G", "G"}));
    // Head positions 0..3 of Q map to P's head 0, 1, 1, 2 (P residues 2, 3, 3, 4).
    const auto& reps = merged.ntResidues[0][0];
    const double qx[] = {6, 9, 12, 15};
    const double px[] = {6, 9, 9, 12};
    for (int v = 0; v < 4; ++v) EXPECT_EQ(reps[2 + v].coords.x, (qx[v] + px[v]) / 2) << v;
}

TEST(MergeResidues, AnUnmatchedResidueFacingAPairedGapIsSkippedAtOddPositions) {
    // P: stem (p1,p2), (p0,p3), head h.  Q: stem (q1,q2), (-,q3), head h.
    const cRNAStructure p = Piece("P", 5, 0.0, "A", {{1, 3}, {0, 4}}, {2});
    const cRNAStructure q = Piece("Q", 4, 2.0, "G", {{0, 2}, {-1, 3}}, {1});
    const cRNAStructure merged = MergeResidues(p, q, ALTERNATING, 0, 0);
    // p0 is skipped (odd position, Q's partner q3 present): an empty stem entry in its place;
    // p3 wins against q3 because only p3 has a partner.
    EXPECT_EQ(Bases(merged), (std::vector<std::string>{"G", "G", "G", "A"}));
    EXPECT_EQ(StemIndices(merged.gssus[0]), (std::vector<std::pair<int, int>>{{0, 2}, {-1, 3}}));
}

TEST(MergeResidues, AOneSidedResidueMovesByTheLastShiftTowardsTheMiddle) {
    // P: stem (p1,p2), (p0,-), head h.  Q: stem (q1,q2), (q0,q3), head h.
    const cRNAStructure p = Piece("P", 4, 0.0, "A", {{1, 3}, {0, -1}}, {2});
    const cRNAStructure q = Piece("Q", 5, 2.0, "G", {{1, 3}, {0, 4}}, {2});
    for (tMergeOrder order : {ALTERNATING, PATTERN}) {
        ::testing::internal::CaptureStdout();
        const cRNAStructure merged = MergeResidues(p, q, order, 0, 0);
        ::testing::internal::GetCapturedStdout();
        // The last residue is q3, taken alone at odd position 1 of part 2, moved by the shift of
        // the pair before it with the sign of its side: halfway down to P in either order.
        const tPdbAtom& last = merged.ntResidues[0][0].back();
        EXPECT_EQ(last.residueName, "G") << order;
        EXPECT_EQ(last.coords, (t3DCoords{12.0, 1.0, 0.0})) << order;
        EXPECT_EQ(merged.models[0][0].back().coords, (t3DCoords{12.0, 1.0, 0.0})) << order;
        EXPECT_EQ(merged.ntResidues[0][0].size(), 5u);
    }
}

TEST(MergeResidues, ACopyWithoutGssuYieldsTheOther) {
    HairpinPair h;
    cRNAStructure empty = MakeStructure(Chain(2, 9.0, "U"), "E");
    for (const auto& [a, b, expected] : {std::tuple{&empty, &h.q, &h.q}, std::tuple{&h.p, &empty, &h.p}}) {
        const cRNAStructure merged = MergeResidues(*a, *b, ALTERNATING, 0, 0);
        EXPECT_EQ(merged.name, expected->name);
        EXPECT_EQ(merged.ntResidues, expected->ntResidues);
        EXPECT_EQ(merged.models, expected->models);
        EXPECT_EQ(merged.gssus, expected->gssus);
    }
}

TEST(AppendPiece, ContinuesNumberingAndIndicesInOneChain) {
    HairpinPair h;
    cRNAStructure s = MakeGssuPiece(h.p, 0);
    const cRNAStructure small = MakeGssuPiece(Piece("S", 3, 7.0, "U", {{0, 2}}, {1}), 0);
    AppendPiece(s, small);
    AppendPiece(s, small);

    ASSERT_EQ(s.ntResidues[0].size(), 1u);
    const auto& reps = s.ntResidues[0][0];
    ASSERT_EQ(reps.size(), 13u);
    ASSERT_EQ(s.models[0][0].size(), 26u);
    EXPECT_EQ(s.chainResidueNames[0].size(), 13u);
    for (std::size_t i = 0; i < reps.size(); ++i) {
        EXPECT_EQ(reps[i].residueNumber, std::to_string(i + 1));
        EXPECT_EQ(s.models[0][0][2 * i + 1].residueNumber, std::to_string(i + 1));
    }
    EXPECT_EQ(s.name, "P0");
    ASSERT_EQ(s.gssus.size(), 3u);
    EXPECT_EQ(StemIndices(s.gssus[1]), (std::vector<std::pair<int, int>>{{7, 9}}));
    EXPECT_EQ(StemIndices(s.gssus[2]), (std::vector<std::pair<int, int>>{{10, 12}}));
    EXPECT_EQ(s.gssus[2].head.pairs[0].first.number, "12");
    EXPECT_EQ(s.gssus[2].stem.pairs[0].second.chainIndex, 0);
    EXPECT_EQ(reps[11].coords, (t3DCoords{3.0, 7.0, 0.0}));
}

}  // namespace
}  // namespace zelvanor

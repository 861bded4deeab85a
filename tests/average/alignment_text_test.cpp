#include "average/alignment_text.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/structure_builder.hpp"

namespace zelvanor {
namespace {

struct tResidue {
    std::string name;
    t3DCoords at;
};

// A structure whose representative atoms are the given residues, in one chain.
std::unique_ptr<cRNAStructure> MakeStructure(const std::vector<tResidue>& residues) {
    std::vector<testing_support::tResidueSpec> described;
    for (const tResidue& r : residues) described.push_back({'A', "", r.name, r.at});
    return std::make_unique<cRNAStructure>(testing_support::MakeStructure(described));
}

cStructureSet MakeSet(const std::vector<std::vector<tResidue>>& inputs) {
    cStructureSet set;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        set.structures.push_back(MakeStructure(inputs[i]));
        set.names.push_back("in" + std::to_string(i));
    }
    set.count = static_cast<int>(inputs.size());
    return set;
}

// Every input left where it is: identity superpositions.
MAResult Unmoved(std::size_t inputs) {
    MAResult result;
    tSuperpositionResult identity;
    identity.rotation = IdentityMatrix();
    result.superpositions.assign(inputs, identity);
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Cells(const std::vector<std::string>& names) {
    std::string line;
    for (const std::string& name : names) line += name.empty() ? std::string(6, ' ') : AlignmentCell(name);
    return line;
}

const t3DCoords kOrigin{0, 0, 0};
t3DCoords At(double x) { return {x, 0, 0}; }

TEST(AlignmentCell, RightAlignsTheTrimmedNameInFiveCharactersAndABlank) {
    EXPECT_EQ(AlignmentCell("C"), "    C ");
    EXPECT_EQ(AlignmentCell(" G "), "    G ");
    EXPECT_EQ(AlignmentCell("PSU"), "  PSU ");
    EXPECT_EQ(AlignmentCell("ABCDEFG"), "ABCDEFG ");
}

TEST(BuildAlignmentText, ThresholdOfZeroOrLessGivesEmptyText) {
    const cStructureSet set = MakeSet({{{"G", kOrigin}}, {{"C", kOrigin}}});
    const std::vector<std::vector<int>> alIxs = {{0}, {0}};
    EXPECT_EQ(BuildAlignmentText(set, alIxs, 0, 0.0, Unmoved(2)), "");
    EXPECT_EQ(BuildAlignmentText(set, alIxs, 0, -1.0, Unmoved(2)), "");
}

TEST(BuildAlignmentText, ResiduesNearDistinctAverageResiduesShareColumns) {
    const cStructureSet set = MakeSet({{{"G", At(0)}, {"A", At(10)}, {"C", At(20)}},
                                       {{"G", At(0)}, {"U", At(10)}, {"C", At(20)}},
                                       {{"A", At(0)}, {"A", At(10)}, {"G", At(20)}}});
    const std::vector<std::vector<int>> alIxs = {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
    const std::string text = BuildAlignmentText(set, alIxs, 0, 4.0, Unmoved(3));
    EXPECT_EQ(text, "    G     A     C \n    G     U     C \n    A     A     G \n");
}

TEST(BuildAlignmentText, ThreeInputsFourColumnsGiveLinesOfTwentyFourCharacters) {
    std::vector<tResidue> four = {{"G", At(0)}, {"G", At(10)}, {"C", At(20)}, {"C", At(30)}};
    const cStructureSet set = MakeSet({four, four, four});
    const std::vector<std::vector<int>> alIxs = {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}};
    const std::string text = BuildAlignmentText(set, alIxs, 0, 4.0, Unmoved(3));
    EXPECT_EQ(text.size(), 3u * 25u);
    for (const std::string& line : Lines(text)) EXPECT_EQ(line.size(), 24u);
}

TEST(BuildAlignmentText, ResidueFarFromTheAverageStandsBeforeTheNextPlacedResidue) {
    // Input 1's second residue lies near nothing: it gets a column of its own just before
    // input 1's next placed residue.
    const cStructureSet set = MakeSet({{{"G", At(0)}, {"A", At(10)}, {"C", At(20)}},
                                       {{"G", At(0)}, {"U", At(50)}, {"A", At(10)}, {"C", At(20)}}});
    const std::vector<std::vector<int>> alIxs = {{0, 1, 2}, {0, -1, 1, 2}};
    const auto lines = Lines(BuildAlignmentText(set, alIxs, 0, 4.0, Unmoved(2)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Cells({"G", "", "A", "C"}));
    EXPECT_EQ(lines[1], Cells({"G", "U", "A", "C"}));
}

TEST(BuildAlignmentText, InputFarFromTheAverageGetsALineOfGaps) {
    const cStructureSet set = MakeSet({{{"G", At(0)}, {"A", At(10)}},
                                       {{"G", At(0)}, {"A", At(10)}},
                                       {{"C", At(100)}, {"C", At(110)}}});
    const std::vector<std::vector<int>> alIxs = {{0, 1}, {0, 1}, {-1, -1}};
    const auto lines = Lines(BuildAlignmentText(set, alIxs, 0, 4.0, Unmoved(3)));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], Cells({"G", "A"}));
    EXPECT_EQ(lines[2], std::string(12, ' '));
}

// Reference A = {G, X, C}, other B = {G, Y, C}: both middle residues are far from the average,
// each gets a sparse column, and the two neighbouring sparse columns merge when their residues
// lie within the threshold in the average's frame.
struct tSparsePairCase {
    const char* label;
    t3DCoords bMiddle;        // where B's middle residue lies in B's own frame
    t3DCoords bTranslation;   // B's superposition onto the average
    bool merged;
};

class SparseNeighbours : public ::testing::TestWithParam<tSparsePairCase> {};

TEST_P(SparseNeighbours, MergeOnlyWithinTheThresholdInTheAveragesFrame) {
    const tSparsePairCase& c = GetParam();
    const cStructureSet set = MakeSet({{{"G", At(0)}, {"X", {5, 5, 0}}, {"C", At(20)}},
                                       {{"G", At(0)}, {"Y", c.bMiddle}, {"C", At(20)}}});
    const std::vector<std::vector<int>> alIxs = {{0, -1, 1}, {0, -1, 1}};
    MAResult placement = Unmoved(2);
    placement.superpositions[1].translation = c.bTranslation;
    const auto lines = Lines(BuildAlignmentText(set, alIxs, 0, 4.0, placement));
    ASSERT_EQ(lines.size(), 2u);
    if (c.merged) {
        EXPECT_EQ(lines[0], Cells({"G", "X", "C"}));
        EXPECT_EQ(lines[1], Cells({"G", "Y", "C"}));
    } else {
        EXPECT_EQ(lines[0], Cells({"G", "X", "", "C"}));
        EXPECT_EQ(lines[1], Cells({"G", "", "Y", "C"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SparseNeighbours,
    ::testing::Values(tSparsePairCase{"near", {6, 7, 0}, {0, 0, 0}, true},
                      tSparsePairCase{"exactlyAtThreshold", {5, 9, 0}, {0, 0, 0}, true},
                      tSparsePairCase{"far", {5, 9.5, 0}, {0, 0, 0}, false},
                      tSparsePairCase{"nearOnlyAfterMoving", {105, 5, 0}, {-100, 0, 0}, true},
                      tSparsePairCase{"farOnlyAfterMoving", {5, 5, 0}, {0, 0, 30}, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BuildAlignmentText, ColumnsOfOneInputNeverMergeHoweverClose) {
    const cStructureSet set = MakeSet({{{"G", At(0)}, {"A", {5, 5, 0}}, {"U", {5, 5, 0.5}}, {"C", At(20)}},
                                       {{"G", At(0)}, {"C", At(20)}}});
    const std::vector<std::vector<int>> alIxs = {{0, -1, -1, 1}, {0, 1}};
    const auto lines = Lines(BuildAlignmentText(set, alIxs, 0, 4.0, Unmoved(2)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Cells({"G", "A", "U", "C"}));
    EXPECT_EQ(lines[1], Cells({"G", "", "", "C"}));
}

TEST(BuildAlignmentText, FirstFormedClusterEndsRightmost) {
    // Sparse run: A's "A" near B's "Y", A's "U" far from "Y". Examined from the last column, the
    // first cluster takes Y and then A; U forms the second cluster and is placed to its left.
    const cStructureSet set = MakeSet({{{"G", At(0)}, {"A", {5, 5, 0}}, {"U", {5, 15, 0}}, {"C", At(20)}},
                                       {{"G", At(0)}, {"Y", {5, 6, 0}}, {"C", At(20)}}});
    const std::vector<std::vector<int>> alIxs = {{0, -1, -1, 1}, {0, -1, 1}};
    const auto lines = Lines(BuildAlignmentText(set, alIxs, 0, 4.0, Unmoved(2)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Cells({"G", "U", "A", "C"}));
    EXPECT_EQ(lines[1], Cells({"G", "", "Y", "C"}));
}

TEST(BuildAlignmentText, OutOfOrderResiduesAreNotPlacedTwice) {
    // Input 1 meets the reference in reverse order; written literally, the skipped residues
    // before its first column would be inserted although they already stand later in the line.
    const cStructureSet set = MakeSet({{{"G", At(0)}, {"A", At(10)}, {"C", At(20)}},
                                       {{"R0", At(20)}, {"R1", At(10)}, {"R2", At(0)}}});
    const std::vector<std::vector<int>> alIxs = {{0, 1, 2}, {2, 1, 0}};
    const auto lines = Lines(BuildAlignmentText(set, alIxs, 0, 4.0, Unmoved(2)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Cells({"G", "A", "C"}));
    EXPECT_EQ(lines[1], Cells({"R2", "R1", "R0"}));
}

TEST(BuildAlignmentText, OutOfOrderWithAnUnplacedResidueInsertsOnlyThatOne) {
    const cStructureSet set = MakeSet({{{"G", At(0)}, {"A", At(10)}, {"C", At(20)}},
                                       {{"R0", At(20)}, {"R1", At(70)}, {"R2", At(0)}, {"R3", At(90)}}});
    const std::vector<std::vector<int>> alIxs = {{0, 1, 2}, {2, -1, 0, -1}};
    const auto lines = Lines(BuildAlignmentText(set, alIxs, 0, 4.0, Unmoved(2)));
    ASSERT_EQ(lines.size(), 2u);
    // R1 goes before R2's column (the first column met); R3, after the last placed residue, is left out.
    EXPECT_EQ(lines[0], Cells({"", "G", "A", "C"}));
    EXPECT_EQ(lines[1], Cells({"R1", "R2", "", "R0"}));
}

TEST(BuildAlignmentText, EachAverageResidueTakesTheFirstUnusedResidueOfOtherInputs) {
    const cStructureSet set = MakeSet({{{"G", At(0)}, {"A", At(1)}, {"C", At(20)}},
                                       {{"R0", At(0)}, {"R1", At(1)}, {"R2", At(20)}},
                                       {{"S0", At(0)}, {"S1", At(20)}}});
    const std::vector<std::vector<int>> alIxs = {{0, 0, 1}, {0, 0, 1}, {0, 1}};
    const auto lines = Lines(BuildAlignmentText(set, alIxs, 0, 4.0, Unmoved(3)));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], Cells({"G", "A", "C"}));
    EXPECT_EQ(lines[1], Cells({"R0", "R1", "R2"}));
    EXPECT_EQ(lines[2], Cells({"S0", "", "S1"}));
}

TEST(BuildAlignmentText, ColumnsFollowTheChosenReference) {
    // With input 1 as the reference, input 0's residue near average residue 5 is not a column
    // of its own from step 1.
    const cStructureSet set = MakeSet({{{"G", At(0)}, {"A", At(30)}, {"C", At(10)}},
                                       {{"G", At(0)}, {"C", At(10)}}});
    const std::vector<std::vector<int>> alIxs = {{0, 5, 1}, {0, 1}};
    const auto lines = Lines(BuildAlignmentText(set, alIxs, 1, 4.0, Unmoved(2)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Cells({"G", "A", "C"}));
    EXPECT_EQ(lines[1], Cells({"G", "", "C"}));
}

TEST(BuildAlignmentText, TableLongerThanTheStructureIsRejectedWithoutReadingPastIt) {
    const cStructureSet set = MakeSet({{{"G", At(0)}}, {{"C", At(0)}}});
    const std::vector<std::vector<int>> alIxs = {{0, 1, 2}, {0}};
    EXPECT_THROW(BuildAlignmentText(set, alIxs, 0, 4.0, Unmoved(2)), std::logic_error);
    EXPECT_THROW(BuildAlignmentText(set, {{0}, {0}}, 2, 4.0, Unmoved(2)), std::logic_error);
}

}  // namespace
}  // namespace zelvanor

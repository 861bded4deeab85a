#include "average/merge.hpp"

#include <sstream>

#include <gtest/gtest.h>

#include "average/merge_residues.hpp"
#include "average/builder_settings.hpp"
#include "../support/example_sets.hpp"
#include "report/average_console.hpp"
#include "base/message_error.hpp"
#include "../support/structure_builder.hpp"

namespace zelvanor {
namespace {

class MergeJobOnRp21 : public testing_support::cLoadedListTest<testing_support::kRp21> {
protected:
    static const cRNAStructure& S(int i) { return set_->Structure(i); }
};

// The texts the average task shows for what a merge tells its observer.
struct tMergeConsole {
    std::ostringstream out;
    std::ostringstream err;
    cAverageConsole console{out, err, STANDARD};
};

void ExpectSameResidues(const cRNAStructure& got, const cRNAStructure& expected) {
    EXPECT_EQ(got.models, expected.models);
    EXPECT_EQ(got.ntResidues, expected.ntResidues);
    EXPECT_EQ(got.gssus, expected.gssus);
}

TEST_F(MergeJobOnRp21, AStructureMergedWithItsCopyIsACopyOfIt) {
    const cRNAStructure copy = S(2);
    tComparisonJob job(&S(2), &copy, "2", "copy", tDravexParameters{}, false);
    int count = 3;
    double sum = 1.5;
    tMergeConsole shown;
    ::testing::internal::CaptureStdout();
    const cRNAStructure merged = MergeJob(job, tBuilderSettings{}, 0.6, count, sum, shown.console);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "the merge itself prints nothing";
    EXPECT_TRUE(job.computed);
    ASSERT_LT(job.best.score, 1e-10);
    EXPECT_EQ(shown.out.str(), "no need to compute\n");
    ExpectSameResidues(merged, S(2));
    EXPECT_EQ(merged.name, S(2).name);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(sum, 1.5 + job.best.score);
}

// Golden: the first merge of the standard builder on rp21 joins inputs 3 and 4 over the GSSU
// pairs (0,1), merged into 19 residues, and (1,2), kept from A because its distance exceeds
// diverMean times the level: 2 GSSUs and 49 residues.
TEST_F(MergeJobOnRp21, MergesPairedGssusAndKeepsDistantOnesFromA) {
    tComparisonJob job(&S(3), &S(4), "3", "4", tDravexParameters{}, true);
    ASSERT_EQ(job.chainPairs, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    int count = 0;
    double sum = 0.0;
    const double level = 0.6324369734341622;
    tMergeConsole shown;
    const cRNAStructure merged = MergeJob(job, tBuilderSettings{}, level, count, sum, shown.console);
    EXPECT_EQ(shown.out.str(), "") << "no marks in alternating order";
    EXPECT_EQ(count, 1);
    EXPECT_EQ(sum, job.best.score);
    ASSERT_EQ(merged.gssus.size(), 2u);
    ASSERT_EQ(merged.ntResidues.size(), 1u);
    ASSERT_EQ(merged.ntResidues[0].size(), 1u);
    const auto& reps = merged.ntResidues[0][0];
    EXPECT_EQ(reps.size(), 49u);
    for (std::size_t i = 0; i < reps.size(); ++i) EXPECT_EQ(reps[i].residueNumber, std::to_string(i + 1));

    // GSSU 1 of A is kept: its residues equal A's piece, appended after the 19 merged ones.
    const cRNAStructure kept = MakeGssuPiece(S(3), 1);
    ASSERT_EQ(reps.size(), 19 + kept.ntResidues[0][0].size());
    for (std::size_t i = 0; i < kept.ntResidues[0][0].size(); ++i)
        EXPECT_EQ(reps[19 + i].coords, kept.ntResidues[0][0][i].coords) << i;
    EXPECT_EQ(merged.gssus[1].stem.pairs.size(), kept.gssus[0].stem.pairs.size());

    // In PATTERN order the one GSSU pair that is merged is marked once.
    tBuilderSettings pattern;
    pattern.mergeOrder = PATTERN;
    tMergeConsole patternShown;
    MergeJob(job, pattern, level, count, sum, patternShown.console);
    EXPECT_EQ(patternShown.out.str(), "PM");
}

TEST_F(MergeJobOnRp21, WithALevelOfZeroEveryGssuOfAIsKeptAndRenumbered) {
    tComparisonJob job(&S(0), &S(1), "0", "1", tDravexParameters{}, true);
    int count = 0;
    double sum = 0.0;
    cBuildObserver silent;
    const cRNAStructure merged = MergeJob(job, tBuilderSettings{}, 0.0, count, sum, silent);

    cRNAStructure expected = MakeGssuPiece(S(0), 0);
    for (int g = 1; g < static_cast<int>(S(0).gssus.size()); ++g) AppendPiece(expected, MakeGssuPiece(S(0), g));
    ExpectSameResidues(merged, expected);
}

TEST(MergeJob, AnErrorInAStructureOperationLeavesTheMerge) {
    // A stored pair whose B-side GSSU names a chain the structure does not have.
    std::vector<testing_support::tResidueSpec> residues;
    for (int i = 0; i < 5; ++i) residues.push_back({'A', std::to_string(i + 1), "C", {3.0 * i, 0.0, 0.0}});
    cRNAStructure a = testing_support::MakeStructure(residues, "a");
    cHairpin gssu;
    gssu.stem.pairs = {testing_support::Entry(a, 1, 3), testing_support::Entry(a, 0, 4)};
    gssu.head.pairs = {testing_support::Entry(a, 2)};
    a.gssus = {gssu};
    cRNAStructure b = a;
    b.gssus[0].head.pairs[0].first.chainIndex = 5;

    tComparisonJob job(&a, &b, "a", "b", tDravexParameters{}, false);
    job.computed = true;
    job.best.score = 1.0;
    job.chainPairs = {{0, 0}};
    int count = 0;
    double sum = 0.0;
    try {
        cBuildObserver silent;
        MergeJob(job, tBuilderSettings{}, 10.0, count, sum, silent);
        ADD_FAILURE() << "no error";
    } catch (const cMessageError& error) {
        EXPECT_STREQ(error.what(), "Chain index out of bounds.");
    }
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace zelvanor

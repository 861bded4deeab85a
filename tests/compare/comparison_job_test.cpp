/*
 * Checks the job object that wraps one structure comparison and keeps the results of its chain
 * pairs in a map. A job runs either through Compute or straight from its constructor when the last
 * argument is true. It then holds the best result, a chain list with repeats removed, and cells
 * that can be looked up by GSSU index pair. The tests also fix what a lookup miss returns and how
 * copying and assignment treat the map, which depends on whether the source was computed.
 */
#include "compare/comparison_job.hpp"

#include <gtest/gtest.h>

#include "compare/compare_structures.hpp"
#include "compare/gssu_match.hpp"
#include "../support/hairpin_fixtures.hpp"

namespace zelvanor {
namespace {

using namespace zelvanor::testing_support;

using tPairs = std::vector<std::pair<int, int>>;

// Builds a result recognisable by its score alone, used to tell which job a map entry came from.
tSuperpositionResult Marked(double score) {
    tSuperpositionResult r;
    r.score = score;
    return r;
}

class ComparisonJob : public ::testing::Test {
protected:
    // Jobs keep pointers to these structures, so the structures must outlive them. Each test gets
    // a fresh fixture object.
    cRNAStructure first = TwoHairpins(0, 0);
    cRNAStructure reversed = TwoHairpins(2, 3, true, true);
};

TEST_F(ComparisonJob, ComputeKeepsOnePairPerFirstGssuAndTheirOwnCells) {
    tComparisonJob job(&first, &reversed, "one", "two", tDravexParameters{}, false);
    EXPECT_FALSE(job.computed);
    EXPECT_EQ(job.gssuCount1, 2);
    EXPECT_EQ(job.gssuCount2, 2);
    EXPECT_EQ(job.best.score, kNoScore);
    job.Compute();
    EXPECT_TRUE(job.computed);
    const tSuperpositionResult direct = CompareStructures(first, reversed, tDravexParameters{}, false);
    EXPECT_EQ(job.best.score, direct.score);
    // The chain (0,1) (0,1) (1,0) gives one pair per first index.
    EXPECT_EQ(job.chainPairs, (tPairs{{0, 1}, {1, 0}}));
    const tSuperpositionResult cell01 =
        CompareGssuPair(first, first.gssus[0], reversed, reversed.gssus[1], tDravexParameters{}, kNoScore);
    const tSuperpositionResult cell10 =
        CompareGssuPair(first, first.gssus[1], reversed, reversed.gssus[0], tDravexParameters{}, kNoScore);
    // If the two scores were equal, a cell overwritten by the other's mirror could go unnoticed
    // below.
    ASSERT_NE(cell01.score, cell10.score);
    // (0,1) and (1,0) are both chain pairs: neither is overwritten by the other's mirror.
    EXPECT_EQ(job.GetPairResult(0, 1), cell01);
    EXPECT_EQ(job.GetPairResult(1, 0), cell10);
    EXPECT_EQ(job.pairResults.size(), 2u);
    EXPECT_EQ(job.Score(), direct.score);
}

TEST_F(ComparisonJob, MirrorsAreStoredForPairsThatAreNotChainPairs) {
    cRNAStructure second = TwoHairpins(2, 3);
    // Only the former GSSU 1 remains and now has index 0, so the match for first's GSSU 1 is the
    // pair (1,0).
    second.gssus = {second.gssus[1]};
    tComparisonJob job(&first, &second, "one", "two", tDravexParameters{}, true);
    EXPECT_TRUE(job.computed);
    // Pass 1 only repeats the seed and ties, so pass 0's chain stays.
    EXPECT_EQ(job.best.alignedGssus, (tPairs{{1, 0}}));
    EXPECT_EQ(job.chainPairs, (tPairs{{1, 0}}));
    const tSuperpositionResult cell =
        CompareGssuPair(first, first.gssus[1], second, second.gssus[0], tDravexParameters{}, kNoScore);
    EXPECT_EQ(job.GetPairResult(1, 0), cell);
    // The one chain pair is stored under its own key and under the swapped key, which makes two
    // entries. Key (0,1) is purely a mirror, as second has no GSSU 1.
    EXPECT_EQ(job.GetPairResult(0, 1), cell);
    EXPECT_EQ(job.pairResults.size(), 2u);
}

TEST_F(ComparisonJob, MissingKeyGivesInitialResultWithoutInserting) {
    tComparisonJob job(&first, &reversed, "one", "two", tDravexParameters{}, true);
    // Taken before the lookup, so that an insertion, as a map's operator[] would make, shows as a
    // changed size.
    const std::size_t size = job.pairResults.size();
    // The chain here is (0,1) (1,0), so neither a chain pair nor a mirror fills (0,0).
    const tSuperpositionResult missing = job.GetPairResult(0, 0);
    EXPECT_EQ(missing, tSuperpositionResult{});
    EXPECT_EQ(missing.score, kNoScore);
    EXPECT_EQ(job.pairResults.size(), size);
}

TEST_F(ComparisonJob, FirstStructureWithoutGssusStaysUncomputed) {
    cRNAStructure none = TwoHairpins(0, 0);
    none.gssus.clear();
    tComparisonJob job(&none, &reversed, "one", "two", tDravexParameters{}, false);
    job.Compute();
    // Compute returns without setting the flag when the first structure has no GSSUs, so calling
    // it does not guarantee a computed job.
    EXPECT_FALSE(job.computed);
    EXPECT_EQ(job.best, tSuperpositionResult{});
    EXPECT_TRUE(job.chainPairs.empty());
    EXPECT_EQ(job.Score(), kNoScore);
    // With GSSUs only in the first structure the job is computed and finds nothing.
    tComparisonJob backwards(&reversed, &none, "two", "one", tDravexParameters{}, true);
    // A computed job can therefore still have no score; callers must test the score as well as the
    // flag.
    EXPECT_TRUE(backwards.computed);
    EXPECT_EQ(backwards.best.score, kNoScore);
}

TEST_F(ComparisonJob, CopiesCarryPairResultsOnlyFromComputedJobs) {
    tComparisonJob uncomputed(&first, &reversed, "one", "two", tDravexParameters{}, false);
    // Key (5,5) lies outside a two by two comparison, so the entry can only come from this line.
    uncomputed.pairResults[{5, 5}] = Marked(5.0);
    uncomputed.chainPairs = {{5, 5}};
    const tComparisonJob copied(uncomputed);
    // The map is dropped because the source was not computed, while the chain list, names and
    // structure pointers are copied.
    EXPECT_TRUE(copied.pairResults.empty());
    EXPECT_EQ(copied.chainPairs, uncomputed.chainPairs);
    EXPECT_EQ(copied.name1, "one");
    EXPECT_EQ(copied.first, &first);

    tComparisonJob target(&reversed, &first, "x", "y", tDravexParameters{}, false);
    target.pairResults[{7, 7}] = Marked(7.0);
    target = uncomputed;  // keeps the map it had
    EXPECT_EQ(target.name1, "one");
    // Assignment from an uncomputed job replaces the other fields but leaves the target's own map,
    // so the entry at (7,7) survives.
    EXPECT_EQ(target.pairResults.size(), 1u);
    EXPECT_EQ(target.GetPairResult(7, 7).score, 7.0);

    tComparisonJob computed(&first, &reversed, "one", "two", tDravexParameters{}, true);
    computed.pairResults[{3, 3}] = Marked(3.0);
    const tComparisonJob copiedComputed(computed);
    EXPECT_EQ(copiedComputed.pairResults, computed.pairResults);
    EXPECT_TRUE(copiedComputed.computed);
    EXPECT_EQ(copiedComputed.best, computed.best);
    target = computed;  // replaces the map
    EXPECT_EQ(target.pairResults, computed.pairResults);
    // The old entry is gone, which shows that the map was replaced and not merged.
    EXPECT_EQ(target.GetPairResult(7, 7).score, kNoScore);
    EXPECT_TRUE(target.computed);
}

}  // namespace
}  // namespace zelvanor

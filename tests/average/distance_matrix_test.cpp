/*
 * Checks the trimmed mean of GSSU distances and the distance matrix that holds one comparison job
 * for each ordered pair of structures. The plain sets used here give the comparisons nothing to
 * work on, so SetDistances writes scores into the jobs by hand and recomputes the ranks, which
 * Ranks then reads back. The matrix tests follow its life: construction, ranking, removal,
 * addition, and an addition that fails. Since jobs point at the matrix's own working structures,
 * many checks compare addresses and not just contents. The thread limit outlives a matrix, so the
 * test that changes it sets it back at its end.
 */
#include "average/distance_matrix.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parallel_for.hpp"
#include "compare/parameters.hpp"
#include "../support/plain_set.hpp"

namespace zelvanor {
namespace {

using testing_support::PlainSet;

// Averages the half-open range [lo, hi), which must not be empty or the result is 0/0. The caller
// compares the result exactly, and floating-point sums depend on the order of addition, so the
// values are added in ascending order.
double MeanOf(const std::vector<double>& sorted, std::size_t lo, std::size_t hi) {
    double sum = 0.0;
    for (std::size_t k = lo; k < hi; ++k) sum += sorted[k];
    return sum / static_cast<double>(hi - lo);
}

// The bounds follow from rounding N * (1 - 0.9) and N * 0.9. With N = 10 they are 1 and 9, so the
// smallest and the largest value drop out and eight are averaged.
TEST(GssuDistanceLevel, TrimsByRoundedTenths) {
    // The fixed seed gives the same shuffles on every run, so a failure can be repeated.
    std::mt19937 random(7);
    struct Case {
        std::size_t count, lo, hi;
    } cases[] = {
        {10, 1, 9},  // the documented example
        {1, 0, 1},
        // 5 * (1 - 0.9) lies just below 0.5, so nothing is trimmed at the low end; 4.5 rounds up.
        {5, 0, 5},
        // 25 * (1 - 0.9) lies just below 2.5; 22.5 rounds away from zero.
        {25, 2, 23},
        {100, 10, 90},
    };
    for (const Case& c : cases) {
        std::vector<double> values(c.count);
        // The formula rises strictly with k (0.33, 0.75, 2.2, ...), so the copy taken before the
        // shuffle is already in sorted order.
        for (std::size_t k = 0; k < c.count; ++k) values[k] = 0.5 * static_cast<double>(k * k) + 1.0 / (k + 3);
        std::vector<double> sorted = values;
        std::shuffle(values.begin(), values.end(), random);
        EXPECT_EQ(TrimmedGssuLevel(values), MeanOf(sorted, c.lo, c.hi)) << "N = " << c.count;
    }
    // NaN compares unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(TrimmedGssuLevel({})));
}

// Gives job [i][j] the distance of the table, then recomputes the ranks.
void SetDistances(cDistanceMatrix& matrix, const std::vector<std::vector<double>>& distances) {
    // The matrix's present size sets the bounds, so after a removal or an addition the table must
    // match the new N().
    for (int i = 0; i < matrix.N(); ++i)
        for (int j = 0; j < matrix.N(); ++j) {
            matrix.Job(i, j).computed = true;
            matrix.Job(i, j).best.score = distances[i][j];
        }
    matrix.ComputeRanks();
}

// Element i is the rank of structure i, not the i-th best structure; rank 0 is the smallest total.
std::vector<int> Ranks(const cDistanceMatrix& matrix) {
    std::vector<int> ranks;
    for (int i = 0; i < matrix.N(); ++i) ranks.push_back(matrix.Rank(i));
    return ranks;
}

TEST(DistanceMatrix, ConstructionCoversEveryOrderedPairIncludingTheDiagonal) {
    const cStructureSet set = PlainSet(3);
    cDistanceMatrix matrix(set, tBuilderSettings{});
    ASSERT_EQ(matrix.N(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(matrix.WorkingName(i), std::to_string(i));
        // Working structures are private copies, equal to the inputs.
        EXPECT_NE(&matrix.WorkingStructure(i), set.structures[i].get());
        EXPECT_EQ(matrix.WorkingStructure(i).name, set.Structure(i).name);
        EXPECT_EQ(matrix.WorkingStructure(i).ntResidues, set.Structure(i).ntResidues);
        for (int j = 0; j < 3; ++j) {
            tComparisonJob& job = matrix.Job(i, j);
            // Jobs must refer to the working copies; pointers into the input set would compare the
            // wrong objects once the two differ.
            EXPECT_EQ(job.first, &matrix.WorkingStructure(i));
            EXPECT_EQ(job.second, &matrix.WorkingStructure(j));
            EXPECT_EQ(job.name1, std::to_string(i));
            EXPECT_EQ(job.name2, std::to_string(j));
            EXPECT_EQ(job.best.score, kNoScore);  // nothing to compare
        }
    }
    // No GSSU pair distances at all: 0/0.
    EXPECT_TRUE(std::isnan(matrix.GssuDistanceLevel()));
}

// A total is the structure's row sum plus its column sum. In the first table structure 0 gets (5 +
// 1 + 4) + (5 + 1 + 4) = 20.
TEST(DistanceMatrix, RanksOrderByTotalDistanceAndKeepIndexOrderOnTies) {
    const cStructureSet set = PlainSet(4);
    cDistanceMatrix matrix(set, tBuilderSettings{});
    // Totals: 0 -> 2+1+3+3 ... computed below; structure 2 is the most central.
    SetDistances(matrix, {{0, 5, 1, 4}, {5, 0, 1, 9}, {1, 1, 0, 1}, {4, 9, 1, 0}});
    // totals: 0: 20, 1: 30, 2: 6, 3: 28
    EXPECT_EQ(Ranks(matrix), (std::vector<int>{1, 3, 0, 2}));

    // Equal totals keep index order.
    SetDistances(matrix, {{0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}});
    EXPECT_EQ(Ranks(matrix), (std::vector<int>{0, 1, 2, 3}));

    // Directions count separately, and a comparison that found nothing weighs like any value.
    SetDistances(matrix, {{0, kNoScore, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}});
    // Job (0, 1) counts in the row of 0 and in the column of 1, so both totals grow by the same
    // amount. They tie behind 2 and 3, and index order settles each tie.
    EXPECT_EQ(Ranks(matrix), (std::vector<int>{2, 3, 0, 1}));
}

TEST(DistanceMatrix, RemoveStructureShiftsLaterEntriesUp) {
    const cStructureSet set = PlainSet(4);
    cDistanceMatrix matrix(set, tBuilderSettings{});
    std::vector<std::vector<double>> distances(4, std::vector<double>(4));
    // All off-diagonal values differ, so a score tells which job it came from. After structure 1
    // is removed, job (1, 2) must hold the former (2, 3), which is 23.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) distances[i][j] = i == j ? 0.0 : 10.0 * i + j + (i == 3 ? 50.0 : 0.0);
    SetDistances(matrix, distances);
    // The totals are 116, 138, 160 and 282, giving ranks 0 to 3 in order. After the removal the
    // ranks read 0, 2, 3, with a gap where structure 1 stood.
    const std::vector<int> before = Ranks(matrix);
    // Addresses are taken before the removal to show that the entries shift while the structures
    // themselves stay where they are in memory.
    const cRNAStructure* structure2 = &matrix.WorkingStructure(2);
    const cRNAStructure* structure3 = &matrix.WorkingStructure(3);

    matrix.RemoveStructure(1);

    ASSERT_EQ(matrix.N(), 3);
    EXPECT_EQ(matrix.WorkingName(0), "0");
    EXPECT_EQ(matrix.WorkingName(1), "2");
    EXPECT_EQ(matrix.WorkingName(2), "3");
    EXPECT_EQ(&matrix.WorkingStructure(1), structure2);
    EXPECT_EQ(&matrix.WorkingStructure(2), structure3);
    // Maps each index after the removal to the index it had before.
    const int former[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            tComparisonJob& job = matrix.Job(i, j);
            EXPECT_EQ(job.best.score, distances[former[i]][former[j]]) << i << "," << j;
            EXPECT_EQ(job.first, &matrix.WorkingStructure(i));
            EXPECT_EQ(job.second, &matrix.WorkingStructure(j));
        }
    EXPECT_EQ(matrix.Job(1, 2).name1, "2");
    EXPECT_EQ(matrix.Job(1, 2).name2, "3");
    // The ranks are not recomputed, but every structure keeps its own.
    EXPECT_EQ(Ranks(matrix), (std::vector<int>{before[0], before[2], before[3]}));
}

TEST(DistanceMatrix, AddStructureAppendsARowAColumnAndAZeroDiagonal) {
    const cStructureSet set = PlainSet(3);
    cDistanceMatrix matrix(set, tBuilderSettings{});
    // Leaves two structures, so the added one must land at index 2 behind them.
    matrix.RemoveStructure(0);
    auto added = std::make_unique<cRNAStructure>(set.Structure(0));
    // The raw pointer is taken before the move empties the unique_ptr; it later proves that the
    // matrix keeps this very object and not a copy.
    const cRNAStructure* addedPointer = added.get();

    matrix.AddStructure(std::move(added), "(0-x)", false);

    ASSERT_EQ(matrix.N(), 3);
    EXPECT_EQ(matrix.WorkingName(2), "(0-x)");
    EXPECT_EQ(&matrix.WorkingStructure(2), addedPointer);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(matrix.Job(k, 2).first, &matrix.WorkingStructure(k));
        EXPECT_EQ(matrix.Job(k, 2).second, addedPointer);
        EXPECT_EQ(matrix.Job(k, 2).name1, matrix.WorkingName(k));
        EXPECT_EQ(matrix.Job(k, 2).name2, "(0-x)");
        EXPECT_EQ(matrix.Job(2, k).first, addedPointer);
        EXPECT_EQ(matrix.Job(2, k).second, &matrix.WorkingStructure(k));
        EXPECT_EQ(matrix.Job(2, k).name1, "(0-x)");
        EXPECT_EQ(matrix.Job(2, k).name2, matrix.WorkingName(k));
    }
    // A self-comparison that found nothing would hold the empty distance: the diagonal is set.
    EXPECT_EQ(matrix.Job(2, 2).best.score, 0.0);
    EXPECT_EQ(matrix.Job(2, 2).first, addedPointer);
    EXPECT_EQ(matrix.Job(2, 2).second, addedPointer);

    // The ranks include the new structure.
    std::vector<int> ranks = Ranks(matrix);
    // Sorting drops the order, so this checks only that the ranks are 0, 1 and 2, each once.
    std::sort(ranks.begin(), ranks.end());
    EXPECT_EQ(ranks, (std::vector<int>{0, 1, 2}));
    SetDistances(matrix, {{0, 3, 1}, {3, 0, 2}, {1, 2, 0}});
    // The totals are 8, 10 and 6, so the added structure now ranks first.
    EXPECT_EQ(Ranks(matrix), (std::vector<int>{1, 2, 0}));
}

// The caller's tasks run in the matrix's own loop, each once, at any thread count; one that
// fails ends the addition with its error and leaves the matrix as it was.
TEST(DistanceMatrix, AddStructureRunsTheTasksAlongsideOnceAndUndoesAFailure) {
    const cStructureSet set = PlainSet(3);
    for (const int threads : {1, 2}) {
        LimitParallelism(threads);
        cDistanceMatrix matrix(set, tBuilderSettings{});
        matrix.RemoveStructure(0);
        std::vector<int> runs(5, 0);
        std::vector<std::function<void()>> alongside;
        // Each task captures its own i by value and increments a separate element, so tasks on
        // different threads need no lock. A count other than 1 would show a skipped or repeated
        // task.
        for (std::size_t i = 0; i < runs.size(); ++i) alongside.emplace_back([&runs, i] { ++runs[i]; });
        matrix.AddStructure(std::make_unique<cRNAStructure>(set.Structure(0)), "(0-x)", false, alongside);
        EXPECT_EQ(runs, std::vector<int>(5, 1)) << threads << " threads";
        EXPECT_EQ(matrix.N(), 3);

        const double before = matrix.Job(0, 1).best.score;
        const std::vector<std::function<void()>> failing{[] { throw std::runtime_error("parent check failed"); }};
        try {
            matrix.AddStructure(std::make_unique<cRNAStructure>(set.Structure(1)), "(1-x)", false, failing);
            // Reached only if AddStructure returns normally, which would mean the exception was
            // swallowed.
            ADD_FAILURE() << "the task's failure did not reach the caller";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "parent check failed");
        }
        EXPECT_EQ(matrix.N(), 3);
        EXPECT_EQ(matrix.WorkingName(2), "(0-x)");
        EXPECT_EQ(matrix.Job(0, 1).best.score, before);
        // After the failed call the last row must still point at the structure added before it,
        // with no trace of the rejected one.
        EXPECT_EQ(matrix.Job(2, 0).first, &matrix.WorkingStructure(2));
    }
    LimitParallelism(0);
}

}  // namespace
}  // namespace zelvanor

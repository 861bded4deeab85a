/*
 * Runs the steps of building an average by successive pairwise merges. A distance matrix is
 * computed over the inputs, SelectPair picks a pair by the neighbour-joining criterion,
 * OrientedJob puts it in order and Merge averages it; the last two structures go through
 * MergeLastPair, after which each input is superposed onto the result. Merge accumulates the merge
 * count and distance sum that CompareInputs later divides, so at least one merge must come first.
 * A failed merge ends the build through EndBuildAfterMergeFailure.
 */
#include "average/multi_align.hpp"

#include <cmath>

#include "average/merge.hpp"
#include "compare/compare_structures.hpp"
#include "base/message_error.hpp"
#include "base/parallel_for.hpp"

namespace zelvanor {

// Copies the scores out of the matrix, so later removals there do not alter these values. (i, j)
// and (j, i) are read separately and may differ.
cNJMatrix::cNJMatrix(cDistanceMatrix& matrix) {
    const int m = matrix.N();
    d_.assign(static_cast<std::size_t>(m), std::vector<double>(static_cast<std::size_t>(m), kNoScore));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) d_[i][j] = matrix.Job(i, j).Score();
}

// Minimises (m - 2) * d[i][j] - rowSums[i] - rowSums[j], which favours pairs that are close
// together yet far from the rest. With m = 4, a distance of 2 and row sums 10 and 12, the value is
// 4 - 22 = -18. The pair is ordered and its first index may be the larger; d needs at least two
// rows.
std::pair<int, int> SelectPair(const std::vector<std::vector<double>>& d) {
    const int m = static_cast<int>(d.size());
    std::vector<double> rowSums(d.size(), 0.0);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) rowSums[i] += d[i][j];
    // Nothing below the "no result" value (all distances infinite or not a number): the first
    // pair, so that the build still ends.
    std::pair<int, int> selected{0, 1};
    double best = kNoScore;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            if (i == j) continue;
            const double q = static_cast<double>(m - 2) * d[i][j] - rowSums[i] - rowSums[j];
            // The strict comparison keeps the earliest of equal pairs and passes over values that
            // are not a number.
            if (q < best) {
                best = q;
                selected = {i, j};
            }
        }
    return selected;
}

std::unique_ptr<MultiAlign> CreateMultiAlign(int njAlgorithm, const cStructureSet* input,
                                             const tBuilderSettings& settings, cBuildObserver& observer) {
    // Any value other than RECALC and ALL selects MultiAlignImpl0, so an unknown number is not an
    // error.
    switch (njAlgorithm) {
        case RECALC: return std::make_unique<MultiAlignImpl1>(input, settings, observer);
        case ALL: return std::make_unique<MultiAlignImpl2>(input, settings, observer);
        default: return std::make_unique<MultiAlignImpl0>(input, settings, observer);
    }
}

std::unique_ptr<cDistanceMatrix> MultiAlign::StartMerges() {
    observer_.DistanceMatrixStarted();
    auto matrix = std::make_unique<cDistanceMatrix>(*input_, settings_);
    observer_.DistanceMatrixFinished();
    // Each merge replaces two structures by one, so 5 inputs take 4 merges.
    observer_.MergesStarted(input_->count, input_->count - 1);
    return matrix;
}

cRNAStructure MultiAlign::Merge(tComparisonJob& job, const std::string& mergeName, double gssuDistanceLevel) {
    observer_.MergeStarted(mergeName);
    // MergeJob raises mergeCount_ as its last steps, so the observer below hears 1 after the first
    // merge. If it throws, the merge is not counted and no step is reported.
    cRNAStructure merged = MergeJob(job, settings_, gssuDistanceLevel, mergeCount_, mergedDistanceSum_, observer_);
    observer_.MergeStepDone(mergeCount_);
    return merged;
}

tComparisonJob OrientedJob(cDistanceMatrix& matrix, int p, int q) {
    // The structure of lower rank becomes the job's first one, which is the one MergeJob falls
    // back to when a merge does not stand.
    tComparisonJob& source = matrix.Rank(p) < matrix.Rank(q) ? matrix.Job(p, q) : matrix.Job(q, p);
    if (!source.computed) source.Compute();
    // A copy, because the next line overwrites the score with that of (p, q), whichever direction
    // was chosen; the matrix's own job must keep its score.
    tComparisonJob oriented(source);
    oriented.best.score = matrix.Job(p, q).Score();
    return oriented;
}

std::string MergeName(const tComparisonJob& job) { return "(" + job.name1 + "-" + job.name2 + ")"; }

// An index outside the matrix is ignored. Later indices move down by one, which matters to a
// caller removing a second row.
void RemoveRowAndColumn(std::vector<std::vector<double>>& d, int index) {
    if (index < 0 || index >= static_cast<int>(d.size())) return;
    d.erase(d.begin() + index);
    for (auto& row : d)
        if (index < static_cast<int>(row.size())) row.erase(row.begin() + index);
}

// snapshot is the matrix before p and q were removed, d the one after, so the remaining k fill d's
// rows in order: with m = 4, p = 1 and q = 3, k = 0 and 2 go to rows 0 and 1.
void AppendMergedDistances(std::vector<std::vector<double>>& d, const std::vector<std::vector<double>>& snapshot,
                           int p, int q) {
    const int m = static_cast<int>(snapshot.size());
    std::vector<double> newRow;
    newRow.reserve(d.size() + 1);
    std::size_t row = 0;
    for (int k = 0; k < m; ++k) {
        if (k == p || k == q) continue;
        // Distances 5 and 7 to the parents, which are 4 apart, give (5 + 7 - 4) / 2 = 4. The
        // absolute value prevents a negative distance when the three break the triangle
        // inequality.
        const double value = std::fabs(snapshot[p][k] + snapshot[q][k] - snapshot[p][q]) / 2;
        if (row < d.size()) d[row].push_back(value);
        newRow.push_back(value);
        ++row;
    }
    newRow.push_back(0.0);
    d.push_back(std::move(newRow));
}

namespace {

struct tFinalComparisons {
    const cRNAStructure* average = nullptr;
    const cStructureSet* inputs = nullptr;
    const tDravexParameters* parameters = nullptr;
    std::vector<double>* distances = nullptr;
    std::vector<tSuperpositionResult>* superpositions = nullptr;
};

// Each index writes only its own slot, so the workers need no lock; both vectors must have their
// full size before the loop starts.
class ParallelResult {
public:
    explicit ParallelResult(const tFinalComparisons& work) : work_(work) {}
    void operator()(std::size_t i) const {
        tSuperpositionResult result =
            CompareStructures(*work_.average, work_.inputs->Structure(static_cast<int>(i)), *work_.parameters, false);
        (*work_.distances)[i] = result.score;
        (*work_.superpositions)[i] = std::move(result);
    }

private:
    tFinalComparisons work_;
};

}  // namespace

std::pair<std::unique_ptr<cRNAStructure>, std::string> MultiAlign::MergeSelectedPair(cDistanceMatrix& matrix) {
    const cNJMatrix nj(matrix);
    const auto [p, q] = SelectPair(nj.Values());
    tComparisonJob job = OrientedJob(matrix, p, q);
    std::string name = MergeName(job);
    try {
        auto merged = std::make_unique<cRNAStructure>(Merge(job, name, matrix.GssuDistanceLevel()));
        // Removal waits until the merge has succeeded, as job still points to its structures.
        // Removing p shifts what follows: for p = 1, q = 4 the second call removes 3, for p = 4, q
        // = 1 it removes 1.
        matrix.RemoveStructure(p);
        matrix.RemoveStructure(p < q ? q - 1 : q);
        return {std::move(merged), std::move(name)};
    } catch (const std::exception& error) {
        EndBuildAfterMergeFailure(error);
    }
}

// Callers depend on this not returning: their catch blocks have no result to go on with.
void MultiAlign::EndBuildAfterMergeFailure(const std::exception& error) {
    observer_.MergeFailed(error);
    ThrowComposed(kBuildFailed);
}

MAResult MultiAlign::CompareInputs(cRNAStructure average, const std::string& mergeOrder) {
    observer_.AverageMerged(mergeOrder, mergedDistanceSum_ / static_cast<double>(mergeCount_));
    MAResult result = CompareInputsWithAverage(std::move(average), *input_, settings_.parameters);
    result.mergeOrder = mergeOrder;
    observer_.InputsCompared(result);
    return result;
}

// Expects a matrix that is down to two structures, so there is no pair to select. Only the merge
// sits inside the try: an exception from comparing the inputs is not reported as a failed merge.
MAResult MultiAlign::MergeLastPair(cDistanceMatrix& matrix) {
    tComparisonJob job = OrientedJob(matrix, 0, 1);
    const std::string finalName = MergeName(job);
    cRNAStructure average;
    try {
        average = Merge(job, finalName, matrix.GssuDistanceLevel());
    } catch (const std::exception& error) {
        EndBuildAfterMergeFailure(error);
    }
    return CompareInputs(std::move(average), finalName);
}

double MeanOf(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

// Divides by the number of values, not by one less: 1 and 3 with mean 2 give 1. An empty list
// gives not a number, as in MeanOf.
double PopulationDeviation(const std::vector<double>& values, double mean) {
    double sum = 0.0;
    for (double v : values) sum += (v - mean) * (v - mean);
    return std::sqrt(sum / static_cast<double>(values.size()));
}

MAResult CompareInputsWithAverage(cRNAStructure average, const cStructureSet& inputs,
                                  const tDravexParameters& parameters) {
    MAResult result;
    result.average = std::move(average);
    result.names = inputs.names;
    const int n = inputs.count;
    result.distances.assign(static_cast<std::size_t>(n), kNoScore);
    result.superpositions.assign(static_cast<std::size_t>(n), tSuperpositionResult{});
    // work points into result, so the average is moved in and the vectors are sized first, and
    // result has to stay in place until the loop ends.
    tFinalComparisons work{&result.average, &inputs, &parameters, &result.distances, &result.superpositions};
    ParallelFor(0, static_cast<std::size_t>(n), ParallelResult(work));
    result.mean = MeanOf(result.distances);
    result.deviation = PopulationDeviation(result.distances, result.mean);
    return result;
}

}  // namespace zelvanor

#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "average/build_observer.hpp"
#include "average/builder_settings.hpp"
#include "average/distance_matrix.hpp"
#include "average/ma_result.hpp"
#include "average/structure_set.hpp"

namespace zelvanor {

// The neighbour-joining distance matrix: D[i][j] = score of job [i][j].
class cNJMatrix {
public:
    explicit cNJMatrix(cDistanceMatrix& matrix);
    std::vector<std::vector<double>>& Values() { return d_; }
    const std::vector<std::vector<double>>& Values() const { return d_; }

private:
    std::vector<std::vector<double>> d_;
};

// The pair (p, q), p != q, of the smallest Q value in row-major scan order.
std::pair<int, int> SelectPair(const std::vector<std::vector<double>>& d);

// The average builders. They tell the observer what happens as they go and print nothing.
class MultiAlign {
public:
    MultiAlign(const cStructureSet* input, const tBuilderSettings& settings, cBuildObserver& observer)
        : input_(input), settings_(settings), observer_(observer) {}
    virtual ~MultiAlign() = default;
    virtual MAResult Run() = 0;

protected:
    // The distance matrix of the inputs and the start of the merges, told to the observer.
    std::unique_ptr<cDistanceMatrix> StartMerges();
    // Merges the two structures of an oriented job (announced under mergeName) and counts the
    // step.
    cRNAStructure Merge(tComparisonJob& job, const std::string& mergeName, double gssuDistanceLevel);
    // One merge step of the recalculating and pass-wise builders: selects the pair (p, q) of the
    // current matrix by the Q matrix, merges the oriented job and removes working structures p
    // and q. Returns the merged structure and its name.
    std::pair<std::unique_ptr<cRNAStructure>, std::string> MergeSelectedPair(cDistanceMatrix& matrix);
    // A failed merge step ends the build: retrying would select the same pair.
    [[noreturn]] void EndBuildAfterMergeFailure(const std::exception& error);
    // Compares every input with the finished average.
    MAResult CompareInputs(cRNAStructure average, const std::string& mergeOrder);
    // The last step of the standard and recalculating builders: merges the two structures left
    // in the matrix, then compares every input with the result.
    MAResult MergeLastPair(cDistanceMatrix& matrix);

    const cStructureSet* input_;
    tBuilderSettings settings_;
    cBuildObserver& observer_;
    int mergeCount_ = 0;
    double mergedDistanceSum_ = 0.0;
};

// njAlgorithm RECALC: recalculating; ALL: pass-wise; anything else: standard.
std::unique_ptr<MultiAlign> CreateMultiAlign(int njAlgorithm, const cStructureSet* input,
                                             const tBuilderSettings& settings, cBuildObserver& observer);

// Neighbour-joining update of the standard builder, and the steps shared by all builders.
class MultiAlignImpl0 : public MultiAlign {
public:
    using MultiAlign::MultiAlign;
    MAResult Run() override;
};

// Takes the distances again from the real comparisons after every merge.
class MultiAlignImpl1 : public MultiAlign {
public:
    using MultiAlign::MultiAlign;
    MAResult Run() override;
};

// Merges in passes: structures merged in one pass take part only in the next.
class MultiAlignImpl2 : public MultiAlign {
public:
    using MultiAlign::MultiAlign;
    MAResult Run() override;
};

// The job that merges working structures p and q: the more central one (lower rank) first,
// carrying the score of job [p][q].
tComparisonJob OrientedJob(cDistanceMatrix& matrix, int p, int q);

// "(" + name1 + "-" + name2 + ")".
std::string MergeName(const tComparisonJob& job);

// Removes row and column index of a square matrix.
void RemoveRowAndColumn(std::vector<std::vector<double>>& d, int index);

// Appends the merged structure of (p, q) to D (after p and q were removed): its distance to
// every remaining structure k is |S[p][k] + S[q][k] - S[p][q]| / 2 over the snapshot S taken
// before the merge; the new diagonal entry is 0.
void AppendMergedDistances(std::vector<std::vector<double>>& d, const std::vector<std::vector<double>>& snapshot,
                           int p, int q);

// Compares every input with the average in parallel and fills the result's names, distances,
// superpositions, mean and (population) deviation.
MAResult CompareInputsWithAverage(cRNAStructure average, const cStructureSet& inputs,
                                  const tDravexParameters& parameters);

double MeanOf(const std::vector<double>& values);
double PopulationDeviation(const std::vector<double>& values, double mean);

// Thrown (composed) by the builders when the set has fewer than two structures and after a
// failed merge step has been reported.
inline constexpr const char* kTooFewStructures = "Error: the average task needs at least two structures";
inline constexpr const char* kBuildFailed = "Error: the average structure could not be built";

}  // namespace zelvanor

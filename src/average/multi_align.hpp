#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "average/builder_settings.hpp"
#include "average/distance_matrix.hpp"
#include "average/ma_result.hpp"
#include "average/structure_set.hpp"

namespace zelvanor {

// The neighbour-joining distance matrix: D[i][j] = score of job [i][j].
class cNJMatrix {
public:
    explicit cNJMatrix(cDistanceMatrix& matrix);
    int M() const { return static_cast<int>(d_.size()); }
    // kNoScore outside 0 ... m-1.
    double At(int i, int j) const;
    std::vector<std::vector<double>>& Values() { return d_; }
    const std::vector<std::vector<double>>& Values() const { return d_; }

private:
    std::vector<std::vector<double>> d_;
};

// The pair (p, q), p != q, of the smallest Q value in row-major scan order.
std::pair<int, int> SelectPair(const std::vector<std::vector<double>>& d);

// The average builders.
class MultiAlign {
public:
    MultiAlign(const cStructureSet* input, const tBuilderSettings& settings) : input_(input), settings_(settings) {}
    virtual ~MultiAlign() = default;
    virtual MAResult Run() = 0;

    int MergeCount() const { return mergeCount_; }
    double MergedDistanceSum() const { return mergedDistanceSum_; }

protected:
    const cStructureSet* input_;
    tBuilderSettings settings_;
    int mergeCount_ = 0;
    double mergedDistanceSum_ = 0.0;
};

// njAlgorithm 0 (and any unknown value): standard; 1: recalculating; 2: pass-wise. Prints the
// builder's message.
std::unique_ptr<MultiAlign> CreateMultiAlign(int njAlgorithm, const cStructureSet* input,
                                             const tBuilderSettings& settings);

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

// One merge step of the recalculating and pass-wise builders: selects the pair (p, q) of the
// current matrix by the Q matrix, prints "Matching: " + its merge name, merges the oriented job
// and removes working structures p and q. Returns the merged structure and its name. A failure
// is reported by its message alone and ends the build (retrying would select the same pair).
std::pair<std::unique_ptr<cRNAStructure>, std::string> MergeSelectedPair(cDistanceMatrix& matrix, int& mergeCount,
                                                                         double& mergedDistanceSum);

// Reports a failed merge step of those builders by its message alone and ends the build.
[[noreturn]] void EndBuildAfterMergeFailure(const std::exception& error);

// The closing report of the recalculating and pass-wise builders: the final name, the mean
// merged distance, then the comparison of every input with the average and its distances.
MAResult ReportVariantResult(cRNAStructure average, const std::string& finalName, double mergedDistanceSum,
                             int mergeCount, const cStructureSet& inputs, const tDravexParameters& parameters);

double MeanOf(const std::vector<double>& values);
double PopulationDeviation(const std::vector<double>& values, double mean);

// Thrown (composed) by the builders when the set has fewer than two structures and after a
// failed merge step has been reported.
inline constexpr const char* kTooFewStructures = "Error: the average task needs at least two structures";
inline constexpr const char* kBuildFailed = "Error: the average structure could not be built";

}  // namespace zelvanor

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "average/builder_settings.hpp"
#include "average/structure_set.hpp"
#include "compare/comparison_job.hpp"

namespace zelvanor {

// The working matrix of the average builders: private copies of the inputs (the working
// structures), the n x n comparison jobs, centrality ranks and the GSSU-pair distance level.
class cDistanceMatrix {
public:
    cDistanceMatrix(const cStructureSet& inputs, const tBuilderSettings& settings);
    cDistanceMatrix(const cDistanceMatrix&) = delete;
    cDistanceMatrix& operator=(const cDistanceMatrix&) = delete;

    int N() const { return n_; }
    tComparisonJob& Job(int i, int j) { return *jobs_[i][j]; }
    int Rank(int i) const { return ranks_[i]; }
    double GssuDistanceLevel() const { return gssuDistanceLevel_; }
    const cRNAStructure& WorkingStructure(int i) const { return *working_[i]; }
    const std::string& WorkingName(int i) const { return workingNames_[i]; }

    // Takes structure `index` and its jobs out of the matrix; the structure is handed back, for
    // callers that still need it.
    std::unique_ptr<cRNAStructure> RemoveStructure(int index);
    // Appends a structure and its jobs with every working structure, both ways, computing their
    // scores. The tasks `alongside`, other work of the caller, run first in the same parallel
    // loop, where they keep threads busy that the comparisons alone would leave waiting.
    void AddStructure(std::unique_ptr<cRNAStructure> structure, const std::string& name, bool computeNow,
                      const std::vector<std::function<void()>>& alongside = {});
    void ComputeRanks();

private:
    void ComputeGssuDistanceLevel();

    tBuilderSettings settings_;
    int n_ = 0;
    std::vector<std::unique_ptr<cRNAStructure>> working_;
    std::vector<std::string> workingNames_;
    std::vector<std::vector<std::unique_ptr<tComparisonJob>>> jobs_;
    std::vector<int> ranks_;
    double gssuDistanceLevel_ = 0.0;
};

// Trimmed mean of the sorted values at positions round(N*(1-0.9)) ... round(N*0.9)-1.
double TrimmedGssuLevel(std::vector<double> values);

}  // namespace zelvanor

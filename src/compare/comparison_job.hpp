#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "compare/parameters.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// A comparison of two structures stored with its results (used by the average builders).
class tComparisonJob {
public:
    std::string name1;
    std::string name2;
    const cRNAStructure* first = nullptr;   // not owned
    const cRNAStructure* second = nullptr;  // not owned
    int gssuCount1 = 0;
    int gssuCount2 = 0;
    tDravexParameters parameters;
    tSuperpositionResult best;
    std::vector<std::pair<int, int>> chainPairs;
    std::map<std::pair<int, int>, tSuperpositionResult> pairResults;
    bool computed = false;

    tComparisonJob() = default;
    tComparisonJob(const cRNAStructure* first, const cRNAStructure* second, std::string name1, std::string name2,
                   const tDravexParameters& parameters, bool computeNow);
    tComparisonJob(const tComparisonJob& other);
    tComparisonJob& operator=(const tComparisonJob& other);

    void Compute();
    // Computes first when not yet computed; the job's distance.
    double Score();
    // A copy of pairResults[(a, b)], or a result in the initial state.
    tSuperpositionResult GetPairResult(int a, int b) const;
};

}  // namespace zelvanor

#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "average/build_observer.hpp"
#include "average/builder_settings.hpp"
#include "compare/comparison_job.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// Merges the two structures of an (oriented) job into one average structure, GSSU by GSSU.
// Adds 1 to mergeCount and the job's score to mergedDistanceSum. Tells the observer when the
// two are identical and, in PATTERN order, as each GSSU pair is merged.
cRNAStructure MergeJob(tComparisonJob& job, const tBuilderSettings& settings, double gssuDistanceLevel, int& mergeCount,
                       double& mergedDistanceSum, cBuildObserver& observer);

// MergeJob in two parts, for a builder that has other work to do alongside the second:
// MergeCandidate merges the job's structures (or copies the first when they are identical),
// with what MergeJob tells the observer; a cParentCheck then compares the result with both of
// them, both ways. A result that does not stand for them is replaced by a copy of the first
// structure, and the merge is counted, as in MergeJob.
cRNAStructure MergeCandidate(tComparisonJob& job, const tBuilderSettings& settings, double gssuDistanceLevel,
                             cBuildObserver& observer);

// Whether a merged structure stands for its parents (the job's two structures): the four
// comparisons (merged, A), (A, merged), (merged, B), (B, merged), handed out as tasks so that
// they can run in the same parallel loop as other work (a loop inside a parallel loop runs on
// one thread). Stands() is the outcome once every task has run. A merged structure that cannot
// be compared with a parent stands for nothing.
class cParentCheck {
public:
    cParentCheck(const cRNAStructure& merged, const tComparisonJob& job, const tBuilderSettings& settings);

    std::vector<std::function<void()>> Comparisons();
    bool Stands() const;

private:
    void Compare(std::size_t i);

    const cRNAStructure& merged_;
    const tComparisonJob& job_;
    const tBuilderSettings& settings_;
    std::array<double, 4> scores_{};
};

}  // namespace zelvanor

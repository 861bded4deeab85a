#pragma once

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
// with what MergeJob tells the observer; StandsForParents then compares the result with both
// of them, both ways. A result that does not stand for them is replaced by a copy of the
// first structure, and the merge is counted, as in MergeJob.
cRNAStructure MergeCandidate(tComparisonJob& job, const tBuilderSettings& settings, double gssuDistanceLevel,
                             cBuildObserver& observer);
bool StandsForParents(const cRNAStructure& merged, const tComparisonJob& job, const tBuilderSettings& settings);

}  // namespace zelvanor

#pragma once

#include "average/build_observer.hpp"
#include "average/builder_settings.hpp"
#include "compare/comparison_job.hpp"
#include "structure/rna_structure.hpp"

namespace zelvanor {

// Merges the two structures of an (oriented) job into one average structure, GSSU by GSSU.
// Adds 1 to mergeCount and the job's score to mergedDistanceSum. Tells the observer when the
// two are identical and, in PATTERN order, as each GSSU pair is merged.
cRNAStructure MergeJob(tComparisonJob& job, const tBuilderSettings& settings, double gssuDistanceLevel, int& mergeCount,
                       double& mergedDistanceSum, cBuildObserver& observer);

}  // namespace zelvanor

#pragma once

#include "compare/parameters.hpp"

namespace zelvanor {

// Which average builder runs.
enum tNjAlgorithm { STANDARD = 0, RECALC = 1, ALL = 2 };
// How the residues of two merged GSSUs interleave.
enum tMergeOrder { ALTERNATING = 0, PATTERN = 1 };

// Everything an average builder needs to know besides its inputs; the task fills it once from
// the run configuration and the comparison parameters.
struct tBuilderSettings {
    tDravexParameters parameters;
    tMeanKind meanKind = MIN;
    tMergeOrder mergeOrder = ALTERNATING;
    double diverMean = 0.9;    // a GSSU pair farther apart than diverMean x the GSSU level is not merged
    double diverParent = 2.0;  // a merged GSSU farther from its parents than diverParent x their distance is dropped
};

}  // namespace zelvanor

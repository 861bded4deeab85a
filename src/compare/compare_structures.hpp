#pragma once

#include <utility>
#include <vector>

#include "compare/parameters.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// nA x nB results, row i for GSSU i of the first structure.
using tPairResultMatrix = std::vector<std::vector<tSuperpositionResult>>;

// The dravex comparison of first with second (directional).
tSuperpositionResult CompareStructures(const cRNAStructure& first, const cRNAStructure& second,
                                       const tDravexParameters& parameters,
                                       bool extraSuperposition);

// The same search without the finishing step; every computed cell is copied into matrix
// (pre-sized nA x nB) and chainPairs receives the pair list of the best chain.
tSuperpositionResult CompareStructuresForJob(const cRNAStructure& first, const cRNAStructure& second,
                                             const tDravexParameters& parameters, tPairResultMatrix& matrix,
                                             std::vector<std::pair<int, int>>& chainPairs);

// first-to-second result whose score is CombineScores(second-to-first, first-to-second).
tSuperpositionResult CompareSymmetric(const cRNAStructure& first, const cRNAStructure& second,
                                      const tDravexParameters& parameters, tMeanKind meanKind);

// Combines two directional distances as meanKind says.
double CombineScores(tMeanKind meanKind, double a, double b);

}  // namespace zelvanor

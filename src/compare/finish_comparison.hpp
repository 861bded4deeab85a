#pragma once

#include <array>
#include <vector>

#include "compare/parameters.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// Refits the placement of the second structure over the mutual nearest neighbours of the
// representative atoms, when there are more than three of them. The score is never changed.
void RefitOverMutualNeighbours(const cRNAStructure& first, const cRNAStructure& second, tSuperpositionResult& result);

// For every representative atom of each structure, its nearest one in the other, with the
// second structure where result places it: [0] from the first, [1] from the second. Both are
// empty for a comparison that found nothing. Only reports need them, so they are computed on
// request rather than with every comparison.
using tNearestNeighbourSets = std::array<std::vector<tNearestNeighbour>, 2>;
tNearestNeighbourSets NearestNeighbourSets(const cRNAStructure& first, const cRNAStructure& second,
                                           const tSuperpositionResult& result);

}  // namespace zelvanor

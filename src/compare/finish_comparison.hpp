#pragma once

#include "compare/parameters.hpp"
#include "structure/rna_structure.hpp"

namespace zelvanor {

// Places the second structure, optionally refits over mutual nearest neighbours, and fills
// both nearest-neighbour sets. The score is never changed.
void FinishComparison(const cRNAStructure& first, const cRNAStructure& second, tSuperpositionResult& result,
                      bool extraSuperposition);

}  // namespace zelvanor

#pragma once

#include <string>

#include "model/rna_structure.hpp"

namespace zelvanor {

// Whether every residue that the comparison and the average builders read from the structure
// (chain index and residue index) lies within its representative atoms, as they take for
// granted: both ends of base pairs and stem entries where present, and the first end of every
// head entry, which must be present. Returns the first problem in words, empty when there is
// none.
std::string FindIndexProblem(const cRNAStructure& structure);

}  // namespace zelvanor

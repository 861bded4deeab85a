#pragma once

#include <string>

#include "model/rna_structure.hpp"

namespace zelvanor {

// Whether every residue that a base pair or a GSSU of the structure names (chain index and
// residue index) lies within its representative atoms, as the comparison takes for granted.
// Returns the first problem in words, empty when there is none.
std::string FindIndexProblem(const cRNAStructure& structure);

}  // namespace zelvanor

#pragma once

#include <string_view>
#include <vector>

#include "model/rna_structure.hpp"

namespace zelvanor {

// The pairs of the base-pair blocks of 3DNA output (the lines after a "Strand I / Strand II /
// Helix" header up to an empty line or a line of stars), in the order of the lines: chains and
// residue numbers as the lines write them, residues not yet located in a structure. A line
// without the markers that frame the two residues gives nothing.
std::vector<tPair> ParseBasePairLines(std::string_view text);

}  // namespace zelvanor

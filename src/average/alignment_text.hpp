#pragma once

#include <string>
#include <vector>

#include "average/ma_result.hpp"
#include "average/structure_set.hpp"

namespace zelvanor {

// The multiple alignment of the inputs on the average, one line per input ("\n" after each).
// alIxs: per input, per representative atom, the nearest average atom index or -1.
// Residues are compared in the average's frame: input i is first moved by
// average.superpositions[i] (identity when the result carries no superpositions).
// A threshold of 0 or less gives empty text.
std::string BuildAlignmentText(const cStructureSet& inputs, const std::vector<std::vector<int>>& alIxs,
                               int referenceIndex, double threshold, const MAResult& average);

// One cell of the alignment text: the trimmed residue name right-aligned in five characters and
// a blank; a gap is six blanks.
std::string AlignmentCell(const std::string& residueName);

}  // namespace zelvanor

#pragma once

#include <string>
#include <vector>

#include "average/ma_result.hpp"
#include "average/structure_set.hpp"

namespace zelvanor {

// The multiple alignment of the inputs on the average, one line per input.
// alIxs: per input, per representative atom, the nearest average atom index or -1.
std::string BuildAlignmentText(const cStructureSet& inputs, const std::vector<std::vector<int>>& alIxs,
                               int referenceIndex, double threshold, const MAResult& average);

}  // namespace zelvanor

#pragma once

#include <string>
#include <vector>

#include "compare/parameters.hpp"
#include "structure/rna_structure.hpp"

namespace zelvanor {

// What an average builder returns; stored in the ".aver" file without the superpositions.
struct MAResult {
    cRNAStructure average;
    std::vector<std::string> names;
    std::vector<double> distances;
    std::vector<tSuperpositionResult> superpositions;
    double mean = 0.0;
    double deviation = 0.0;
    // The final merge in bracket form, e.g. "((2-0)-(1-(3-4)))": leaves are input indices,
    // "(a-b)" merges a and b. Not stored in the ".aver" file.
    std::string mergeOrder;
};

}  // namespace zelvanor

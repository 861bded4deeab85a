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
};

}  // namespace zelvanor

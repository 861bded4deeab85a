#pragma once

#include <string>
#include <vector>

#include "compare/parameters.hpp"
#include "io/average_archive.hpp"

namespace zelvanor {

// What an average builder returns: the stored average and the superposition of every input
// onto it.
struct MAResult : tStoredAverage {
    std::vector<tSuperpositionResult> superpositions;
    // The final merge in bracket form, e.g. "((2-0)-(1-(3-4)))": leaves are input indices,
    // "(a-b)" merges a and b. Not stored in the ".aver" file.
    std::string mergeOrder;
};

}  // namespace zelvanor

#pragma once

#include <vector>

#include "compare/parameters.hpp"
#include "structure/average_archive.hpp"

namespace zelvanor {

// What an average builder returns: the stored average and the superposition of every input
// onto it.
struct MAResult : tStoredAverage {
    std::vector<tSuperpositionResult> superpositions;
};

}  // namespace zelvanor

#pragma once

#include <string>
#include <vector>

#include "app/task_services.hpp"
#include "model/structure_links.hpp"

namespace zelvanor {

int RunAverage(const tOptionMap& options, bool xmlMode, const std::vector<tStructureLinks>& structures);

// Chain letter of input i (counted from 0) in its PDB file: 'B' ... 'Z', then 'a' ... 'z', then
// '0' ... '9', then again from 'B' ('A' is the average's).
char InputChainLetter(int i);

// Index of the input nearest to the average: the first of the smallest distances below 1000000,
// else 0.
int NearestInputIndex(const std::vector<double>& distances);

}  // namespace zelvanor

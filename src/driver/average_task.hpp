#pragma once

#include <string>
#include <vector>

#include "driver/task_services.hpp"
#include "structure/structure_links.hpp"

namespace zelvanor {

int RunAverage(const tOptionMap& options, bool xmlMode, const std::vector<tStructureLinks>& structures);

// Chain letter of input i (counted from 0) in its PDB file: 'B' ... 'Z', then 'a' ... 'z', then
// '0' ... '9', then again from 'B' ('A' is the average's).
char InputChainLetter(int i);

// Index of the input nearest to the average: the first of the smallest distances below 1000000,
// else 0.
int NearestInputIndex(const std::vector<double>& distances);

// The names under which the inputs' PDB files are written: the display names, with "_" and the
// input's number (counted from 1) appended to every name that several inputs share, so that no
// input's file replaces another's.
std::vector<std::string> InputFileStems(const std::vector<std::string>& names);

}  // namespace zelvanor
